// The course's parts of the scene: the track, the character with the effects
// it carries, the sea and its sharks, the celebrations and the lights.
#include <string>
#include <vector>

#include "content/character_figure.h"
#include "content/effect_looks.h"
#include "content/game_scene_parts.h"
#include "content/pattern_templates.h"
#include "content/physics_layers.h"
#include "content/shark_swim.h"
#include "course/op.h"
#include "game/game_manager.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/spot_light.h"
#include "platform/world.h"
#include "player/player.h"

namespace content::scene_parts {

namespace {


constexpr float kCharacterRestScale = 0.3f;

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

// Effects ride on the character; all start hidden.
void BuildCharacterEffects(SceneBuild& b, SceneObject& character) {
  World& world = b.world;
  GameManager& gm = b.gm;
  gm.defaultSmoke = &Effect(Make(world, "RunSmoke", &character, Vec3(0, -1.4f, -1)), RunDustLook());
  gm.SmokeParticle = &Effect(Make(world, "FeverSmoke", &character, Vec3(0, -1.4f, -1)), FeverSmokeLook());
  gm.FlameParticle = &Effect(Make(world, "FeverFlame", &character, Vec3(0, 0, -1)), FeverFlameLook());
  gm.GainParticle = &Effect(Make(world, "FeverGain", &character, Vec3(0, 0, 0)), FeverGainLook());
  gm.feverWindParticle = &Effect(Make(world, "FeverWind", &character, Vec3(0, 0, 4)), FeverWindLook());
}

}  // namespace

void BuildTrack(SceneBuild& b) {
  World& world = b.world;
  GameManager& gm = b.gm;
  SceneObject& poolObject = Make(world, "ObjectPool", &b.stage);
  OP& pool = poolObject.AddComponent<OP>();
  b.options.patterns->AssignTo(pool);
  pool.OpParents = &Make(world, "OpParents", &poolObject);
  b.scene.pool = &pool;
  gm.oP = &pool;
  // Placed patterns go under a root of their own so that physics groups each
  // spinning pattern's blocks under that pattern.
  gm.WallParents = &world.CreateObject("WallParents");
  // The course layout moves it to the start; the slab reaches back under the
  // character and its top is flush with the track's surface.
  SceneObject& startFloor = Make(world, "StartFloor", &b.stage, Vec3(0, -2.5f, 210));
  Shape(world, "Slab", &startFloor, MeshKind::Box, Vec3(0, 0, -5), Vec3(5, 5, 12), b.looks.floor);
  gm.startFloor = &startFloor;
}

CharacterParts BuildCharacter(SceneBuild& b) {
  World& world = b.world;
  // The character: pivot at the body's centre, 3 units tall unscaled, so at
  // the resting scale of 0.3 its feet touch the track (y = 0) from y = 0.45.
  SceneObject& character = Make(world, "Player", &b.stage, Vec3(0, 0.45f, 210));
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
  figure.look.shirt = b.looks.character->color;
  figure.deathFallSide = kFallSide;
  figure.waterY = kWaterY;
  figure.handTarget = hand.LocalPosition();
  b.scene.character = &character;
  b.scene.player = &player;
  b.gm.player = &player;
  BuildCharacterEffects(b, character);
  return {character, player, animator, hand};
}

void BuildSeaAndSharks(SceneBuild& b) {
  World& world = b.world;
  GameManager& gm = b.gm;
  Shape(world, "Water", &b.stage, MeshKind::Plane, Vec3(0, kWaterY, 160), Vec3(200, 1, 420), b.looks.water);
  // The death sequence places the sharks' parent under the track, 2 behind
  // the falling character; they circle off the track's left side, round the
  // point where the figure drops into the water (kFallSide), in the open
  // sea where neither the track nor the start floor hides them.
  SceneObject& sharks = Hidden(Make(world, "SharkParents", &b.stage, Vec3(0, -5, 200)));
  SceneObject& pod = Make(world, "SharkPod", &sharks, Vec3(kFallSide, 0.3f, 1.1f));
  // Circling tight enough (1.7) to stay clear of the start floor's side.
  Shark(world, "Shark0", &pod, Vec3(-1.6f, 0, 0.6f), b.looks.shark);
  Shark(world, "Shark1", &pod, Vec3(1.5f, 0, -0.8f), b.looks.shark);
  Shark(world, "Shark2", &pod, Vec3(0.2f, -0.3f, -1.7f), b.looks.shark);
  pod.AddComponent<SharkSwim>().turnRate = 1.6f;
  gm.SharkParents = &sharks;
  gm.WaterParticle = &Effect(Make(world, "Splash", &b.stage), SplashLook());
}

void BuildCelebrations(SceneBuild& b) {
  World& world = b.world;
  const std::vector<platform::Color> confetti = ConfettiColours();
  b.gm.celebrationParticle =
      &Effect(Make(world, "Celebration", &b.stage, Vec3(0, 3, kEndLineZ)), ConfettiLook(confetti, true));
  b.gm.startCelebrationParticle = &Effect(Make(world, "StartCelebration", &b.stage), ConfettiLook(confetti, false));
}

// Four lights high over the track, swung by the game manager: warm spots
// aimed from the side at the track, so the swing sweeps their pools across
// (lights 0 and 2) or along (1 and 3) the course.
void BuildLights(SceneBuild& b) {
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Light" + std::to_string(i);
    const float side = (i % 2 == 0) ? -6.0f : 6.0f;
    SceneObject& lamp = Make(b.world, name.c_str(), &b.stage, Vec3(side, 14, 60.0f + 70.0f * static_cast<float>(i)));
    platform::SpotLight& light = lamp.AddComponent<platform::SpotLight>();
    light.color = Color(1.0f, 0.75f, 0.45f);
    light.intensity = 0.55f;
    light.localDirection = glm::normalize(Vec3(-side, -14.0f, 0.0f));
    b.gm.lightList.push_back(&lamp);
  }
}

}  // namespace content::scene_parts
