// The game scene. Index:
//   [SECTION] Helpers
//   [SECTION] Services
//   [SECTION] Course, character and effects
//   [SECTION] Ending area
//   [SECTION] Cameras
//   [SECTION] Audio
//   [SECTION] UI
//   [SECTION] Game manager and start-up
//
// World layout (units along x side, y up, z forward; the track's surface is
// at y = 0, its axis at y = -2.5):
//   z   30 .. 300  the course: patterns every 30, the last one at 270 covering
//                  270 .. 300; the start floor and the character stand at the
//                  first pattern's z (set by the course layout)
//   z  301         "WALK" line: the character slows to a walk; taps throw
//   z  303         "END" line (endLine), the progress goal: stop and dance
//   z  309.2       the four multiplier slots, side by side at the tower's
//                  foot in front of it (x10 on the left .. x2 on the right)
//   z  312         score tower, five levels SCORE100 (bottom) .. SCORE500,
//                  each 1.4 high and 6 wide, on the ending floor (z 300 .. 330)
//   y -4.5         the water under the whole track, where the sharks swim
// A ball smashes a level and bounces back off the tower into the slot below,
// so the character, the slots and the tower stand one behind the other in a
// short space that the ending camera shows whole, none hiding another. The
// tower stands beyond the end line so the walking character never touches it.
//
// Sprites the renderer draws (assets/images/<name>.png):
//   progress_back, progress_fill, gauge_frame, gauge_fill, gauge_fill_fever,
//   gauge_warning, sound_on, sound_off, vibration_on, vibration_off,
//   sns_photo, sns_video, sns_chat, touch_hand, fever_offer,
//   fever_offer_ring, keep_score_button, keep_guard, count_1, count_2,
//   count_3, change_ball_panel, loading_cover, cp_frame.
#include "content/physics_layers.h"
#include "content/game_scene.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/ball_thrower.h"
#include "content/character_figure.h"
#include "content/effect_looks.h"
#include "content/pattern_templates.h"
#include "content/rising_text.h"
#include "content/shark_swim.h"
#include "content/world_label.h"
#include "content/volume_link.h"
#include "course/op.h"
#include "game/game_manager.h"
#include "platform/video_player.h"
#include "services/cp_button.h"
#include "services/cp_video_list.h"
#include "platform/ad_mediation.h"
#include "platform/analytics.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/camera_brain.h"
#include "platform/particle_emitter.h"
#include "platform/physics.h"
#include "platform/ui_button.h"
#include "platform/spot_light.h"
#include "platform/ui_canvas.h"
#include "platform/ui_image.h"
#include "platform/ui_pointer_surface.h"
#include "platform/ui_raw_image.h"
#include "platform/ui_system.h"
#include "platform/ui_text.h"
#include "platform/virtual_camera.h"
#include "platform/world.h"
#include "player/ball.h"
#include "player/camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/score.h"
#include "services/ads_manager.h"
#include "services/facebook_manager.h"
#include "services/iap_manager.h"
#include "services/retention.h"
#include "services/time_interstitial_shower.h"
#include "shell/in_game_scaler.h"
#include "shell/quit.h"
#include "shell/setting.h"

