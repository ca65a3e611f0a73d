#pragma once
// The ending's throw: when the character's throw animation lets go of a ball
// (Animator::OnThrowRelease), a ball of the scene's small set leaves the hand
// on a ballistic arc that crosses the score tower through one of its levels
// and comes down into one of the multiplier slots behind it. From there
// physics flies it; a ball is a trigger, so it passes through levels and slots
// and each of them sees it once.
//
// Every tap throws a ball of its own, as long as one is left: the thrower is
// the animator's throw gate and refuses a tap when every ball is in flight or
// promised to a throw already asked for. A ball in flight is never taken back
// to the hand; it is parked (hidden at the hand) only once it has come down
// below the ending's floor, or when the ending walk is over (the stage has
// been reset), so no ball of one stage reaches the next one's tower.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {
class Animator;
class Rigidbody;
class SceneObject;
}  // namespace platform

namespace content {

// Launch velocity (m/s) from `from` that passes through `through` and lands at
// `landing` under gravity `g` (m/s^2, downward, typically 9.81), with `through`
// lying between the two along z. The flight time follows from requiring the
// arc to rise above the straight line by the needed amount at the crossing;
// when `through` lies on or below that line the ball flies a 1 s arc straight
// to `landing` instead.
platform::Vec3 LaunchVelocity(const platform::Vec3& from, const platform::Vec3& through,
                              const platform::Vec3& landing, float g = 9.81f);

class BallThrower : public platform::Component {
 public:
  // One aim per throw, used in turn: the point of the tower the arc crosses
  // and where it comes down (world units).
  struct Aim {
    platform::Vec3 through;
    platform::Vec3 landing;
  };
  struct Ball {
    platform::SceneObject* object = nullptr;
    platform::Rigidbody* body = nullptr;
  };

  platform::Animator* animator = nullptr;
  platform::SceneObject* hand = nullptr;
  // The balls; their number is the most that can be in flight at once.
  std::vector<Ball> balls;
  std::vector<Aim> aims;
  // A flying ball below this height (world y) has passed every level and
  // slot: it is caught and parked at the hand.
  float parkBelowY = -1.0f;

  void OnCreate() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  // Launches a parked ball along the next aim; false (and nothing thrown)
  // when every ball is in flight.
  bool Throw();
  int Throws() const { return throws_; }
  int BallsInFlight() const;

 private:
  void Park(const Ball& ball);
  // From the walk line until the stage reset rebinds the animator.
  bool InEndingWalk() const;
  int throws_ = 0;
};

}  // namespace content
