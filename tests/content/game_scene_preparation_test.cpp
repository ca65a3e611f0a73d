// The game scene prepared in steps over the splash's frames: over in time at
// every frame rate, and the game built from the copies made ahead is the
// game built at once.
#include "content/game_scene_preparation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/pattern_data.h"
#include "content/pattern_templates.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

std::shared_ptr<const content::PatternSet> Patterns() {
  static const auto set = [] {
    content::PatternSetLoadResult loaded = content::LoadPatternSet(std::string(BURSTRUN_SOURCE_DIR) + "/assets/patterns");
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    return std::make_shared<const content::PatternSet>(std::move(loaded.set));
  }();
  return set;
}

// Steps until done; -1 if it never ends.
int Prepare(content::GameScenePreparation& preparation, platform::World& world) {
  for (int step = 1; step <= 5000; ++step) {
    if (preparation.Step(world)) return step;
  }
  return -1;
}

TEST(GameScenePreparation, IsOverBeforeTheFadeEndsAtEveryFrameRate) {
  for (int fps : {1, 3, 4, 12, 60, 144, 1000}) {
    platform::World world;
    auto templates = std::make_shared<content::PatternTemplates>();
    content::GameScenePreparation preparation(Patterns(), templates, {}, fps);
    const int steps = Prepare(preparation, world);
    // The fade's frames: 3 s of frames, each at most 1/3 s of game time.
    const int fadeFrames = fps <= 3 ? 9 : 3 * fps;
    EXPECT_LE(steps, content::GameScenePreparation::StepsAt(fps)) << fps << " fps";
    EXPECT_GT(steps, 1) << fps << " fps";
    EXPECT_LE(steps, fadeFrames / 2) << fps << " fps";
    EXPECT_EQ(world.CopiesMadeAhead(), 700u) << fps << " fps";
    EXPECT_EQ(world.ObjectCount(), 0u) << fps << " fps";
    EXPECT_EQ(templates->templates.size(), 70u);
  }
}

// A run through stage 1 with presses and releases, from scene to frame 400.
std::vector<std::string> Play(GameHarness& h) {
  const int script[] = {30, 215, 222, 228, 250, 256};
  bool down = true;
  for (int frame : script) {
    while (h.world.Clock().FrameCount() < frame - 1) h.Frames(1);
    down ? h.Press() : h.Lift();
    down = !down;
  }
  while (h.world.Clock().FrameCount() < 400) h.Frames(1);
  return h.Trace().Lines();
}

TEST(GameScenePreparation, TheGameBuiltFromTheCopiesMadeAheadPlaysAsTheOneBuiltAtOnce) {
  // One game at a time: the game's singletons keep the first instance.
  size_t objects = 0;
  std::vector<std::string> expected;
  {
    GameHarness fresh;
    objects = fresh.world.ObjectCount();
    expected = Play(fresh);
  }

  auto templates = std::make_shared<content::PatternTemplates>();
  HarnessOptions options;
  options.build = false;
  options.patterns = templates;
  GameHarness ahead(options);
  content::GameScenePreparation preparation(
      Patterns(), templates, content::GameSceneSounds::In(std::string(BURSTRUN_SOURCE_DIR) + "/assets/sounds"), 60);
  ASSERT_GT(Prepare(preparation, ahead.world), 0);
  ahead.Build();
  // The pool took up every copy; nothing else was made.
  EXPECT_EQ(ahead.world.CopiesMadeAhead(), 0u);
  EXPECT_EQ(ahead.world.ObjectCount(), objects);
  const std::vector<std::string> played = Play(ahead);
  ASSERT_GT(expected.size(), 20u);
  EXPECT_EQ(played, expected);
}

}  // namespace
