#pragma once
// The character as the player sees it: a small figure of primitives (head with
// a cap, torso, two-segment arms and legs, shoes) posed every drawn frame from
// the object's Animator, and a blob shadow on the track under its feet.
//
// The figure lives in the character's own frame, unscaled: origin at the body
// centre, y up, facing +z, x to its right, feet at y = -1.5 and the top of the
// cap near y = 1.5 (the character's 3-unit height; the scene scales it by 0.3
// at rest). Poses are a pure function of the animator's pose, dance and pose
// time, so the figure draws nothing into the game's state: it reads, never
// writes, and the game plays the same with or without it.
#include <array>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/render_list.h"

namespace content {

enum FigurePart {
  kFigurePelvis,
  kFigureTorso,
  kFigureHead,
  kFigureCap,
  kFigureBrim,
  kFigureEyeLeft,
  kFigureEyeRight,
  kFigureUpperArmLeft,
  kFigureForearmLeft,
  kFigureHandLeft,
  kFigureUpperArmRight,
  kFigureForearmRight,
  kFigureHandRight,
  kFigureThighLeft,
  kFigureShinLeft,
  kFigureShoeLeft,
  kFigureThighRight,
  kFigureShinRight,
  kFigureShoeRight,
  kFigurePartCount
};

// Where the soles rest when the figure stands on the ground, in its frame.
constexpr float kFigureFeetY = -1.5f;

// One posed figure: a model matrix per part for the renderer's unit mesh of
// that part, in the character's frame, plus the joints that game-facing checks
// need (the throwing hand is the right one).
struct FigurePose {
  std::array<platform::Mat4, kFigurePartCount> parts;
  platform::Vec3 rightShoulder{0};
  platform::Vec3 rightHand{0};
  // The lowest point of either shoe.
  float soleY = kFigureFeetY;
};

struct FigureLook {
  platform::Color skin{1.0f, 0.82f, 0.68f};
  platform::Color shirt{0.98f, 0.98f, 1.0f};
  platform::Color trousers{0.2f, 0.24f, 0.42f};
  platform::Color shoes{0.95f, 0.32f, 0.25f};
  platform::Color cap{1.0f, 0.36f, 0.3f};
  platform::Color eyes{0.1f, 0.1f, 0.13f};
};

platform::MeshKind FigurePartMesh(FigurePart part);
platform::Color FigurePartColor(FigurePart part, const FigureLook& look);

// Poses the figure. `dance` (0..13) is read only for the dance pose; `seconds`
// is the time since the pose began. At `releaseSeconds` into a throw the
// right hand reaches towards `handTarget` (the point in the character's frame
// from which the game launches the ball), arm stretched.
struct FigureTiming {
  double releaseSeconds = 0.3;
  double throwSeconds = 0.8;
  platform::Vec3 handTarget{1.0f, 0.8f, 0.5f};
};
FigurePose PoseFigure(platform::AnimatorPose pose, int dance, double seconds, const FigureTiming& timing = {});

class CharacterFigure : public platform::Component, public platform::Drawable {
 public:
  FigureLook look;
  // The point in the character's frame where the ball leaves the hand.
  platform::Vec3 handTarget{1.0f, 0.8f, 0.5f};
  // The shadow is cast only while the character is over the track, which
  // runs along z with its top at y = 0 and this half width in world units.
  float trackHalfWidth = 2.5f;
  // Feet this high (world units) over the track leave no shadow.
  float shadowFadeHeight = 3.0f;
  // A death throws the figure off the track's side into the water: over
  // deathFallSeconds (the game hides the character then) it is drawn moved
  // deathFallSide along x and down to the water's surface at waterY, on top
  // of the game's own backward jump (world units).
  float deathFallSide = -4.8f;
  float waterY = -4.5f;
  float deathFallSeconds = 0.4f;

  // The pose of the object's Animator now (stand when it has none).
  FigurePose CurrentPose() const;
  void AddTo(platform::RenderList& list) const override;
};

}  // namespace content
