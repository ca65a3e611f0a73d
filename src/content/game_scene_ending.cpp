// The ending area: the walk and end lines, the score tower on its plinth, the
// multiplier slots at its foot, the ending's confetti, and the balls the
// character throws at the tower.
#include <string>
#include <vector>

#include "content/ball_thrower.h"
#include "content/effect_looks.h"
#include "content/game_scene_parts.h"
#include "content/physics_layers.h"
#include "game/game_manager.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "player/ball.h"
#include "player/player.h"
#include "player/score.h"

namespace content::scene_parts {

namespace {

constexpr int kSlots = 4;
constexpr float kSlotX[kSlots] = {-2.25f, -0.75f, 0.75f, 2.25f};
constexpr int kBalls = 3;

// A solid collider the size of the object's unit box mesh, on the layer the
// ending's pieces land on.
void Solid(SceneObject& o) {
  Collider& shape = o.AddComponent<Collider>();
  shape.SetBox(Vec3(1));
  shape.SetLayer(kEndingSolidLayer);
}

void BuildLines(SceneBuild& b, SceneObject& ending) {
  World& world = b.world;
  SceneObject& walk = TriggerVolume(world, "WalkLine", "WALK", &ending, Vec3(0, 1.5f, kWalkLineZ), Vec3(14, 6, 1.5f),
                                    kEndingLineLayer);
  Shape(world, "Stripe", &walk, MeshKind::Box, Vec3(0, -1.48f, 0), Vec3(10, 0.05f, 0.4f), b.looks.line);
  SceneObject& end = TriggerVolume(world, "EndLine", "END", &ending, Vec3(0, 1.5f, kEndLineZ), Vec3(14, 6, 1.0f),
                                   kEndingLineLayer);
  Shape(world, "Stripe", &end, MeshKind::Box, Vec3(0, -1.48f, 0), Vec3(10, 0.05f, 0.4f), b.looks.line);
  b.gm.endLine = &end;
  b.scene.walkLine = &walk;
  b.scene.endLine = &end;
}

// Five levels of six pieces (3 across, 2 high), each level a static trigger
// that the ball sets off; the pieces are solid and kinematic until the level
// bursts.
void BuildScoreTower(SceneBuild& b, SceneObject& ending, Player& player) {
  World& world = b.world;
  const char* levelTags[kTowerLevels] = {"SCORE100", "SCORE200", "SCORE300", "SCORE400", "SCORE500"};
  const Color levelColours[kTowerLevels] = {Color(1, 1, 0), Color(1, 180 / 255.0f, 0), Color(1, 150 / 255.0f, 0),
                                            Color(1, 100 / 255.0f, 0), Color(1, 50 / 255.0f, 0)};
  SceneObject& tower = Make(world, "ScoreTower", &ending, Vec3(0, kPlinthHeight, kTowerZ));
  Solid(Shape(world, "Plinth", &ending, MeshKind::Box, Vec3(0, kPlinthHeight / 2, kTowerZ),
              Vec3(6.4f, kPlinthHeight, kLevelDepth + 0.4f), b.looks.floor));
  for (int level = 0; level < kTowerLevels; ++level) {
    const float y = kLevelHeight * (0.5f + static_cast<float>(level));
    SceneObject& lv = Make(world, levelTags[level], &tower, Vec3(0, y, 0));
    lv.SetTag(levelTags[level]);
    Collider& volume = lv.AddComponent<Collider>();
    volume.SetBox(Vec3(6, kLevelHeight, kLevelDepth));
    volume.SetTrigger(true);
    volume.SetLayer(kEndingTargetLayer);
    Score& score = lv.AddComponent<Score>();
    const MaterialPtr pieceLook = Look(b.scene.materials, levelTags[level], levelColours[level]);
    for (int row = 0; row < 2; ++row) {
      for (int col = 0; col < 3; ++col) {
        const std::string name = "Piece" + std::to_string(row * 3 + col);
        const Vec3 at(-2.0f + 2.0f * static_cast<float>(col), kLevelHeight * (-0.25f + 0.5f * static_cast<float>(row)),
                      0);
        SceneObject& piece = Shape(world, name.c_str(), &lv, MeshKind::Box, at,
                                   Vec3(1.95f, kLevelHeight * 0.48f, kLevelDepth * 0.97f), pieceLook);
        Rigidbody& body = piece.AddComponent<Rigidbody>();
        body.SetKinematic(true);
        Solid(piece);
        score.scorePieceList.push_back(&body);
        b.gm.ScorePiecekList.push_back(&piece);
      }
    }
    b.scene.towerLevels.push_back(&lv);
    player.towerLevels.push_back(&score);
  }
}

// The slots side by side at the tower's foot, across its face, deep enough
// to catch a ball bouncing back from any level.
void BuildSlots(SceneBuild& b, SceneObject& ending) {
  World& world = b.world;
  SceneObject& roulette = Make(world, "Roulette", &ending, Vec3(0, 0, kSlotZ));
  b.gm.Roulette = &roulette;
  const char* slotTags[kSlots] = {"X10", "X7", "X3", "X2"};
  // Each slot its own colour, none of the tower's yellows and reds.
  const Color slotColours[kSlots] = {Color(1.0f, 0.35f, 0.8f), Color(0.6f, 0.45f, 1.0f), Color(0.2f, 0.8f, 1.0f),
                                     Color(0.4f, 0.9f, 0.35f)};
  for (int i = 0; i < kSlots; ++i) {
    SceneObject& slot = TriggerVolume(world, slotTags[i], slotTags[i], &roulette, Vec3(kSlotX[i], 0.4f, 0),
                                      Vec3(1.45f, 0.8f, 3.2f), kEndingTargetLayer);
    Shape(world, "Cup", &slot, MeshKind::Box, Vec3(0, -0.36f, 0), Vec3(1.35f, 0.08f, 3.1f),
          Look(b.scene.materials, slotTags[i], slotColours[i]));
    b.scene.slots.push_back(&slot);
  }
}

// The bonus ending of stage type 3 looks like the normal one; nothing reads
// these, so they stay empty and hidden.
void BuildBonusEnding(SceneBuild& b) {
  SceneObject& bonus = Hidden(Make(b.world, "BonusEnding", &b.stage));
  b.gm.bonusEnding = &bonus;
  b.gm.bonusRoulette = &Make(b.world, "BonusRoulette", &bonus);
}

// The balls: triggers so they pass through levels and slots, dynamic so
// they fly under gravity once thrown. Three, so quick taps each get a ball
// of their own while the first ones are still in the air.
void BuildBalls(SceneBuild& b, const CharacterParts& character) {
  World& world = b.world;
  BallThrower& thrower = character.object.AddComponent<BallThrower>();
  for (int i = 0; i < kBalls; ++i) {
    const std::string name = "Ball" + std::to_string(i);
    SceneObject& ball = Hidden(Make(world, name.c_str(), &b.stage));
    ball.SetTag("BALL");
    Rigidbody& ballBody = ball.AddComponent<Rigidbody>();
    ballBody.SetMass(0.5f);
    Collider& ballShape = ball.AddComponent<Collider>();
    ballShape.SetSphere(0.35f);
    ballShape.SetTrigger(true);
    ballShape.SetLayer(kBallLayer);
    ball.AddComponent<Ball>();
    Shape(world, "Mesh", &ball, MeshKind::Sphere, Vec3(0), Vec3(0.7f), b.looks.ball);
    b.scene.balls.push_back(&ball);
    thrower.balls.push_back({&ball, &ballBody});
  }

  thrower.animator = &character.animator;
  thrower.hand = &character.hand;
  // Throws go round the levels and slots in a fixed order (not from the
  // shared generator, so throwing draws nothing the course would notice).
  // Each turns just inside the level's face: the level has seen the ball at
  // the end of the step before the turn.
  const int levelOrder[kTowerLevels] = {1, 3, 0, 4, 2};
  const float turnZ = kTowerZ - kLevelDepth / 2 + 0.15f;
  for (int i = 0; i < kTowerLevels * kSlots; ++i) {
    const float y = kPlinthHeight + kLevelHeight * (0.5f + static_cast<float>(levelOrder[i % kTowerLevels]));
    thrower.aims.push_back({Vec3(kSlotX[i % kSlots], y, turnZ)});
  }
  b.scene.ballThrower = &thrower;
}

}  // namespace

void BuildEndingArea(SceneBuild& b, const CharacterParts& character) {
  World& world = b.world;
  SceneObject& ending = Make(world, "NormalEnding", &b.stage);
  b.gm.nomalEnding = &ending;
  // Solid, so the pieces of a smashed level land on it; the ball is a trigger
  // and falls through.
  Solid(Shape(world, "EndingFloor", &ending, MeshKind::Box, Vec3(0, -2.5f, 315), Vec3(14, 5, 30), b.looks.floor));
  BuildLines(b, ending);
  BuildScoreTower(b, ending, character.player);
  BuildSlots(b, ending);
  BuildBonusEnding(b);
  character.player.endingCelebration = &Effect(Make(world, "EndingCelebration", &ending, Vec3(0, 4, kEndLineZ + 2)),
                                               ConfettiLook(ConfettiColours(), true));
  BuildBalls(b, character);
}

}  // namespace content::scene_parts
