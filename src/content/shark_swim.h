#pragma once
// The sharks circling where the character fell: a visual-only component on
// the sharks' parent that swims each child shark round the parent and now and
// then snaps (a quick rise with the nose up and the jaw dropping).
//
// Each child keeps the distance from the parent and the depth it was placed
// at; only the children's local placement (and that of a grandchild named
// "Jaw", if any) is written, so the game is free to move and show the parent.
// A shark faces along its own +z, its fins up along +y.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {
class SceneObject;
}

namespace content {

class SharkSwim : public platform::Component {
 public:
  // Radians per second round the parent, the first shark's; the others vary
  // from it (one swims the other way) so they do not move as a block.
  float turnRate = 1.1f;
  float snapEverySeconds = 2.4f;
  float snapSeconds = 0.45f;
  float snapRise = 0.8f;        // units up at the top of a snap
  float snapPitchDegrees = 25;  // nose up
  float jawDegrees = 35;        // jaw drop

  void OnCreate() override;
  void OnFrame() override;
  // Places the sharks for `seconds` of swimming; OnFrame does this on game time.
  void Pose(double seconds);

 private:
  struct Shark {
    platform::SceneObject* body;
    platform::SceneObject* jaw;  // may be null
    float radius;
    float depth;
    float angle;  // at time 0, radians about y from +x towards +z
    float rate;
    float snapPhase;  // seconds
  };
  std::vector<Shark> sharks_;
  double time_ = 0;
};

}  // namespace content
