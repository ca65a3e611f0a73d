#pragma once
// The autopilot: plays the game through the touch surface like a player.
//
// Call BeforeFrame once before each world.RunFrame, as the app loop does with
// scripted input. It looks at what is on screen (the character's place, size
// and pace, the spinning patterns ahead with their blocks' places and tags,
// the fever gauge, the walk and the death) and queues at most one press or
// lift of its finger at the canvas centre. It never writes game state and
// draws no random numbers, so a seed and a store give the same game every run.
//
// How it runs a course: walls are taken in "chains", groups of walls too close
// together to stop between. Before a chain it asks whether, holding from now
// on, any deadly block would stand in the character's lane while the
// character overlaps that block's wall; if so it stops short of the chain and
// waits for the blocks to come round. In fever, deadly blocks burst like the
// others, so it only plans around the ones met after the gauge runs out.
#include <vector>

#include "platform/math.h"

namespace platform {
class World;
class SceneObject;
}  // namespace platform

namespace app {

class Autopilot {
 public:
  // The finger's pointer id: apart from the mouse's, so a demo in the window
  // cannot leave one of them held by the other's release.
  static constexpr int kPointerId = 5;

  void BeforeFrame(platform::World& world);
  bool Holding() const { return holding_; }

 private:
  // The spin of one pattern, seen from its angle one frame to the next.
  struct Spin {
    const platform::SceneObject* root = nullptr;
    float lastAngle = 0;        // degrees from straight up
    double degreesPerSecond = 0;  // of game time
    bool known = false;
  };

  struct WallAhead {
    float z = 0;
    bool safe = true;  // no deadly block in the lane while the character overlaps it
  };

  void Press(platform::World& world);
  void Lift(platform::World& world);
  void TrackSpins(platform::World& world, const std::vector<platform::SceneObject*>& patterns);
  // `hint` is where the root stood in the course's list at the last look: the
  // list rarely changes, so that is nearly always where its spin is.
  const Spin* SpinOf(const platform::SceneObject* root, size_t hint) const;
  bool WantRun(platform::World& world);

  bool holding_ = false;
  double liftedAt_ = -1;  // real seconds of the last lift
  std::vector<Spin> spins_, spinScratch_;
  std::vector<WallAhead> wallScratch_;
  // Stall watch: a held finger whose character stands still has met a deadly
  // block; lifting within its grace turns the death into a knock-back.
  float lastZ_ = 0;
  int stillFrames_ = 0;
  int restFrames_ = 0;  // frames to keep the finger up after such a lift
  int walkFrames_ = 0;
};

}  // namespace app