namespace content {

namespace {

// The settings row (canvas units): how far the settings panel lifts its
// buttons above the places the start screen gives them, and their side.
constexpr float kSettingsRowLift = 170;
constexpr float kSettingsButtonSide = 160;

using platform::Button;
using platform::Collider;
using platform::Color;
using platform::Image;
using platform::Material;
using platform::MeshKind;
using platform::MeshRenderer;
using platform::Rigidbody;
using platform::SceneObject;
using platform::SpotLight;
using platform::Sprite;
using platform::Text;
using platform::Vec2;
using platform::Vec3;
using platform::VirtualCamera;
using platform::World;
using MaterialPtr = std::shared_ptr<const Material>;

// ---------------------------------------------------------------------------
// [SECTION] Helpers
// ---------------------------------------------------------------------------

constexpr float kWalkLineZ = 301;
constexpr float kEndLineZ = 303;
constexpr float kTowerZ = 312;
constexpr float kLevelHeight = 1.4f;
constexpr float kLevelDepth = 1.5f;
// The tower stands on a plinth so that a ball on its way to the lowest level
// passes over the slots' volumes instead of through them.
constexpr float kPlinthHeight = 0.6f;
constexpr float kSlotZ = 309.2f;
constexpr float kWaterY = -4.5f;
constexpr float kCharacterRestScale = 0.3f;
// A death throws the figure off the track's left side: it meets the water
// this far to the left, where the splash bursts and the sharks circle.
constexpr float kFallSide = -4.8f;
constexpr int kTowerLevels = 5;
constexpr int kBalls = 3;
// Where a slot's label floats: over the slot's near end, in front of the tower.
const Vec3 kSlotLabelLift(0, 0.9f, -1.3f);

template <class T>
void Require(const World& world, const char* what) {
  if (!world.Service<T>()) {
    std::fprintf(stderr, "BuildGameScene: the world has no %s; install it before building the game scene\n", what);
    std::abort();
  }
}

SceneObject& Make(World& world, const char* name, SceneObject* parent, const Vec3& localPosition = Vec3(0)) {
  SceneObject& o = world.CreateObject(name, parent);
  o.SetLocalPosition(localPosition);
  return o;
}

// A unit primitive scaled to `size` (the renderer's meshes are 1 across).
SceneObject& Shape(World& world, const char* name, SceneObject* parent, MeshKind mesh, const Vec3& localPosition,
                   const Vec3& size, MaterialPtr material) {
  SceneObject& o = Make(world, name, parent, localPosition);
  o.SetLocalScale(size);
  o.AddComponent<MeshRenderer>(mesh, std::move(material));
  return o;
}

SceneObject& Tilted(SceneObject& o, const Vec3& degrees) {
  o.SetLocalEulerAngles(degrees);
  return o;
}

// A shark facing +z, its back just under the water when placed at the
// sharks' depth, so the dorsal fin cuts the surface. The jaw hangs from a
// hinge object named "Jaw" that the swimming drops open at a snap.
void Shark(World& world, const char* name, SceneObject* parent, const Vec3& localPosition, const MaterialPtr& look) {
  SceneObject& shark = Make(world, name, parent, localPosition);
  Tilted(Shape(world, "Body", &shark, MeshKind::Capsule, Vec3(0), Vec3(0.9f, 1.6f, 0.9f), look), Vec3(90, 0, 0));
  Shape(world, "Snout", &shark, MeshKind::Sphere, Vec3(0, -0.05f, 1.45f), Vec3(0.7f, 0.5f, 0.9f), look);
  Tilted(Shape(world, "DorsalFin", &shark, MeshKind::Box, Vec3(0, 0.6f, -0.05f), Vec3(0.08f, 0.75f, 0.6f), look),
         Vec3(-30, 0, 0));
  Tilted(Shape(world, "TailUpper", &shark, MeshKind::Box, Vec3(0, 0.35f, -1.75f), Vec3(0.08f, 0.9f, 0.3f), look),
         Vec3(-40, 0, 0));
  Tilted(Shape(world, "TailLower", &shark, MeshKind::Box, Vec3(0, -0.25f, -1.7f), Vec3(0.08f, 0.55f, 0.25f), look),
         Vec3(40, 0, 0));
  Tilted(Shape(world, "FinLeft", &shark, MeshKind::Box, Vec3(-0.55f, -0.2f, 0.4f), Vec3(0.8f, 0.06f, 0.4f), look),
         Vec3(0, 0, 20));
  Tilted(Shape(world, "FinRight", &shark, MeshKind::Box, Vec3(0.55f, -0.2f, 0.4f), Vec3(0.8f, 0.06f, 0.4f), look),
         Vec3(0, 0, -20));
  SceneObject& jaw = Make(world, "Jaw", &shark, Vec3(0, -0.28f, 0.7f));
  Shape(world, "JawMesh", &jaw, MeshKind::Box, Vec3(0, 0, 0.45f), Vec3(0.5f, 0.12f, 0.8f), look);
}

SceneObject& Hidden(SceneObject& o) {
  o.SetActive(false);
  return o;
}

// A particle effect object: hidden until the game shows it, bursting then.
SceneObject& Effect(SceneObject& o, platform::ParticleSettings look) {
  Hidden(o).AddComponent<platform::ParticleEmitter>(std::move(look));
  return o;
}

MaterialPtr Look(std::vector<MaterialPtr>& keep, const char* name, Color color, bool striped = false,
                 bool waves = false) {
  keep.push_back(std::make_shared<const Material>(Material{name, color, striped, waves}));
  return keep.back();
}

// A static trigger volume of `size` (a line or a slot) with a tag.
SceneObject& TriggerVolume(World& world, const char* name, const char* tag, SceneObject* parent, const Vec3& position,
                           const Vec3& size, int layer) {
  SceneObject& o = Make(world, name, parent, position);
  o.SetTag(tag);
  Collider& c = o.AddComponent<Collider>();
  c.SetBox(size);
  c.SetTrigger(true);
  c.SetLayer(layer);
  return o;
}

// UI element objects: position in canvas units from the parent's centre.
SceneObject& Ui(World& world, const char* name, SceneObject* parent, Vec2 position) {
  return Make(world, name, parent, Vec3(position.x, position.y, 0));
}

Image& UiImage(World& world, const char* name, SceneObject* parent, Vec2 position, Vec2 size, const char* sprite) {
  return Ui(world, name, parent, position).AddComponent<Image>(Sprite{sprite}, size);
}

Text& UiText(World& world, const char* name, SceneObject* parent, Vec2 position, const char* text, float fontSize,
             Vec2 size) {
  return Ui(world, name, parent, position).AddComponent<Text>(text, fontSize, size);
}

// An icon button: an image with a button that takes its hit area from it.
Button& UiButton(World& world, const char* name, SceneObject* parent, Vec2 position, Vec2 size, const char* sprite) {
  Image& image = UiImage(world, name, parent, position, size, sprite);
  return image.Object().AddComponent<Button>();
}

}  // namespace

std::vector<MaterialPtr> WallPalette() {
  // No reds or oranges: those are the deadly blocks' colour, which also carry
  // a darker stripe for players who cannot tell the hues apart.
  const std::pair<const char*, Color> colours[] = {
      {"WallYellow", Color(1.0f, 0.86f, 0.1f)},  {"WallCyan", Color(0.1f, 0.88f, 1.0f)},
      {"WallLime", Color(0.55f, 0.95f, 0.2f)},   {"WallSky", Color(0.35f, 0.55f, 1.0f)},
      {"WallViolet", Color(0.7f, 0.45f, 1.0f)},  {"WallPink", Color(1.0f, 0.5f, 0.9f)},
      {"WallMint", Color(0.35f, 1.0f, 0.75f)},
  };
  std::vector<MaterialPtr> out;
  for (const auto& [name, colour] : colours) out.push_back(std::make_shared<const Material>(Material{name, colour}));
  return out;
}

GameScene BuildGameScene(World& world, const GameSceneOptions& options) {
  Require<platform::PhysicsWorld>(world, "physics");
  platform::PhysicsWorld& physics = *world.Service<platform::PhysicsWorld>();
  ApplyLayerRules(physics);
  // Nothing anything can meet lies under the water (the character's feet
  // never go below the track, the ending's floor is above it): blocks flying
  // off a burst wall and falling through it stop costing collision work.
  physics.SetOutOfReachBelow(kWaterY);
  Require<platform::AudioSystem>(world, "audio system");
  Require<platform::AnalyticsSdk>(world, "analytics SDK");
  Require<platform::AdMediation>(world, "ad mediation");
  if (!options.patterns) {
    std::fprintf(stderr, "BuildGameScene: no pattern templates given\n");
    std::abort();
  }
  if (!world.Service<platform::UiSystem>()) platform::InstallUi(world);

  GameScene scene;
  scene.patterns = options.patterns;
  std::vector<MaterialPtr>& looks = scene.materials;
  const MaterialPtr floorLook = Look(looks, "Floor", Color(0.55f, 0.6f, 0.68f));
  const MaterialPtr waterLook = Look(looks, "Water", Color(0.1f, 0.45f, 0.8f, 0.85f), false, true);
  const MaterialPtr sharkLook = Look(looks, "Shark", Color(0.35f, 0.4f, 0.48f));
  const MaterialPtr characterLook = Look(looks, "Character", Color(0.98f, 0.98f, 1.0f));
  const MaterialPtr ballLook = Look(looks, "Ball", Color(1.0f, 1.0f, 1.0f));
  const MaterialPtr lineLook = Look(looks, "Line", Color(1.0f, 1.0f, 1.0f));

  // Every root is made hidden and shown at the end in start-up order, so no
  // component is created before the references it reads are set.
  SceneObject& services = Hidden(Make(world, "Services", nullptr));
  SceneObject& stage = Hidden(Make(world, "Stage", nullptr));
  SceneObject& gmObject = Hidden(Make(world, "GameManager", nullptr));
  GameManager& gm = gmObject.AddComponent<GameManager>();
  scene.gameManager = &gm;

  // -------------------------------------------------------------------------
  // [SECTION] Services
  // -------------------------------------------------------------------------
  AdsManager& ads = Make(world, "AdsManager", &services).AddComponent<AdsManager>();
  ads.interstitialAdUnitId = options.interstitialAdUnitId;
  ads.rewardedAdUnitId = options.rewardedAdUnitId;
  ads.bannerAdUnitId = options.bannerAdUnitId;
  TimeInterstitialShower& shower =
      Make(world, "TimeInterstitialShower", &services).AddComponent<TimeInterstitialShower>();
  shower.interval = options.interstitialInterval;
  // The back key (Escape, or a phone's back button) quits, no confirmation.
  Make(world, "BackKey", &services).AddComponent<Quit>();
  SceneObject& analytics = Make(world, "FacebookManager", &services);
  // Retention first: its creation stamps the install day that every event reads.
  Retention& retention = analytics.AddComponent<Retention>();
  FacebookManager& facebook = analytics.AddComponent<FacebookManager>();
  facebook.Retention = &retention;
  IAPManager& iap = Make(world, "IAPManager", &services).AddComponent<IAPManager>();
  scene.ads = &ads;
  scene.interstitialShower = &shower;
  scene.facebook = &facebook;
  scene.retention = &retention;
  scene.iap = &iap;

  // -------------------------------------------------------------------------
  // [SECTION] Course, character and effects
  // -------------------------------------------------------------------------
  SceneObject& poolObject = Make(world, "ObjectPool", &stage);
  OP& pool = poolObject.AddComponent<OP>();
  options.patterns->AssignTo(pool);
  pool.OpParents = &Make(world, "OpParents", &poolObject);
  scene.pool = &pool;
  gm.oP = &pool;
  // Placed patterns go under a root of their own so that physics groups each
  // spinning pattern's blocks under that pattern.
  gm.WallParents = &world.CreateObject("WallParents");
  // The course layout moves it to the start; the slab reaches back under the
  // character and its top is flush with the track's surface.
  SceneObject& startFloor = Make(world, "StartFloor", &stage, Vec3(0, -2.5f, 210));
  Shape(world, "Slab", &startFloor, MeshKind::Box, Vec3(0, 0, -5), Vec3(5, 5, 12), floorLook);
  gm.startFloor = &startFloor;

  // The character: pivot at the body's centre, 3 units tall unscaled, so at
  // the resting scale of 0.3 its feet touch the track (y = 0) from y = 0.45.
  SceneObject& character = Make(world, "Player", &stage, Vec3(0, 0.45f, 210));
  character.SetTag("Player");
  character.SetLocalScale(Vec3(kCharacterRestScale));
  Rigidbody& characterBody = character.AddComponent<Rigidbody>();
  characterBody.SetKinematic(true);
  characterBody.SetUseGravity(false);
  Collider& characterShape = character.AddComponent<Collider>();
  characterShape.SetCapsule(0.75f, 3.0f);
  characterShape.SetTrigger(true);
  characterShape.SetLayer(kCharacterLayer);
  platform::Animator& animator = character.AddComponent<platform::Animator>();
  animator.DeclareCharacterParameters();
  Player& player = character.AddComponent<Player>();
  SceneObject& hand = Make(world, "Hand", &character, Vec3(1.0f, 0.8f, 0.5f));
  // Drawn only: the figure reads the animator and never moves anything, so the
  // collider and the hand above stay what the game plays with.
  CharacterFigure& figure = character.AddComponent<CharacterFigure>();
  figure.look.shirt = characterLook->color;
  figure.deathFallSide = kFallSide;
  figure.waterY = kWaterY;
  figure.handTarget = hand.LocalPosition();
  scene.character = &character;
  scene.player = &player;
  gm.player = &player;

  // Effects ride on the character; all start hidden.
  gm.defaultSmoke = &Effect(Make(world, "RunSmoke", &character, Vec3(0, -1.4f, -1)), RunDustLook());
  gm.SmokeParticle = &Effect(Make(world, "FeverSmoke", &character, Vec3(0, -1.4f, -1)), FeverSmokeLook());
  gm.FlameParticle = &Effect(Make(world, "FeverFlame", &character, Vec3(0, 0, -1)), FeverFlameLook());
  gm.GainParticle = &Effect(Make(world, "FeverGain", &character, Vec3(0, 0, 0)), FeverGainLook());
  gm.feverWindParticle = &Effect(Make(world, "FeverWind", &character, Vec3(0, 0, 4)), FeverWindLook());

  Shape(world, "Water", &stage, MeshKind::Plane, Vec3(0, kWaterY, 160), Vec3(200, 1, 420), waterLook);
  // The death sequence places the sharks' parent under the track, 2 behind
  // the falling character; they circle off the track's left side, round the
  // point where the figure drops into the water (kFallSide), in the open
  // sea where neither the track nor the start floor hides them.
  SceneObject& sharks = Hidden(Make(world, "SharkParents", &stage, Vec3(0, -5, 200)));
  SceneObject& pod = Make(world, "SharkPod", &sharks, Vec3(kFallSide, 0.3f, 1.1f));
  // Circling tight enough (1.7) to stay clear of the start floor's side.
  Shark(world, "Shark0", &pod, Vec3(-1.6f, 0, 0.6f), sharkLook);
  Shark(world, "Shark1", &pod, Vec3(1.5f, 0, -0.8f), sharkLook);
  Shark(world, "Shark2", &pod, Vec3(0.2f, -0.3f, -1.7f), sharkLook);
  pod.AddComponent<SharkSwim>().turnRate = 1.6f;
  gm.SharkParents = &sharks;
  gm.WaterParticle = &Effect(Make(world, "Splash", &stage), SplashLook());
  std::vector<Color> confetti;
  for (const MaterialPtr& m : WallPalette()) confetti.push_back(m->color);
  gm.celebrationParticle =
      &Effect(Make(world, "Celebration", &stage, Vec3(0, 3, kEndLineZ)), ConfettiLook(confetti, true));
  gm.startCelebrationParticle = &Effect(Make(world, "StartCelebration", &stage), ConfettiLook(confetti, false));

  // Four lights high over the track, swung by the game manager: warm spots
  // aimed from the side at the track, so the swing sweeps their pools across
  // (lights 0 and 2) or along (1 and 3) the course.
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Light" + std::to_string(i);
    const float side = (i % 2 == 0) ? -6.0f : 6.0f;
    SceneObject& lamp = Make(world, name.c_str(), &stage, Vec3(side, 14, 60.0f + 70.0f * static_cast<float>(i)));
    SpotLight& light = lamp.AddComponent<SpotLight>();
    light.color = Color(1.0f, 0.75f, 0.45f);
    light.intensity = 0.55f;
    light.localDirection = glm::normalize(Vec3(-side, -14.0f, 0.0f));
    gm.lightList.push_back(&lamp);
  }

