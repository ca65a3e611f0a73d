// The golden trace: seed 1, a fixed script of presses and releases, played
// through stage 1 (run, fever, walk with two throws, dance, clear) and into
// stage 2, must give the stored trace line for line. Any change to what the
// game does, to the content or to the order of events shows up here.
//
// To record it again after an intended change:
//   BURSTRUN_UPDATE_GOLDEN=1 ./burstrun_tests --gtest_filter='GoldenTrace*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/time_zone.h"

namespace {

using testing_support::GameHarness;

const std::string kGoldenPath = std::string(BURSTRUN_SOURCE_DIR) + "/tests/game/golden/two_stages.jsonl";

struct ScriptLine {
  int frame;  // the frame whose input phase delivers it
  bool down;
};

// Hold from the start screen through the course and its fever, let go at the
// walk line, tap twice to throw, then run a little in stage 2 and stop.
constexpr ScriptLine kScript[] = {
    {30, true}, {215, false}, {222, true}, {228, false}, {250, true}, {256, false},
    {430, true}, {520, false}, {540, true}, {600, false},
};
constexpr int kLastFrame = 660;

std::vector<std::string> Play() {
  GameHarness h;
  for (const ScriptLine& line : kScript) {
    while (h.world.Clock().FrameCount() < line.frame - 1) h.Frames(1);
    if (line.down) {
      h.Press();
    } else {
      h.Lift();
    }
  }
  while (h.world.Clock().FrameCount() < kLastFrame) h.Frames(1);
  EXPECT_EQ(h.StageEvents("clear").size(), 1u) << "the script clears stage 1";
  const auto starts = h.StageEvents("start");
  EXPECT_EQ(starts.size(), 2u);
  if (starts.size() == 2) {
    EXPECT_EQ(starts[1]["stage"], 2);
  }
  return h.Trace().Lines();
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(GoldenTrace, TwoStagesPlayExactlyAsRecorded) {
  // Recorded in UTC: the retention stamp it stores is local midnight.
  testing_support::InTimeZone utc("UTC");
  const std::vector<std::string> lines = Play();
  const char* update = std::getenv("BURSTRUN_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream out(kGoldenPath, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    ASSERT_TRUE(out.good()) << "could not write " << kGoldenPath;
    GTEST_SKIP() << "recorded " << lines.size() << " lines to " << kGoldenPath;
  }
  const std::vector<std::string> golden = ReadLines(kGoldenPath);
  ASSERT_FALSE(golden.empty()) << "no golden trace at " << kGoldenPath;
  const size_t common = std::min(lines.size(), golden.size());
  for (size_t i = 0; i < common; ++i) {
    ASSERT_EQ(lines[i], golden[i]) << "first difference at line " << i + 1;
  }
  EXPECT_EQ(lines.size(), golden.size());
}

TEST(GoldenTrace, TheSameSeedAndScriptGiveTheSameTraceTwice) { EXPECT_EQ(Play(), Play()); }

}  // namespace
