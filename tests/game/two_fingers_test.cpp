// A second finger on the touch surface, played on stage 1's real course: it
// starts no second gauge build-up (fever would come twice as fast, drain
// twice as fast and fire its cues twice), and lifting it while the first
// finger still holds does not stop the run.
#include <gtest/gtest.h>

#include <string>

#include "game/game_manager.h"
#include "player/player_control.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

HarnessOptions Stage1() {
  HarnessOptions o;
  o.prefs = {{"clear", 1}};
  return o;
}

const platform::Vec2 kBeside(100, 0);

struct FeverSpan {
  int64_t toFever = -1;   // frames from the first press to fever
  int64_t lasted = -1;    // frames of fever
  int cues = 0;           // fever sounds and success haptics
};

// Holds with finger 0 from the start screen; finger 1 joins after
// `secondAfter` frames (none when negative) while the gauge is still hidden.
FeverSpan PlayToFeverEnd(int secondAfter) {
  GameHarness h(Stage1());
  FeverSpan span;
  h.Frames(5);
  const int64_t pressed = h.world.Clock().FrameCount() + 1;
  h.Press();
  if (secondAfter >= 0) {
    h.Frames(secondAfter);
    EXPECT_FALSE(h.Pc().isGaze) << "the gauge is still hidden";
    h.Press(1, kBeside);
  }
  if (!h.RunUntil([&] { return h.Gm().isFever; }, 5)) return span;
  const int64_t began = h.world.Clock().FrameCount();
  span.toFever = began - pressed;
  if (!h.RunUntil([&] { return !h.Gm().isFever; }, 10)) return span;
  span.lasted = h.world.Clock().FrameCount() - began;
  for (const auto& e : h.Events("sound")) span.cues += e["clip"] == "fever";
  for (const auto& e : h.Events("haptic")) span.cues += e["kind"] == "success";
  return span;
}

TEST(TwoFingers, ASecondFingerStartsNoSecondGaugeBuildUp) {
  const FeverSpan one = PlayToFeverEnd(-1);
  ASSERT_GT(one.toFever, 0);
  ASSERT_GT(one.lasted, 0);
  EXPECT_EQ(one.cues, 2);
  for (int after : {1, 12, 25}) {
    SCOPED_TRACE("second finger " + std::to_string(after) + " frames after the first");
    const FeverSpan two = PlayToFeverEnd(after);
    EXPECT_EQ(two.toFever, one.toFever);
    EXPECT_EQ(two.lasted, one.lasted);
    EXPECT_EQ(two.cues, 2) << "one fever sound, one haptic";
  }
}

TEST(TwoFingers, OnlyTheLastFingerLiftedStopsTheRun) {
  GameHarness h(Stage1());
  h.Frames(5);
  h.Press();
  h.Frames(10);
  h.Press(1, kBeside);
  h.Frames(10);
  h.Lift(1, kBeside);
  const float z = h.Character().Position().z;
  h.Frames(10);
  EXPECT_TRUE(h.Pc().isRun) << "the first finger still holds";
  EXPECT_FALSE(h.Pc().isHandicap);
  EXPECT_GT(h.Character().Position().z, z);

  // The other order: the first finger lifts, the second runs on alone.
  h.Press(1, kBeside);
  h.Lift();
  h.Frames(5);
  EXPECT_TRUE(h.Pc().isRun);
  h.Lift(1, kBeside);
  EXPECT_FALSE(h.Pc().isRun);
  EXPECT_TRUE(h.Pc().isHandicap);
  const float stopped = h.Character().Position().z;
  h.Frames(10);
  EXPECT_EQ(h.Character().Position().z, stopped);
}

}  // namespace
