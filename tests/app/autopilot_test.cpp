// The autopilot clears every pattern: a course made of nine copies of one
// pattern (the longest course, stage 30) must reach the stage clear without a
// death. Copies stand 30 apart and all start their spin together, so the
// character meets the pattern at nine different phases of its turn. The
// fever gauge is kept from building up, so no deadly block is ever burst in
// fever: each one has to be waited for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "game/game_manager.h"
#include "player/player_control.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

constexpr double kFrame = 1.0 / 60;
// Real seconds for a nine-pattern course. The slowest pattern (walls in
// opposite phase, each waited for half a turn) takes about 130 s.
constexpr double kTimeLimit = 300;

// Plays with the autopilot, without fever, until the first clear or death,
// or until `maxSeconds` of real time have passed. Returns the frames in
// which the character went backwards: only a knock-back does that (a deadly
// block met, the finger lifted within its grace).
int PlayWithoutFever(GameHarness& h, app::Autopilot& bot, double maxSeconds) {
  const double until = h.world.Clock().RealTime() + maxSeconds;
  int backwards = 0;
  float lastZ = h.Character().Position().z;
  while (h.world.Clock().RealTime() < until && h.StageEvents("clear").empty() && h.StageEvents("death").empty()) {
    // The gauge shows (and then fills) only once this build-up passes 3.
    h.Pc().gazeActiveTime = 0;
    bot.BeforeFrame(h.world);
    h.world.RunFrame(kFrame);
    const float z = h.Character().Position().z;
    if (z < lastZ - 0.01f) ++backwards;
    lastZ = z;
  }
  return backwards;
}

struct PatternCase {
  int group;
  int pattern;
};

std::string CaseName(const testing::TestParamInfo<PatternCase>& info) {
  return "Pattern" + std::to_string(info.param.group) + "_0" + std::to_string(info.param.pattern);
}

std::vector<PatternCase> AllPatterns() {
  std::vector<PatternCase> cases;
  for (int g = 0; g < 7; ++g) {
    for (int p = 0; p < 10; ++p) cases.push_back({g, p});
  }
  return cases;
}

class EveryPattern : public testing::TestWithParam<PatternCase> {};

TEST_P(EveryPattern, TheAutopilotClearsACourseOfItWithoutDying) {
  HarnessOptions options;
  options.prefs = {{"stage", 30}, {"clear", 1}};
  GameHarness h(options);
  GameManager& gm = h.Gm();
  // Lay the course again, now from the one pattern, as a new try would.
  gm.forcedGroup = GetParam().group;
  gm.forcedPattern = GetParam().pattern;
  gm.Reset();
  ASSERT_EQ(gm.wallList.size(), 9u);
  h.Frames(2);

  app::Autopilot bot;
  // A knock-back is a blunder survived, not a pass: the autopilot must time
  // every wall.
  EXPECT_EQ(PlayWithoutFever(h, bot, kTimeLimit), 0) << "ran into a deadly block";
  EXPECT_TRUE(h.StageEvents("death").empty()) << "died at z " << h.Character().Position().z;
  EXPECT_EQ(h.StageEvents("clear").size(), 1u) << "no clear in time; the character stands at z "
                                                << h.Character().Position().z;
}

INSTANTIATE_TEST_SUITE_P(Autopilot, EveryPattern, testing::ValuesIn(AllPatterns()), CaseName);

// The autopilot keeps what it learnt of each pattern from one look to the
// next. A course laid again under it, shorter and so at other places along
// the track, from other patterns and with the character back at the start,
// must be judged afresh: the second course is cleared as cleanly as a first.
TEST(Autopilot, JudgesACourseLaidAgainUnderItAfresh) {
  HarnessOptions options;
  options.prefs = {{"stage", 30}, {"clear", 1}};
  GameHarness h(options);
  GameManager& gm = h.Gm();
  gm.forcedGroup = 1;
  gm.forcedPattern = 3;
  gm.Reset();
  h.Frames(2);

  app::Autopilot bot;
  EXPECT_EQ(PlayWithoutFever(h, bot, 8), 0);
  ASSERT_TRUE(h.StageEvents("clear").empty()) << "the first course should still be under way";
  const float firstAt = h.Character().Position().z;

  h.world.Prefs().SetInt("stage", 12);
  gm.forcedGroup = 4;  // long deadly arcs on a slow spin
  gm.forcedPattern = 0;
  gm.Reset();
  ASSERT_EQ(gm.wallList.size(), 6u);
  EXPECT_LT(h.Character().Position().z, firstAt);
  EXPECT_EQ(PlayWithoutFever(h, bot, kTimeLimit), 0) << "ran into a deadly block";
  EXPECT_TRUE(h.StageEvents("death").empty()) << "died at z " << h.Character().Position().z;
  EXPECT_EQ(h.StageEvents("clear").size(), 1u);
}

// Same seed, same store: the autopilot's presses, and with them the whole
// game, come out the same line for line, over several stages of play.
TEST(Autopilot, PlaysTheSameGameForTheSameSeed) {
  auto play = [] {
    HarnessOptions options;
    options.seed = 11;
    options.prefs = {{"stage", 6}, {"clear", 1}};
    GameHarness h(options);
    app::Autopilot bot;
    for (int i = 0; i < 60 * 40; ++i) {
      bot.BeforeFrame(h.world);
      h.world.RunFrame(kFrame);
    }
    EXPECT_GE(h.StageEvents("clear").size(), 2u) << "the run should get through a few stages";
    return h.Trace().Lines();
  };
  const std::vector<std::string> first = play();
  const std::vector<std::string> second = play();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i + 1;
}

// A held finger that meets a deadly block is lifted inside the grace: the
// character is knocked back instead of dying. To meet a block at all, the
// test keeps the autopilot's first press down itself, without asking it,
// until the character is stopped, and only then hands back.
TEST(Autopilot, LiftsInsideTheGraceWhenItRunsIntoADeadlyBlock) {
  HarnessOptions options;
  options.prefs = {{"stage", 30}, {"clear", 1}};
  GameHarness h(options);
  GameManager& gm = h.Gm();
  gm.forcedGroup = 4;  // long deadly arcs on a slow spin
  gm.forcedPattern = 0;
  gm.Reset();
  h.Frames(2);

  app::Autopilot bot;
  // The autopilot presses; then the test keeps its finger down until the
  // character stands still against a block, as a careless player would.
  bot.BeforeFrame(h.world);
  h.world.RunFrame(kFrame);
  ASSERT_TRUE(bot.Holding());
  float lastZ = h.Character().Position().z;
  bool stopped = false;
  for (int i = 0; i < 60 * 10 && !stopped; ++i) {
    h.world.RunFrame(kFrame);
    const float z = h.Character().Position().z;
    stopped = z == lastZ && !h.Pc().isRun;
    lastZ = z;
  }
  ASSERT_TRUE(stopped) << "the character never met a deadly block";
  const float stoppedAt = lastZ;
  float lowest = stoppedAt;
  for (int i = 0; i < 60; ++i) {
    bot.BeforeFrame(h.world);
    h.world.RunFrame(kFrame);
    lowest = std::min(lowest, h.Character().Position().z);
  }
  EXPECT_TRUE(h.StageEvents("death").empty());
  EXPECT_LT(lowest, stoppedAt - 1.0f) << "no knock-back";
}

}  // namespace
