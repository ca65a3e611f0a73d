#include "content/world_label.h"

#include <cmath>

#include "platform/camera_brain.h"
#include "platform/scene_object.h"
#include "platform/ui_canvas.h"

namespace content {

bool WorldToCanvas(const platform::Vec3& world, const platform::Vec3& eye, const platform::Quat& rotation,
                   float verticalFovDegrees, platform::Vec2 visible, platform::Vec2& out) {
  // In the camera's frame +z looks ahead, +y is up and +x is to the right of
  // the picture, as the renderer projects it.
  const platform::Vec3 local = glm::inverse(rotation) * (world - eye);
  if (local.z <= 1e-3f) return false;
  const float tanHalf = std::tan(verticalFovDegrees * 0.5f * 3.14159265f / 180.0f);
  const float aspect = visible.x / visible.y;
  const float x = local.x / (local.z * tanHalf * aspect);
  const float y = local.y / (local.z * tanHalf);
  out = platform::Vec2(x * visible.x * 0.5f, y * visible.y * 0.5f);
  return true;
}

void WorldLabel::OnFrame() {
  const platform::CameraPose& pose = brain->Pose();
  platform::Vec2 at;
  if (!WorldToCanvas(anchor->Position() + offset, pose.position, pose.rotation, pose.fieldOfView,
                     canvas->VisibleSize(), at)) {
    at = platform::Vec2(0, 100000);
  }
  Object().SetLocalPosition(platform::Vec3(at.x, at.y, 0));
}

}  // namespace content
