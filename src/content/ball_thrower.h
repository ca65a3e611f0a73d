#pragma once
// The ending's throw: when the character's throw animation lets go of a ball
// (Animator::OnThrowRelease), a ball of the scene's small set leaves the hand
// on a ballistic arc to a point of the score tower's face. There it smashes
// into the level (each level is a trigger volume, so the contact comes from
// the overlap) and bounces back off the tower: it drops, straight down in x,
// into the multiplier slot that stands at the tower's foot below that point.
// A ball is a trigger, so each level and slot sees it once.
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

// Launch velocity (m/s) from `from` that reaches `to` under gravity `g`
// (m/s^2, downward, typically 9.81) at the top of its arc when `to` is higher,
// so the ball meets the tower on a flat path; the flight lasts at least
// `minSeconds` (a level at hand height is reached on a short hop).
platform::Vec3 LaunchVelocity(const platform::Vec3& from, const platform::Vec3& to, float g = 9.81f,
                              float minSeconds = 0.55f);

class BallThrower : public platform::Component {
 public:
  // One aim per throw, used in turn: the point inside the tower's face where
  // the ball turns back (world units); its x is the x of the slot it drops into.
  struct Aim {
    platform::Vec3 through;
  };
  struct Ball {
    platform::SceneObject* object = nullptr;
    platform::Rigidbody* body = nullptr;
    // Set at the throw: where this ball turns back, and whether it has.
    float turnZ = 0;
    bool turned = false;
  };

  platform::Animator* animator = nullptr;
  platform::SceneObject* hand = nullptr;
  // The balls; their number is the most that can be in flight at once.
  std::vector<Ball> balls;
  std::vector<Aim> aims;
  // A flying ball below this height (world y) has passed every level and
  // slot: it is caught and parked at the hand.
  float parkBelowY = -1.0f;
  // Speed (m/s) at which a ball bounces back off the tower: quick enough to
  // leave the level's volume before it falls into the level below.
  float bounceBack = 3.0f;

  void OnCreate() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  // Launches a parked ball along the next aim; false (and nothing thrown)
  // when every ball is in flight.
  bool Throw();
  int Throws() const { return throws_; }
  int BallsInFlight() const;

 private:
  void Park(Ball& ball);
  // From the walk line until the stage reset rebinds the animator.
  bool InEndingWalk() const;
  int throws_ = 0;
};

}  // namespace content
