// Which seed a launch plays: the window game draws a new one from the clock
// unless --seed is given, and its recording names the seed drawn; headless
// runs and screenshots keep the fixed default, so they repeat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_test.h"

namespace {

using testing_support::ReadAll;

class LaunchSeed : public testing_support::WindowProgramTest {
 protected:
  // Launches for five frames with --record and returns the recording's head
  // line "# seed N" as N, and its replay line in `replay`.
  std::string SeedOf(std::vector<std::string> args, std::string* replay = nullptr) {
    const std::string rec = (dir_ / ("rec" + std::to_string(++launches_) + ".txt")).string();
    args.insert(args.end(), {"--prefs", (dir_ / "p.db").string(), "--frames", "5", "--record", rec});
    EXPECT_EQ(Run(args), 0) << Stderr();
    const std::string text = ReadAll(rec);
    const size_t at = text.find("# seed ");
    if (at == std::string::npos) return "";
    if (replay != nullptr) {
      const size_t line = text.find("# replay: ");
      *replay = line == std::string::npos ? "" : text.substr(line, text.find('\n', line) - line);
    }
    return text.substr(at + 7, text.find('\n', at) - at - 7);
  }
  int launches_ = 0;
};

TEST_F(LaunchSeed, TheWindowGameDrawsANewSeedEachLaunch) {
  std::string replay;
  const std::string first = SeedOf({}, &replay);
  const std::string second = SeedOf({});
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, "1");
  EXPECT_NE(first, second);
  EXPECT_NE(replay.find("--seed " + first + " "), std::string::npos) << replay;
}

TEST_F(LaunchSeed, GivenSeedsAndRepeatableRunsKeepTheirSeed) {
  EXPECT_EQ(SeedOf({"--seed", "7"}), "7");
  EXPECT_EQ(SeedOf({"--headless"}), "1");
  EXPECT_EQ(SeedOf({"--headless", "--seed", "18446744073709551615"}), "18446744073709551615");
  EXPECT_EQ(SeedOf({"--screenshot", (dir_ / "s.png").string(), "--exit-after"}), "1");
}

}  // namespace
