#pragma once
// The parts BuildGameScene is made of, one function per part of the scene,
// and the helpers they share. Only the game_scene*.cpp files include this;
// callers include game_scene.h.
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
// Each part's objects are made in the order the whole scene needs: the parts
// are called in a fixed order (game_scene.cpp), and the physics and the
// components see the objects in the order they are made.
#include <memory>
#include <vector>

#include "content/game_scene.h"
#include "platform/math.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_emitter.h"

class GameManager;
class Player;

namespace platform {
class Animator;
class AudioSource;
class Button;
class CameraBrain;
class Collider;
class Image;
class Rigidbody;
struct Sprite;
class Text;
}  // namespace platform

namespace content::scene_parts {

// The engine names every part spells out many times.
using platform::Button;
using platform::Collider;
using platform::Color;
using platform::Image;
using platform::MeshKind;
using platform::Rigidbody;
using platform::SceneObject;
using platform::Sprite;
using platform::Text;
using platform::Vec2;
using platform::Vec3;
using platform::World;
using MaterialPtr = std::shared_ptr<const platform::Material>;

constexpr float kWalkLineZ = 301;
constexpr float kEndLineZ = 303;
constexpr float kSlotZ = 309.2f;
constexpr float kTowerZ = 312;
constexpr int kTowerLevels = 5;
constexpr float kLevelHeight = 1.4f;
constexpr float kLevelDepth = 1.5f;
// The tower stands on a plinth so that a ball on its way to the lowest level
// passes over the slots' volumes instead of through them.
constexpr float kPlinthHeight = 0.6f;
constexpr float kWaterY = -4.5f;
// A death throws the figure off the track's left side: it meets the water
// this far to the left, where the splash bursts and the sharks circle.
constexpr float kFallSide = -4.8f;

// The looks several parts share, made once before any object.
struct SharedLooks {
  MaterialPtr floor, water, shark, character, ball, line;
};

// What every part reads and fills while the scene is made.
struct SceneBuild {
  World& world;
  const GameSceneOptions& options;
  GameScene& scene;
  GameManager& gm;
  // The roots, all hidden until start-up shows them.
  SceneObject& services;
  SceneObject& stage;
  const SharedLooks& looks;
};

// The character and what the ending and the UI hand to it.
struct CharacterParts {
  SceneObject& object;
  Player& player;
  platform::Animator& animator;
  // Where a thrown ball leaves the character.
  SceneObject& hand;
};

// The scene's sound sources, which the settings' switches and the run control reach.
struct Speakers {
  platform::AudioSource& music;
  platform::AudioSource& blockSound;
  platform::AudioSource& scoreSound;
  platform::AudioSource& feverSound;
};

// The parts, in the order BuildGameScene makes them, and the files that make them.
// game_scene.cpp
void BuildServices(SceneBuild& b);
// game_scene_course.cpp
void BuildTrack(SceneBuild& b);
CharacterParts BuildCharacter(SceneBuild& b);  // with the effects it carries
void BuildSeaAndSharks(SceneBuild& b);
void BuildCelebrations(SceneBuild& b);
void BuildLights(SceneBuild& b);
// game_scene_ending.cpp
void BuildEndingArea(SceneBuild& b, const CharacterParts& character);
// game_scene_cameras.cpp
platform::CameraBrain& BuildCameras(SceneBuild& b, SceneObject& character);
// game_scene.cpp
Speakers BuildAudio(SceneBuild& b);
// game_scene_ui.cpp
void BuildUi(SceneBuild& b, const CharacterParts& character, platform::CameraBrain& brain, const Speakers& speakers);

// The wall palette's colours, for the confetti.
std::vector<Color> ConfettiColours();

// [SECTION] Helpers (game_scene_helpers.cpp)
SceneObject& Make(World& world, const char* name, SceneObject* parent, const Vec3& localPosition = Vec3(0));
// A unit primitive scaled to `size` (the renderer's meshes are 1 across).
SceneObject& Shape(World& world, const char* name, SceneObject* parent, MeshKind mesh, const Vec3& localPosition,
                   const Vec3& size, MaterialPtr material);
SceneObject& Tilted(SceneObject& o, const Vec3& degrees);
SceneObject& Hidden(SceneObject& o);
// A particle effect object: hidden until the game shows it, bursting then.
SceneObject& Effect(SceneObject& o, platform::ParticleSettings look);
// A material the scene keeps alive in `keep`.
MaterialPtr Look(std::vector<MaterialPtr>& keep, const char* name, Color color, bool striped = false,
                 bool waves = false);
// A static trigger volume of `size` (a line or a slot) with a tag.
SceneObject& TriggerVolume(World& world, const char* name, const char* tag, SceneObject* parent, const Vec3& position,
                           const Vec3& size, int layer);
// UI element objects: position in canvas units from the parent's centre.
SceneObject& Ui(World& world, const char* name, SceneObject* parent, Vec2 position);
Image& UiImage(World& world, const char* name, SceneObject* parent, Vec2 position, Vec2 size, const char* sprite);
Text& UiText(World& world, const char* name, SceneObject* parent, Vec2 position, const char* text, float fontSize,
             Vec2 size);
// An icon button: an image with a button that takes its hit area from it.
Button& UiButton(World& world, const char* name, SceneObject* parent, Vec2 position, Vec2 size, const char* sprite);

}  // namespace content::scene_parts