  // -------------------------------------------------------------------------
  // [SECTION] Ending area
  // -------------------------------------------------------------------------
  SceneObject& ending = Make(world, "NormalEnding", &stage);
  gm.nomalEnding = &ending;
  // Solid, so the pieces of a smashed level land on it; the ball is a trigger
  // and falls through.
  SceneObject& endingFloor = Shape(world, "EndingFloor", &ending, MeshKind::Box, Vec3(0, -2.5f, 315),
                                   Vec3(14, 5, 30), floorLook);
  Collider& floorShape = endingFloor.AddComponent<Collider>();
  floorShape.SetBox(Vec3(1));
  floorShape.SetLayer(kEndingSolidLayer);

  SceneObject& walk = TriggerVolume(world, "WalkLine", "WALK", &ending, Vec3(0, 1.5f, kWalkLineZ), Vec3(14, 6, 1.5f),
                                     kEndingLineLayer);
  Shape(world, "Stripe", &walk, MeshKind::Box, Vec3(0, -1.48f, 0), Vec3(10, 0.05f, 0.4f), lineLook);
  SceneObject& end = TriggerVolume(world, "EndLine", "END", &ending, Vec3(0, 1.5f, kEndLineZ), Vec3(14, 6, 1.0f),
                                    kEndingLineLayer);
  Shape(world, "Stripe", &end, MeshKind::Box, Vec3(0, -1.48f, 0), Vec3(10, 0.05f, 0.4f), lineLook);
  gm.endLine = &end;
  scene.walkLine = &walk;
  scene.endLine = &end;

