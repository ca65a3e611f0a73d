#pragma once
// Vector and rotation types of the engine layer, and the Euler convention.
//
// Euler angles are in degrees and applied about z first, then x, then y
// (extrinsic), so a rotation of (x, y, z) is Ry(y) * Rx(x) * Rz(z).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Straight RGBA, each 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
};

Quat QuatFromEuler(const Vec3& degrees);
// Returns angles in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
// Rotation of `degrees` about `axis` (need not be normalised).
Quat QuatFromAxisAngle(const Vec3& axis, float degrees);

}  // namespace platform
