#include "platform/render_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace platform {
namespace {

// A device whose frame costs a fixed part plus a part that grows with the
// view's pixels (`fullMs` at full size), plus `stretchMs` for stretching a
// coarser view onto the screen.
struct Device {
  double fixedMs;
  double fullMs;
  double stretchMs = 0;
  double CostAt(float scale) const { return fixedMs + fullMs * scale * scale + (scale < 1 ? stretchMs : 0); }
};

// Runs `frames` frames on the device and returns the scale of each.
std::vector<float> Play(RenderScale& chooser, const Device& device, int frames, int shortSide = 1080) {
  std::vector<float> scales;
  for (int i = 0; i < frames; ++i) {
    chooser.AddFrame(device.CostAt(chooser.Scale()), shortSide);
    scales.push_back(chooser.Scale());
  }
  return scales;
}

// The sharpest step whose frames the device draws on time.
float SharpestOnTime(const Device& device, double lateMs, int shortSide, int minShortSide) {
  float best = 0;
  for (float step : RenderScale::kSteps) {
    if (step * static_cast<float>(shortSide) < static_cast<float>(minShortSide)) break;
    best = step;
    if (device.CostAt(step) <= lateMs) return step;
  }
  return best;  // none on time: the floor
}

TEST(RenderScale, SettlesOnTheSharpestViewTheDeviceDrawsOnTime) {
  struct Case {
    Device device;
    int shortSide;
  };
  const Case cases[] = {
      {{2, 10}, 1080},      // fast: full size
      {{4, 20}, 1080},      // 24 ms at full size
      {{7, 30, 2}, 1080},   // slow: well down the steps
      {{0, 200}, 1080},     // never on time: the floor
      {{0, 200}, 540},      // never on time on a small screen: a higher floor
  };
  for (const Case& c : cases) {
    RenderScale chooser;
    const std::vector<float> scales = Play(chooser, c.device, 20000, c.shortSide);
    const RenderScaleSettings settings;
    EXPECT_FLOAT_EQ(scales.back(), SharpestOnTime(c.device, settings.lateMs, c.shortSide, settings.minShortSide))
        << "device " << c.device.fixedMs << " + " << c.device.fullMs << " ms, short side " << c.shortSide;
  }
}

TEST(RenderScale, StepsDownWithinAFewFramesOfEachLateRun) {
  RenderScale chooser;
  const RenderScaleSettings settings;
  // Every frame late: one step per settle period plus the late frames that
  // tell, until the floor.
  const std::vector<float> scales = Play(chooser, {0, 400}, 200);
  const int perStep = settings.settleFrames + settings.lateAllowed + 1;
  EXPECT_LT(scales[perStep - 1], 1.0f);
  EXPECT_FLOAT_EQ(scales.back(), 0.4f);  // 432 pixels across; 0.33 would be 356, under the floor of 360
  EXPECT_EQ(chooser.Changes(), static_cast<int>(std::size(RenderScale::kSteps)) - 2);
}

TEST(RenderScale, RetriesASharperViewThatFailedLessAndLessOften) {
  RenderScale chooser;
  // 0.8 costs 16.1 ms (on time), 1 costs 25 (late).
  const std::vector<float> scales = Play(chooser, {0, 25}, 60000);
  std::vector<int> tries;  // frames at which full size was tried again
  for (size_t i = 1; i < scales.size(); ++i) {
    if (scales[i] > scales[i - 1]) tries.push_back(static_cast<int>(i));
  }
  ASSERT_GE(tries.size(), 4u);
  for (size_t i = 2; i < tries.size(); ++i) {
    EXPECT_GE(tries[i] - tries[i - 1], tries[i - 1] - tries[i - 2]) << "try " << i;
  }
  const RenderScaleSettings settings;
  EXPECT_GE(tries.back() - tries[tries.size() - 2], settings.mostTryAfter);
  EXPECT_FLOAT_EQ(scales.back(), 0.8f);
}

// Late at full size on a busy machine, where the cost is not in the view's
// pixels: a coarser view, paying for its stretch, is hardly faster, so the
// view goes back to full size and stays there nearly all the time.
TEST(RenderScale, KeepsFullSizeWhenACoarserViewIsNoFaster) {
  RenderScale chooser;
  const std::vector<float> scales = Play(chooser, {10, 8, 3}, 20000, 540);  // 18 ms; 18.1 at 0.8
  const auto full = std::count(scales.begin(), scales.end(), 1.0f);
  EXPECT_GT(full, 19000);
  EXPECT_FLOAT_EQ(scales.back(), 1.0f);
  EXPECT_LT(chooser.Changes(), 20);
}

// The same, judged fairly after an easy spell: the splash's quick frames
// before the costly game must not make full size look as fast as the
// coarse view, which here is a quarter faster.
TEST(RenderScale, AnEasySpellBeforeDoesNotHideWhatACoarserViewGains) {
  RenderScale chooser;
  Play(chooser, {2, 8}, 400, 540);
  const std::vector<float> scales = Play(chooser, {6, 32, 2}, 3000, 540);  // 38 ms; 28.5 at 0.8
  EXPECT_GT(std::count(scales.begin(), scales.end(), 0.8f), 2800);
}

TEST(RenderScale, ClimbsBackWhenFramesGetCheapAgain) {
  RenderScale chooser;
  Play(chooser, {0, 300}, 300);  // a slow spell
  ASSERT_LT(chooser.Scale(), 0.5f);
  const std::vector<float> scales = Play(chooser, {2, 8}, 6000);
  EXPECT_FLOAT_EQ(scales.back(), 1.0f);
}

TEST(RenderScale, AScreenShrunkUnderTheFloorRaisesTheView) {
  RenderScale chooser;
  Play(chooser, {0, 400}, 200, 1080);
  ASSERT_FLOAT_EQ(chooser.Scale(), 0.4f);
  chooser.AddFrame(400, 540);
  EXPECT_FLOAT_EQ(chooser.Scale(), 0.8f);  // 0.8 x 540 = 432 pixels; 0.64 would be 346
}

}  // namespace
}  // namespace platform