  // The tower: five levels of six pieces (3 across, 2 high), each level a
  // static trigger that the ball sets off; the pieces are solid and kinematic
  // until the level bursts.
  const char* levelTags[kTowerLevels] = {"SCORE100", "SCORE200", "SCORE300", "SCORE400", "SCORE500"};
  const Color levelColours[kTowerLevels] = {Color(1, 1, 0), Color(1, 180 / 255.0f, 0), Color(1, 150 / 255.0f, 0),
                                            Color(1, 100 / 255.0f, 0), Color(1, 50 / 255.0f, 0)};
  SceneObject& tower = Make(world, "ScoreTower", &ending, Vec3(0, kPlinthHeight, kTowerZ));
  SceneObject& plinth = Shape(world, "Plinth", &ending, MeshKind::Box, Vec3(0, kPlinthHeight / 2, kTowerZ),
                              Vec3(6.4f, kPlinthHeight, kLevelDepth + 0.4f), floorLook);
  Collider& plinthShape = plinth.AddComponent<Collider>();
  plinthShape.SetBox(Vec3(1));
  plinthShape.SetLayer(kEndingSolidLayer);
  for (int level = 0; level < kTowerLevels; ++level) {
    const float y = kLevelHeight * (0.5f + static_cast<float>(level));
    SceneObject& lv = Make(world, levelTags[level], &tower, Vec3(0, y, 0));
    lv.SetTag(levelTags[level]);
    Collider& volume = lv.AddComponent<Collider>();
    volume.SetBox(Vec3(6, kLevelHeight, kLevelDepth));
    volume.SetTrigger(true);
    volume.SetLayer(kEndingTargetLayer);
    Score& score = lv.AddComponent<Score>();
    const MaterialPtr pieceLook = Look(looks, levelTags[level], levelColours[level]);
    for (int row = 0; row < 2; ++row) {
      for (int col = 0; col < 3; ++col) {
        const std::string name = "Piece" + std::to_string(row * 3 + col);
        const Vec3 at(-2.0f + 2.0f * static_cast<float>(col), kLevelHeight * (-0.25f + 0.5f * static_cast<float>(row)),
                      0);
        SceneObject& piece = Shape(world, name.c_str(), &lv, MeshKind::Box, at,
                                   Vec3(1.95f, kLevelHeight * 0.48f, kLevelDepth * 0.97f), pieceLook);
        Rigidbody& body = piece.AddComponent<Rigidbody>();
        body.SetKinematic(true);
        Collider& pieceShape = piece.AddComponent<Collider>();
        pieceShape.SetBox(Vec3(1));
        pieceShape.SetLayer(kEndingSolidLayer);
        score.scorePieceList.push_back(&body);
        gm.ScorePiecekList.push_back(&piece);
      }
    }
    scene.towerLevels.push_back(&lv);
    player.towerLevels.push_back(&score);
  }

