#pragma once
// Keeps a UI element over a point of the 3D world, as the camera shows it:
// the multiplier slots' labels. The element's parent must sit at the canvas
// origin, unscaled, so its local position is a canvas point.
//
// Placed in the frame phase from the camera brain's view of the previous
// frame (the brain moves the camera later in the frame), which is one frame
// behind during a camera move: not visible at the ending's slow blends.
// A point behind the camera hides the element's drawing by moving it off the
// canvas, so nothing is drawn mirrored.
#include "platform/component.h"
#include "platform/math.h"

namespace platform {
class CameraBrain;
class Canvas;
class SceneObject;
}  // namespace platform

namespace content {

// Canvas point (units from the centre, y up) of a world point seen by a
// camera at `pose` on a canvas that shows `visible` canvas units; false when
// the point lies behind the camera.
bool WorldToCanvas(const platform::Vec3& world, const platform::Vec3& eye, const platform::Quat& rotation,
                   float verticalFovDegrees, platform::Vec2 visible, platform::Vec2& out);

class WorldLabel : public platform::Component {
 public:
  platform::SceneObject* anchor = nullptr;
  platform::Vec3 offset{0, 0, 0};  // world units from the anchor
  const platform::CameraBrain* brain = nullptr;
  const platform::Canvas* canvas = nullptr;

  void OnFrame() override;
};

}  // namespace content
