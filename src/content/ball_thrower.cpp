#include "content/ball_thrower.h"

#include <algorithm>
#include <cmath>

#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/scene_object.h"

namespace content {

using platform::Vec3;

Vec3 LaunchVelocity(const Vec3& from, const Vec3& to, float g, float minSeconds) {
  const Vec3 d = to - from;
  // Rising by d.y to the top of the arc takes sqrt(2 d.y / g).
  const float flight = std::max(minSeconds, std::sqrt(2.0f * std::max(d.y, 0.0f) / g));
  return Vec3(d.x / flight, d.y / flight + 0.5f * g * flight, d.z / flight);
}

void BallThrower::OnCreate() {
  animator->OnThrowRelease([this] { Throw(); });
  // A tap is a throw only while a ball is left for it.
  animator->SetThrowGate(
      [this] { return animator->ThrowsOwed() < static_cast<int>(balls.size()) - BallsInFlight(); });
  for (Ball& ball : balls) Park(ball);
}

int BallThrower::BallsInFlight() const {
  int n = 0;
  for (const Ball& ball : balls) n += ball.object->ActiveSelf() ? 1 : 0;
  return n;
}

bool BallThrower::Throw() {
  for (Ball& ball : balls) {
    if (ball.object->ActiveSelf()) continue;
    const Vec3 from = hand->Position();
    const Aim& aim = aims.at(static_cast<size_t>(throws_) % aims.size());
    ++throws_;
    ball.turnZ = aim.through.z;
    ball.turned = false;
    ball.object->SetPosition(from);
    ball.object->SetActive(true);
    ball.body->SetAngularVelocity(Vec3(0, 0, 0));
    ball.body->SetVelocity(LaunchVelocity(from, aim.through));
    return true;
  }
  return false;
}

void BallThrower::Park(Ball& ball) {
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
  // Before the step's simulation and contacts: a ball parked here meets
  // nothing more, and a ball that turns here has already been inside the
  // level's volume at the end of the step before, so the level saw it.
  const bool walking = InEndingWalk();
  for (Ball& ball : balls) {
    if (!ball.object->ActiveSelf()) continue;
    const Vec3 p = ball.object->Position();
    if (!walking || p.y < parkBelowY) {
      Park(ball);
    } else if (!ball.turned && p.z >= ball.turnZ) {
      ball.turned = true;
      const Vec3 v = ball.body->Velocity();
      ball.body->SetVelocity(Vec3(0, std::min(v.y, 0.0f), -bounceBack));
    }
  }
}

}  // namespace content