  // The slots side by side at the tower's foot, across its face, deep enough
  // to catch a ball bouncing back from any level.
  SceneObject& roulette = Make(world, "Roulette", &ending, Vec3(0, 0, kSlotZ));
  gm.Roulette = &roulette;
  const char* slotTags[4] = {"X10", "X7", "X3", "X2"};
  const float slotX[4] = {-2.25f, -0.75f, 0.75f, 2.25f};
  // Each slot its own colour, none of the tower's yellows and reds.
  const Color slotColours[4] = {Color(1.0f, 0.35f, 0.8f), Color(0.6f, 0.45f, 1.0f), Color(0.2f, 0.8f, 1.0f),
                                Color(0.4f, 0.9f, 0.35f)};
  for (int i = 0; i < 4; ++i) {
    SceneObject& slot = TriggerVolume(world, slotTags[i], slotTags[i], &roulette, Vec3(slotX[i], 0.4f, 0),
                                      Vec3(1.45f, 0.8f, 3.2f), kEndingTargetLayer);
    Shape(world, "Cup", &slot, MeshKind::Box, Vec3(0, -0.36f, 0), Vec3(1.35f, 0.08f, 3.1f),
          Look(looks, slotTags[i], slotColours[i]));
    scene.slots.push_back(&slot);
  }
  // The bonus ending of stage type 3 looks like the normal one; nothing reads
  // these, so they stay empty and hidden.
  SceneObject& bonus = Hidden(Make(world, "BonusEnding", &stage));
  gm.bonusEnding = &bonus;
  gm.bonusRoulette = &Make(world, "BonusRoulette", &bonus);

  SceneObject& endingCelebration =
      Effect(Make(world, "EndingCelebration", &ending, Vec3(0, 4, kEndLineZ + 2)), ConfettiLook(confetti, true));
  player.endingCelebration = &endingCelebration;

  // The balls: triggers so they pass through levels and slots, dynamic so
  // they fly under gravity once thrown. Three, so quick taps each get a ball
  // of their own while the first ones are still in the air.
  BallThrower& thrower = character.AddComponent<BallThrower>();
  for (int i = 0; i < kBalls; ++i) {
    const std::string name = "Ball" + std::to_string(i);
    SceneObject& ball = Hidden(Make(world, name.c_str(), &stage));
    ball.SetTag("BALL");
    Rigidbody& ballBody = ball.AddComponent<Rigidbody>();
    ballBody.SetMass(0.5f);
    Collider& ballShape = ball.AddComponent<Collider>();
    ballShape.SetSphere(0.35f);
    ballShape.SetTrigger(true);
    ballShape.SetLayer(kBallLayer);
    ball.AddComponent<Ball>();
    Shape(world, "Mesh", &ball, MeshKind::Sphere, Vec3(0), Vec3(0.7f), ballLook);
    scene.balls.push_back(&ball);
    thrower.balls.push_back({&ball, &ballBody});
  }

  thrower.animator = &animator;
  thrower.hand = &hand;
  // Throws go round the levels and slots in a fixed order (not from the
  // shared generator, so throwing draws nothing the course would notice).
  // Each turns just inside the level's face: the level has seen the ball at
  // the end of the step before the turn.
  const int levelOrder[kTowerLevels] = {1, 3, 0, 4, 2};
  const float turnZ = kTowerZ - kLevelDepth / 2 + 0.15f;
  for (int i = 0; i < kTowerLevels * 4; ++i) {
    const float y = kPlinthHeight + kLevelHeight * (0.5f + static_cast<float>(levelOrder[i % kTowerLevels]));
    thrower.aims.push_back({Vec3(slotX[i % 4], y, turnZ)});
  }
  scene.ballThrower = &thrower;

