#pragma once
// The game scene's preparation, in steps spread over the splash's frames: the
// pattern templates first, then the pool's 700 copies made ahead (held out of
// the running splash) with the sound clips one a step beside them, so that the
// switch only has to switch them on.
//
// Step sizes are counts, never a time budget, so a headless run does the same
// work in the same frames on every machine. The copies are spread over a
// quarter of the frames the 3 s fade lasts at the target frame rate: small
// slices at 60 fps (16 copies a frame over 44 frames), and the preparation is
// over well before the fade ends even when frames come four times slower than
// the target. At the slowest rates the fade still lasts nine frames (the
// clock caps a frame's game time at 1/3 s), and the preparation takes four.
#include <cstddef>
#include <memory>

#include "content/game_scene.h"

namespace platform {
class World;
}

namespace content {

struct PatternSet;

class GameScenePreparation {
 public:
  // Steps in all, at most (the templates' and clips' step, then the
  // copies') at `targetFps`.
  static int StepsAt(int targetFps);

  // `templates` is filled by the first step; the game scene's builder reads
  // it, and takes the clips of `sounds` from the world's audio.
  GameScenePreparation(std::shared_ptr<const PatternSet> set, std::shared_ptr<PatternTemplates> templates,
                       GameSceneSounds sounds, int targetFps);

  // One step; true once the templates and every copy are made.
  bool Step(platform::World& world);

 private:
  std::shared_ptr<const PatternSet> set_;
  std::shared_ptr<PatternTemplates> templates_;
  GameSceneSounds sounds_;
  int copiesPerStep_;
  bool templatesMade_ = false;
  int copiesMade_ = 0;
  size_t clipsPreloaded_ = 0;
};

}  // namespace content
