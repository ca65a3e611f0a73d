#include "platform/math.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // fmod can hand back exactly 360 after the addition for tiny negatives.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}
}  // namespace

Quat QuatFromAxisAngle(const Vec3& axis, float degrees) {
  return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

Quat QuatFromEuler(const Vec3& d) {
  // Spins about the track axis are by far the most common: skip the other two turns.
  if (d.x == 0 && d.y == 0) return glm::angleAxis(d.z * kDegToRad, Vec3(0, 0, 1));
  const Quat qx = glm::angleAxis(d.x * kDegToRad, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(d.y * kDegToRad, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(d.z * kDegToRad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 EulerFromQuat(const Quat& qIn) {
  // R = Ry * Rx * Rz has row 1, column 2 equal to -sin(x); glm indexes m[column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  const float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999995f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the whole turn about the vertical into y.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return Vec3(Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg));
}

}  // namespace platform