  // -------------------------------------------------------------------------
  // [SECTION] Cameras
  // -------------------------------------------------------------------------
  // Slots: 0 sharks, 1 ending (the ball), 2 throw, 3 fever, 4 walk, 5 run, 6 stand.
  SceneObject& rig = Make(world, "VirtualCameras", &stage);
  // Offsets from the character: where the camera stands and what it looks at.
  const Vec3 kRunFollow(0, 4, -7), kRunLook(0, 0, 6);
  const Vec3 kEndingFollow(0.8f, 3.6f, -5.2f), kEndingLook(0, 1.2f, 6.5f);
  // Half way between the run camera's and the fever camera's offsets.
  const Vec3 kCourseFollow(0, 6, -11), kCourseLook(0, 0, 8);
  constexpr float kEndingBlendShare = 0.7f;
  struct Framing {
    const char* name;
    SceneObject* follow;
    Vec3 followOffset;
    SceneObject* lookAt;
    Vec3 lookAtOffset;
    float fieldOfView;
  };
  const Framing framings[7] = {
      // The fall seen from behind and above, a little left of the track so it
      // does not stand between: the figure thrown back towards the camera
      // into the sea, the splash and the sharks round it. Looking the run's
      // way, so the 1 s blend from the run view turns little. Both targets
      // are the splash object, which the death places once, so the view holds
      // still while the character flies.
      {"SharkCam", gm.WaterParticle, kSplashOffset + Vec3(2, 9.5f, -7), gm.WaterParticle,
       kSplashOffset + Vec3(-0.3f, 0, 1.5f), 70},
      // The dance. The stage closes 2.7 s into the end line's 5 s blend,
      // a little over half way from the view the course ended in (run or
      // fever, both from behind and above), so this camera stands past the
      // walk camera's view, as seen from between those two, by that much:
      // the blend comes to the walk camera's view as the dance ends.
      {"EndingCam", &character, kCourseFollow + (kEndingFollow - kCourseFollow) / kEndingBlendShare, &character,
       kCourseLook + (kEndingLook - kCourseLook) / kEndingBlendShare, 62},
      {"ThrowCam", &character, Vec3(2.5f, 2, -4), &character, Vec3(0, 0.5f, 0), 55},
      // Pulled back to show the bigger, faster character and the walls ahead.
      {"FeverCam", &character, Vec3(0, 8, -15), &character, Vec3(0, 0, 10), 65},
      // Over the character's right shoulder, close enough that the figure
      // reads, the slots and the whole tower beyond it.
      {"WalkCam", &character, kEndingFollow, &character, kEndingLook, 62},
      // Behind and above, looking a little ahead along the track.
      {"RunCam", &character, kRunFollow, &character, kRunLook, 60},
      // The run view a little wider and higher.
      {"StandCam", &character, Vec3(0, 5, -9), &character, Vec3(0, 0, 6), 62},
  };
  std::vector<VirtualCamera*> cams;
  for (int i = 0; i < 7; ++i) {
    const Framing& f = framings[i];
    VirtualCamera& cam = Make(world, f.name, &rig).AddComponent<VirtualCamera>();
    cam.SetFollowTarget(f.follow);
    cam.SetFollowOffset(f.followOffset);
    cam.SetLookAtTarget(f.lookAt);
    cam.SetLookAtOffset(f.lookAtOffset);
    cam.SetFieldOfView(f.fieldOfView);
    // The director's reset order, so the stand camera is live from the start.
    cam.SetPriority(10 * i);
    cams.push_back(&cam);
  }
  // A free overview of the whole course for looking around while testing
  // (raised by the key A); never live otherwise.
  SceneObject& overview = Make(world, "ctr", &rig, Vec3(30, 40, 150));
  overview.SetEulerAngles(Vec3(40, -70, 0));
  VirtualCamera& ctr = overview.AddComponent<VirtualCamera>();
  ctr.SetPriority(-1);
  ctr.SetFieldOfView(70);

  SceneObject& mainCamera = Make(world, "MainCamera", &stage);
  platform::CameraBrain& brain = mainCamera.AddComponent<platform::CameraBrain>();
  brain.SetDefaultBlend(options.initialBlendSeconds);
  brain.SetCameraList(cams);
  CameraControl& cameraControl = mainCamera.AddComponent<CameraControl>();
  cameraControl.CinemaCamList = cams;
  cameraControl.ctr = &ctr;
  scene.cameraControl = &cameraControl;
  gm.cameraControl = &cameraControl;

  // -------------------------------------------------------------------------
  // [SECTION] Audio
  // -------------------------------------------------------------------------
  platform::AudioSystem& audio = *world.Service<platform::AudioSystem>();
  SceneObject& speakers = Make(world, "Audio", &stage);
  platform::AudioSource& music =
      Make(world, "Music", &speakers).AddComponent<platform::AudioSource>(audio.LoadClip(options.sounds.music));
  music.SetLoop(true);
  music.SetVolume(0.6f);
  platform::AudioSource& blockSound = Make(world, "BlockSound", &speakers).AddComponent<platform::AudioSource>();
  gm.blockClip = audio.LoadClip(options.sounds.wallBreak);
  gm.successClip = audio.LoadClip(options.sounds.stageClear);
  platform::AudioSource& scoreSound =
      Make(world, "ScoreSound", &speakers).AddComponent<platform::AudioSource>(audio.LoadClip(options.sounds.scoreTower));
  platform::AudioSource& feverSound =
      Make(world, "FeverSound", &speakers).AddComponent<platform::AudioSource>(audio.LoadClip(options.sounds.fever));
  feverSound.Object().AddComponent<VolumeLink>().leader = &blockSound;
  gm.blockSound = &blockSound;
  gm.scoreSound = &scoreSound;
  scene.music = &music;

  // -------------------------------------------------------------------------
  // [SECTION] UI
  // -------------------------------------------------------------------------
  // Canvas units: 1080 x 1920 portrait, origin at the centre, y up. Children
  // later in the list lie on top.
  SceneObject& canvasObject = Make(world, "Canvas", &stage);
  scene.canvas = &canvasObject.AddComponent<platform::Canvas>();

