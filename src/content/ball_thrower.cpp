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
  // A tap is a throw only while a ball is left for it.
  animator->SetThrowGate(
      [this] { return animator->ThrowsOwed() < static_cast<int>(balls.size()) - BallsInFlight(); });
  for (const Ball& ball : balls) Park(ball);
}

int BallThrower::BallsInFlight() const {
  int n = 0;
  for (const Ball& ball : balls) n += ball.object->ActiveSelf() ? 1 : 0;
  return n;
}

bool BallThrower::Throw() {
  for (const Ball& ball : balls) {
    if (ball.object->ActiveSelf()) continue;
    const Vec3 from = hand->Position();
    const Aim& aim = aims.at(static_cast<size_t>(throws_) % aims.size());
    ++throws_;
    ball.object->SetPosition(from);
    ball.object->SetActive(true);
    ball.body->SetAngularVelocity(Vec3(0, 0, 0));
    ball.body->SetVelocity(LaunchVelocity(from, aim.through, aim.landing));
    return true;
  }
  return false;
}

void BallThrower::Park(const Ball& ball) {
  ball.object->SetActive(false);
  ball.object->SetPosition(hand->Position());
}

bool BallThrower::InEndingWalk() const { return animator->GetBool("isWalk"); }

void BallThrower::OnFrame() {
  for (const Ball& ball : balls) {
    if (!ball.object->ActiveSelf()) ball.object->SetPosition(hand->Position());
  }
}

void BallThrower::OnPhysicsStep() {
  // Before the step's simulation and contacts: a ball parked here meets nothing more.
  const bool walking = InEndingWalk();
  for (const Ball& ball : balls) {
    if (ball.object->ActiveSelf() && (!walking || ball.object->Position().y < parkBelowY)) Park(ball);
  }
}

}  // namespace content
