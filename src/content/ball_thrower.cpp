#include "content/ball_thrower.h"

#include <cmath>

#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/scene_object.h"

namespace content {

using platform::Vec3;

Vec3 LaunchVelocity(const Vec3& from, const Vec3& through, const Vec3& landing, float g) {
  // Along the flight, z advances linearly; s is the share of the flight at
  // which the arc crosses `through`. The arc's height over the straight line
  // from `from` to `landing` at share s is g T^2 s (1 - s) / 2, which fixes T.
  const float run = landing.z - from.z;
  float flight = 1.0f;
  if (std::fabs(run) > 1e-3f) {
    const float s = (through.z - from.z) / run;
    const float rise = through.y - (from.y + s * (landing.y - from.y));
    if (s > 0 && s < 1 && rise > 0) flight = std::sqrt(2.0f * rise / (g * s * (1 - s)));
  }
  const Vec3 d = landing - from;
  return Vec3(d.x / flight, d.y / flight + 0.5f * g * flight, d.z / flight);
}

void BallThrower::OnCreate() {
  animator->OnThrowRelease([this] { Throw(); });
  Park();
}

void BallThrower::Throw() {
  const Vec3 from = hand->Position();
  const Aim& aim = aims.at(static_cast<size_t>(throws_) % aims.size());
  ++throws_;
  ball->SetActive(false);
  ball->SetPosition(from);
  ball->SetActive(true);
  ballBody->SetAngularVelocity(Vec3(0, 0, 0));
  ballBody->SetVelocity(LaunchVelocity(from, aim.through, aim.landing));
}

void BallThrower::Park() {
  ball->SetActive(false);
  ball->SetPosition(hand->Position());
}

void BallThrower::OnFrame() {
  if (!ball->ActiveSelf()) ball->SetPosition(hand->Position());
}

void BallThrower::OnPhysicsStep() {
  if (ball->ActiveSelf() && ball->Position().y < parkBelowY) Park();
}

}  // namespace content