  // Beneath everything: the touch surface that runs the character.
  SceneObject& touch = Ui(world, "TouchSurface", &canvasObject, Vec2(0, 0));
  touch.AddComponent<platform::PointerSurface>();
  PlayerControl& control = touch.AddComponent<PlayerControl>();
  control.Player = &character;
  control.PlayerAni = &animator;
  control.cameraControl = &cameraControl;
  control.feverSound = &feverSound;
  control.defaultGazeImage = Sprite{"gauge_fill"};
  control.defaultFeverImage = Sprite{"gauge_fill_fever"};
  scene.playerControl = &control;
  gm.playerControl = &control;

  // Top bar: stage numbers either side of the progress bar, score below.
  SceneObject& hud = Ui(world, "Hud", &canvasObject, Vec2(0, 0));
  // On screens taller than 1:2 the top bar shrinks toward the centre, clear
  // of the rounded corners and the camera notch.
  hud.AddComponent<InGameScaler>();
  gm.CurrentStageText = &UiText(world, "CurrentStageText", &hud, Vec2(-410, 830), "1", 70, Vec2(120, 100));
  gm.NextStageText = &UiText(world, "NextStageText", &hud, Vec2(410, 830), "2", 70, Vec2(120, 100));
  UiImage(world, "ProgressBack", &hud, Vec2(0, 830), Vec2(640, 44), "progress_back");
  Image& progress = UiImage(world, "progressBar", &hud, Vec2(0, 830), Vec2(640, 44), "progress_fill");
  progress.SetFillMethod(platform::FillMethod::Horizontal);
  progress.SetFillAmount(0);
  gm.progressBar = &progress;
  gm.scoreText = &UiText(world, "scoreText", &hud, Vec2(0, 700), "0", 120, Vec2(600, 140));
  gm.bestScoreText = &UiText(world, "bestScoreText", &hud, Vec2(0, 600), "BEST : 0", 50, Vec2(600, 70));

  // The ending's result, from the walk line to the stage close: the tower
  // points and the multiplier side by side, their product below, and a label
  // over each slot. Unscaled at the canvas origin, so the labels' local
  // positions are the canvas points where their slots appear.
  SceneObject& result = Hidden(Ui(world, "EndingResult", &canvasObject, Vec2(0, 0)));
  gm.targetScoreText = &UiText(world, "targetScoreText", &result, Vec2(-160, 220), "", 90, Vec2(420, 110));
  gm.rouletteScoreText = &UiText(world, "rouletteScoreText", &result, Vec2(170, 220), "", 90, Vec2(300, 110));
  gm.currentScoreText = &UiText(world, "currentScoreText", &result, Vec2(0, 100), "", 110, Vec2(900, 130));
  for (size_t i = 0; i < scene.slots.size(); ++i) {
    const std::string label = "x" + scene.slots[i]->Tag().substr(1);
    Text& text = UiText(world, (label + "Label").c_str(), &result, Vec2(0, 0), label.c_str(), 80, Vec2(220, 100));
    WorldLabel& place = text.Object().AddComponent<WorldLabel>();
    place.anchor = scene.slots[i];
    place.offset = kSlotLabelLift;
    place.brain = &brain;
    place.canvas = scene.canvas;
  }
  player.endingResult = &result;

  // Fever gauge under the score; shown by the run control once it builds up.
  Image& gaugeFrame = UiImage(world, "feverGaze", &hud, Vec2(0, 520), Vec2(620, 70), "gauge_frame");
  Hidden(gaugeFrame.Object());
  Image& gaugeFill = UiImage(world, "feverGazeFill", &gaugeFrame.Object(), Vec2(0, 0), Vec2(600, 52), "gauge_fill");
  gaugeFill.SetFillMethod(platform::FillMethod::Horizontal);
  gaugeFill.SetFillAmount(0);
  SceneObject& warning = UiImage(world, "warningImage", &gaugeFrame.Object(), Vec2(350, 0), Vec2(80, 80),
                                 "gauge_warning").Object();
  control.feverGaze = &gaugeFrame;
  control.feverGazeFill = &gaugeFill;
  control.warningImage = &Hidden(warning);

  // The start screen. The settings panel holds the three buttons; the touch
  // prompt and the cross-promotion button stand beside it, because the start
  // screen's slide-out moves and hides them on their own.
  // The buttons' places (y = -900) are the panel's own; the panel lifts the
  // row clear of the bottom edge, which every window shape shows at -960 or
  // lower, and of the banner ad a phone shows along it (about 150 units).
  SceneObject& panel = Ui(world, "settingPanel", &canvasObject, Vec2(0, kSettingsRowLift));
  Setting& setting = panel.AddComponent<Setting>();
  const Vec2 buttonSize(kSettingsButtonSide, kSettingsButtonSide);
  Button& soundButton = UiButton(world, "soundBtn", &panel, Vec2(-330, -900), buttonSize, "sound_on");
  Button& vibrationButton = UiButton(world, "vibrationBtn", &panel, Vec2(0, -900), buttonSize, "vibration_on");
  Button& snsButton = UiButton(world, "snsBtn", &panel, Vec2(330, -900), buttonSize, "sns_photo");
  soundButton.AddListener([&setting] { setting.SoundBtn(); });
  vibrationButton.AddListener([&setting] { setting.VibrationBtn(); });
  snsButton.AddListener([&setting] { setting.SnsBtn(); });
  setting.soundImg = soundButton.Object().GetComponent<Image>();
  setting.vibrationImg = vibrationButton.Object().GetComponent<Image>();
  setting.snsBtnImage = snsButton.Object().GetComponent<Image>();
  setting.snsImageList = {Sprite{"sns_photo"}, Sprite{"sns_video"}, Sprite{"sns_chat"}};
  setting.soundImageList = {Sprite{"sound_off"}, Sprite{"sound_on"}};
  setting.vibrationImageList = {Sprite{"vibration_off"}, Sprite{"vibration_on"}};
  // Music and the two effect sources heard most; the fever sound is a single
  // cue at fever start and follows the wall-break source's volume below.
  setting.sound = &music;
  setting.sound2 = &blockSound;
  setting.sound3 = &scoreSound;
  scene.setting = &setting;
  gm.settingPanel = &panel;
  gm.soundBtn = &soundButton.Object();
  gm.vibrationBtn = &vibrationButton.Object();
  gm.snsBtn = &snsButton.Object();
  gm.touchToStart = &UiText(world, "touchToStart", &canvasObject, Vec2(0, -600), "HOLD TO RUN", 80, Vec2(900, 120))
                         .Object();
  // A pressing hand above the prompt; a child, so the prompt's slide-out and
  // hiding take it along. Images let presses through to the touch surface.
  UiImage(world, "touchHand", gm.touchToStart, Vec2(0, 150), Vec2(160, 160), "touch_hand");

