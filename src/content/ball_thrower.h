#pragma once
// The ending's throw: when the character's throw animation lets go of the ball
// (Animator::OnThrowRelease), the one ball of the scene leaves the hand on a
// ballistic arc that crosses the score tower through one of its levels and
// comes down into one of the multiplier slots behind it. From there physics
// flies it; the ball is a trigger, so it passes through levels and slots and
// each of them sees it once. Between throws the ball is hidden and kept at the
// hand, so the ending camera (which follows the ball) frames the character.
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

  platform::Animator* animator = nullptr;
  platform::SceneObject* hand = nullptr;
  platform::SceneObject* ball = nullptr;
  platform::Rigidbody* ballBody = nullptr;
  std::vector<Aim> aims;
  // A flying ball below this height (world y) is caught and parked at the hand.
  float parkBelowY = -12.0f;

  void OnCreate() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  // Launches the ball along the next aim; a ball still in flight starts again
  // from the hand (it is hidden for an instant so its overlaps begin anew).
  void Throw();
  int Throws() const { return throws_; }

 private:
  void Park();
  int throws_ = 0;
};

}  // namespace content
