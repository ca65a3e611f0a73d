#include "platform/camera_pose.h"

#include <glm/gtc/quaternion.hpp>

namespace platform {

CameraPose MixPoses(const CameraPose& from, const CameraPose& to, float t) {
  CameraPose out;
  out.position = from.position + (to.position - from.position) * t;
  out.rotation = glm::normalize(glm::slerp(from.rotation, to.rotation, t));
  out.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * t;
  return out;
}

Quat LookRotation(const Vec3& direction) {
  const float length = glm::length(direction);
  if (length < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 forward = direction / length;
  // Looking straight up or down leaves world up undefined as a roll reference;
  // take +z then, so a top-down camera keeps the course running up the screen.
  Vec3 up(0, 1, 0);
  if (glm::length(glm::cross(forward, up)) < 1e-4f) up = Vec3(0, 0, 1);
  return glm::normalize(glm::quatLookAtLH(forward, up));
}

}  // namespace platform
