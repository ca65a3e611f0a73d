#pragma once
// What a camera shows: where it stands, where it looks and how wide it sees.
// Virtual cameras compute one each frame; the brain blends them, adds the shake
// and hands the result to the renderer.
#include "platform/math.h"

namespace platform {

struct CameraPose {
  Vec3 position{0, 0, 0};
  // Looks along its local +z with +y up, like every scene object's Forward().
  Quat rotation{1, 0, 0, 0};
  // Vertical field of view in degrees; 60 is a typical phone framing.
  float fieldOfView = 60.0f;
};

// `t` in [0, 1]: position and field of view straight, rotation by the shorter arc.
CameraPose MixPoses(const CameraPose& from, const CameraPose& to, float t);

// Rotation whose +z points along `direction` with +y kept as near world up as
// possible; identity for a zero direction.
Quat LookRotation(const Vec3& direction);

}  // namespace platform