  // Cross-promotion: a framed video surface playing one of the promoted
  // games; a tap opens its store page.
  Button& cpButton = UiButton(world, "cp", &canvasObject, Vec2(-330, 400), Vec2(220, 220), "cp_frame");
  platform::RawImage& promoSurface =
      Ui(world, "CPVideo", &cpButton.Object(), Vec2(0, 0)).AddComponent<platform::RawImage>(Vec2(200, 200));
  platform::VideoPlayer& promoPlayer = cpButton.Object().AddComponent<platform::VideoPlayer>();
  promoPlayer.AddTargetImage(&promoSurface);
  promoPlayer.SetLooping(true);
  // The canvas is still hidden here, so the list is in place before the button's creation.
  cpButton.Object().AddComponent<Quillon::CPButton>()._videoList = Quillon::BuiltInVideoList(options.videoFolder);
  gm.cp = &cpButton.Object();

  // The fever offer: a button with a ring that empties over its three-second
  // countdown. Shown at launch when the stored stage is 5 or later, as the
  // stage reset does for the tries that follow.
  Button& feverButton = UiButton(world, "feverRvBtn", &canvasObject, Vec2(330, 400), Vec2(240, 240), "fever_offer");
  feverButton.AddListener([&gm] { gm.StartFeverBtn(); });
  Image& ring = UiImage(world, "feverRVGaze", &feverButton.Object(), Vec2(0, 0), Vec2(260, 260), "fever_offer_ring");
  ring.SetFillMethod(platform::FillMethod::Radial);
  gm.feverRvBtn = &feverButton.Object();
  gm.feverRVGaze = &ring;
  gm.feverCount = &UiText(world, "feverCount", &feverButton.Object(), Vec2(0, -160), "3 : 00", 50, Vec2(240, 70));
  feverButton.Object().SetActive(world.Prefs().GetInt("stage", 1) >= 5);

  gm.changeBallPanel = &Hidden(UiImage(world, "changeBallPanel", &canvasObject, Vec2(0, 0), Vec2(900, 900),
                                       "change_ball_panel").Object());
  // The tower's floating points; the level that is hit shows it, and it
  // rises, fades and hides itself.
  Text& effect = UiText(world, "TargetScoreEffectText", &canvasObject, Vec2(0, 400), "", 110, Vec2(500, 140));
  Hidden(effect.Object()).AddComponent<RisingText>();
  gm.TargetScoreEffectText = &effect;

  // The death overlay: black at 100/255 over every window shape (the fit rule
  // can show more than 1080 x 1920), with the score line and the keep-score
  // offer and its countdown inside it, so hiding the overlay hides them all.
  Image& overlay = UiImage(world, "gameoverPanel", &canvasObject, Vec2(0, 0), Vec2(4000, 4000), "");
  overlay.SetColor(Color(0, 0, 0, 100 / 255.0f));
  SceneObject& overlayObject = overlay.Object();
  gm.keepScoreText = &UiText(world, "keepScoreText", &overlayObject, Vec2(0, 250), "score : 0", 80, Vec2(900, 110));
  SceneObject& keep = Ui(world, "KeepScoreParent", &overlayObject, Vec2(0, -150));
  Button& keepButton = UiButton(world, "KeepScoreBtn", &keep, Vec2(0, 0), Vec2(480, 160), "keep_score_button");
  keepButton.AddListener([&gm] { gm.KeepScoreBtn(); });
  gm.keepGuardImg = &UiImage(world, "keepGuardImg", &keep, Vec2(0, 0), Vec2(520, 200), "keep_guard").Object();
  gm.keepScoreCountImage = &UiImage(world, "keepScoreCountImage", &keep, Vec2(0, 200), Vec2(160, 160), "count_3");
  // Index 2 shows "3": the countdown runs from the last entry down.
  gm.keepScoreCountList = {Sprite{"count_1"}, Sprite{"count_2"}, Sprite{"count_3"}};
  gm.KeepScoreParent = &Hidden(keep);
  gm.gameoverPanel = &Hidden(overlayObject);

  // Above everything: the cover the ads show just before an interstitial.
  Image& cover = UiImage(world, "pannelLoading", &canvasObject, Vec2(0, 0), Vec2(4000, 4000), "loading_cover");
  cover.SetColor(Color(0, 0, 0, 1));
  ads.pannelLoading = &Hidden(cover.Object());

  // -------------------------------------------------------------------------
  // [SECTION] Game manager and start-up
  // -------------------------------------------------------------------------
  gm.ColorList = WallPalette();
  for (const MaterialPtr& m : gm.ColorList) looks.push_back(m);

  services.SetActive(true);
  stage.SetActive(true);
  if (options.playMusic) music.Play();
  gmObject.SetActive(true);
  return scene;
}

}  // namespace content
