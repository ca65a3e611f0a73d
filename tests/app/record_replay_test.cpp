// --record on the real program: a scripted run's recording, replayed headless
// with the settings its head names, gives the same trace byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_test.h"
#include "support/time_zone.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

class RecordReplay : public testing_support::ProgramTest {};

// The recording without its head (whose replay line names its own path).
std::string InputPart(const std::string& recording) {
  std::istringstream in(recording);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("#", 0) != 0) out += line + "\n";
  }
  return out;
}

TEST_F(RecordReplay, ReplayingARecordingGivesTheSameTrace) {
  const fs::path script = File("moves.txt",
                               "3.5 down\n"
                               "4.2 up\n"
                               "4.5 tap 0 -400\n"
                               "4.6 down 100 200 id 1\n"
                               "4.8 up id 1\n"
                               "5 pause\n"
                               "5.3 resume\n"
                               "5.5 down -50 0\n"
                               "6.1 key Space\n"
                               "6.2 up\n");
  const std::string store = (dir_ / "store.db").string();
  // A first run leaves keys in the store for the recorded run to start from.
  ASSERT_EQ(Run({"--headless", "--seconds", "5", "--script", script.string(), "--prefs", store}), 0) << Stderr();

  const std::string recording = (dir_ / "rec.txt").string(), traceA = (dir_ / "a.jsonl").string();
  ASSERT_EQ(Run({"--headless", "--seed", "9", "--now", "2026-03-01T12:00:00", "--seconds", "7", "--script",
                 script.string(), "--prefs", store, "--record", recording, "--trace", traceA}),
            0)
      << Stderr();
  const std::string recorded = ReadAll(recording);
  EXPECT_NE(recorded.find("# seed 9\n# now 2026-03-01T12:00:00\n# fps 60\n# size 1080x1920\n"), std::string::npos)
      << recorded;
  // The store as the first run left it, every key: its score among them.
  EXPECT_NE(recorded.find("# pref {\"key\":\"score\",\"value\":"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("# pref {\"key\":\"PREF_IDCU\",\"value\":\""), std::string::npos) << recorded;
  EXPECT_NE(recorded.find(" down 100 200 id 1\n"), std::string::npos) << recorded;

  // The replay runs on the very store the recorded run has since written to:
  // the recording's keys replace what it holds. It records itself too.
  const std::string traceB = (dir_ / "b.jsonl").string(), again = (dir_ / "again.txt").string();
  ASSERT_EQ(Run({"--headless", "--seed", "9", "--now", "2026-03-01T12:00:00", "--prefs", store,
                 "--prefs-from-record", recording, "--script", recording, "--trace", traceB, "--record", again}),
            0)
      << Stderr();
  const std::string a = ReadAll(traceA), b = ReadAll(traceB);
  ASSERT_NE(a.find("\"ev\":\"stage\""), std::string::npos) << a;
  EXPECT_TRUE(a == b) << "the replay's trace differs\n" << a << "\n----\n" << b;
  EXPECT_EQ(InputPart(ReadAll(again)), InputPart(recorded));
}

// The autopilot's presses are input like any other: its recorded run plays
// back through a script to the same game.
TEST_F(RecordReplay, ARecordedAutopilotRunReplaysToTheSameTrace) {
  const std::string recording = (dir_ / "bot.txt").string(), traceA = (dir_ / "a.jsonl").string();
  const std::string traceB = (dir_ / "b.jsonl").string();
  ASSERT_EQ(Run({"--headless", "--bot", "--seed", "4", "--now", "2026-03-01T12:00:00", "--seconds", "15", "--record",
                 recording, "--trace", traceA}),
            0)
      << Stderr();
  const std::string recorded = ReadAll(recording);
  EXPECT_NE(recorded.find(" down"), std::string::npos) << recorded;
  ASSERT_EQ(Run({"--headless", "--seed", "4", "--now", "2026-03-01T12:00:00", "--prefs-from-record", recording,
                 "--script", recording, "--trace", traceB}),
            0)
      << Stderr();
  const std::string a = ReadAll(traceA), b = ReadAll(traceB);
  ASSERT_NE(a.find("\"op\":\"clear\""), std::string::npos) << "the autopilot cleared no stage in 15 s";
  EXPECT_TRUE(a == b) << "the replay's trace differs";
}

// Without --now a recording notes the start in --now's form, the wall clock of
// the zone the run is in, and its replay line names that zone. Kiritimati is
// 14 hours from UTC, so a start noted in UTC would be off by most of a day.
TEST_F(RecordReplay, WithoutNowTheHeadNotesTheLocalStartInTheRunsZone) {
  testing_support::InTimeZone tz("Pacific/Kiritimati");
  using Clock = std::chrono::system_clock;
  const double before = std::floor(std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
  const std::string recording = (dir_ / "rec.txt").string();
  ASSERT_EQ(Run({"--headless", "--seconds", "1", "--record", recording}), 0) << Stderr();
  const double after = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  const std::string head = ReadAll(recording);
  const size_t now = head.find("# now ");
  ASSERT_NE(now, std::string::npos) << head;
  const double noted = testing_support::LocalSeconds(head.substr(now + 6, 19).c_str());
  EXPECT_GE(noted, before) << head;
  EXPECT_LE(noted, after) << head;
  EXPECT_NE(head.find("# tz Pacific/Kiritimati\n"), std::string::npos) << head;
  EXPECT_NE(head.find("# replay: TZ=Pacific/Kiritimati burstrun --headless"), std::string::npos) << head;
}

TEST_F(RecordReplay, RefusesARecordingItCannotUse) {
  const fs::path notRecording = File("moves.txt", "0.5 down\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--headless", "--prefs-from-record", notRecording.string()}, "not an input recording"},
      {{"--headless", "--prefs-from-record", (dir_ / "missing.txt").string()}, "cannot read the recording"},
      {{"--headless", "--record", (dir_ / "no" / "such" / "folder.txt").string()}, "cannot write the recording"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_NE(Stderr().find(c.message), std::string::npos) << Stderr();
  }
}

}  // namespace
