#pragma once
// The game scene's preparation, in steps spread over the splash's frames: the
// pattern templates first, then the pool's 700 copies made ahead (held out of
// the running splash), so that the switch only has to switch them on.
//
// The step sizes are counts, never a time budget, so a headless run does the
// same work in the same frames on every machine. The preparation takes
// kSteps steps, one a frame from the frame the splash's loader starts it; the
// fade lasts at least nine frames at any frame rate (the clock caps a frame's
// game time at 1/3 s), so it is always over before the fade ends and the
// switch stays at the frame the fade ends in.
#include <memory>

namespace platform {
class World;
}

namespace content {

struct PatternSet;
struct PatternTemplates;

class GameScenePreparation {
 public:
  // The copies of each step after the first, the templates' step.
  static constexpr int kCopiesPerStep = 100;
  static constexpr int kSteps = 8;

  // `templates` is filled by the first step; the game scene's builder reads it.
  GameScenePreparation(std::shared_ptr<const PatternSet> set, std::shared_ptr<PatternTemplates> templates);

  // One step; true once the templates and every copy are made.
  bool Step(platform::World& world);

 private:
  std::shared_ptr<const PatternSet> set_;
  std::shared_ptr<PatternTemplates> templates_;
  bool templatesMade_ = false;
  int copiesMade_ = 0;
};

}  // namespace content
