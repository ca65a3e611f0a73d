#include <gtest/gtest.h>

#include "platform/math.h"

namespace platform {
namespace {

// Angles are read back in [0, 360); compare modulo a turn.
void ExpectAngleNear(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  EXPECT_LT(std::min(d, 360.0f - d), 1e-3f) << a << " vs " << b;
}

TEST(Euler, AppliesZThenXThenY) {
  // A point on +x turned 90 about z lands on +y; then 90 about x takes +y to +z;
  // then 90 about y takes +z to +x.
  const Quat q = QuatFromEuler(Vec3(90, 90, 90));
  const Vec3 p = q * Vec3(1, 0, 0);
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 0, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
}

TEST(Euler, RoundTripsThroughQuaternions) {
  const Vec3 cases[] = {{10, 20, 30}, {0, 0, -2.6490066f}, {345, 0, 0}, {-15, 0, 0}, {80, 170, -60}, {0, 0, 359.5f}};
  for (const Vec3& e : cases) {
    const Vec3 back = EulerFromQuat(QuatFromEuler(e));
    const Quat q1 = QuatFromEuler(e), q2 = QuatFromEuler(back);
    EXPECT_NEAR(std::fabs(glm::dot(q1, q2)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    if (std::fabs(e.x) < 89) {
      ExpectAngleNear(back.x, e.x);
      ExpectAngleNear(back.y, e.y);
      ExpectAngleNear(back.z, e.z);
    }
  }
}

TEST(Euler, GimbalLockStillRoundTrips) {
  const Quat q = QuatFromEuler(Vec3(90, 30, 40));
  const Quat back = QuatFromEuler(EulerFromQuat(q));
  EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace platform
