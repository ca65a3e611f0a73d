/*
 * Feeds FrameStats known samples and checks the percentiles it returns, with none, one and a
 * hundred of them.
 */
#include "platform/frame_stats.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FrameStats, NearestRankPercentiles) {
  FrameStats stats;
  EXPECT_EQ(stats.Median(), 0);
  // 1..100 ms in a shuffled order.
  for (int i = 0; i < 100; ++i) stats.Add(static_cast<double>((i * 37) % 100 + 1));
  struct Case {
    double fraction;
    double expected;
  };
  // With samples 1 to 100 the rank equals the value: 0.99 gives 99, while 0.0 and 0.001 both give
  // the smallest.
  for (const Case& c : {Case{0.5, 50}, Case{0.99, 99}, Case{1.0, 100}, Case{0.0, 1}, Case{0.001, 1}}) {
    EXPECT_EQ(stats.Percentile(c.fraction), c.expected) << c.fraction;
  }
  FrameStats one;
  one.Add(16.7);
  EXPECT_EQ(one.Percentile(0.99), 16.7);
}

}  // namespace
}  // namespace platform
