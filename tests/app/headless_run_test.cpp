// The real program, started as a subprocess: repeatable headless runs with a
// script, and its refusals (bad script, unknown option) with exit code 2.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/program_test.h"
#include "support/time_zone.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

class HeadlessRun : public testing_support::ProgramTest {};

std::vector<std::string> InputLines(const std::string& trace) {
  std::vector<std::string> lines;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"ev\":\"input\"") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

TEST_F(HeadlessRun, SameSeedAndScriptGiveTheSameTraceByteForByte) {
  const fs::path script = File("moves.txt",
                               "# press the centre, hold, lift, then tap low on the canvas\n"
                               "0.5 down\n"
                               "1.5 up   # one second held\n"
                               "2 tap 0 -400\n");
  std::vector<std::string> args{"--headless", "--seed",   "7",       "--now",  "2026-03-01T12:00:00",
                                "--seconds",  "3",        "--script", script.string(), "--size", "720x1280"};
  std::vector<std::string> first = args, second = args;
  const std::string traceA = (dir_ / "a.jsonl").string(), traceB = (dir_ / "b.jsonl").string();
  first.insert(first.end(), {"--trace", traceA});
  second.insert(second.end(), {"--trace", traceB});
  ASSERT_EQ(Run(first), 0) << Stderr();
  ASSERT_EQ(Run(second), 0) << Stderr();

  const std::string a = ReadAll(traceA), b = ReadAll(traceB);
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the two traces differ";

  // Pointer lines at the frames that reach 0.5, 1.5 and 2 s, the tap's lift
  // one frame (1/60 s) later, and the closing quit.
  const std::vector<std::string> input = InputLines(a);
  ASSERT_EQ(input.size(), 5u) << a;
  EXPECT_NE(input[0].find("\"f\":30,"), std::string::npos) << input[0];
  EXPECT_NE(input[0].find("\"rt\":0.5,\"ev\":\"input\",\"op\":\"down\",\"id\":0,\"x\":0.0,\"y\":0.0}"), std::string::npos)
      << input[0];
  EXPECT_NE(input[1].find("\"rt\":1.5,\"ev\":\"input\",\"op\":\"up\""), std::string::npos) << input[1];
  EXPECT_NE(input[2].find("\"rt\":2.0,\"ev\":\"input\",\"op\":\"down\",\"id\":0,\"x\":0.0,\"y\":-400.0}"), std::string::npos)
      << input[2];
  EXPECT_NE(input[3].find("\"f\":121,"), std::string::npos) << input[3];
  EXPECT_NE(input[3].find("\"op\":\"up\""), std::string::npos) << input[3];
  EXPECT_NE(input[4].find("\"op\":\"quit\""), std::string::npos) << input[4];
}

TEST_F(HeadlessRun, ScriptedQuitEndsTheRunAfterTheQuitCallIns) {
  const fs::path script = File("quit.txt", "0.2 down\n0.4 pause\n0.5 resume\n0.6 focus-lost\n0.7 focus\n1 quit\n");
  const std::string trace = (dir_ / "t.jsonl").string();
  ASSERT_EQ(Run({"--headless", "--seconds", "10", "--script", script.string(), "--trace", trace}), 0) << Stderr();
  const std::vector<std::string> input = InputLines(ReadAll(trace));
  const char* expected[] = {"\"op\":\"down\"", "\"op\":\"pause\"", "\"op\":\"resume\"",
                            "\"op\":\"up\"",   "\"op\":\"focus-lost\"", "\"op\":\"focus\"", "\"op\":\"quit\""};
  ASSERT_EQ(input.size(), std::size(expected)) << ReadAll(trace);
  for (size_t i = 0; i < input.size(); ++i) EXPECT_NE(input[i].find(expected[i]), std::string::npos) << input[i];
  // The world let go of the held finger on focus-lost, in that same frame.
  EXPECT_NE(input[3].find("\"rt\":0.6"), std::string::npos) << input[3];
  // Quit at 1 s: the run stops there rather than at 10 s.
  EXPECT_NE(Stdout().find("burstrun: 60 frames"), std::string::npos) << Stdout();
}

TEST_F(HeadlessRun, RefusesBadInputWithExitCodeTwo) {
  const fs::path bad = File("bad.txt", "0 down\n\n# fine so far\n1 jump\n");
  const fs::path good = File("good.txt", "0 down\n");
  const fs::path trace = dir_ / "never.jsonl";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      // Before anything runs: not even the trace file is made.
      {{"--headless", "--script", bad.string(), "--trace", trace.string()},
       bad.string() + ": line 4: unknown command \"jump\""},
      // Before the pattern data is read.
      {{"--headless", "--script", bad.string(), "--assets", (dir_ / "nowhere").string()}, "line 4: unknown command"},
      {{"--headless", "--no-such-option"}, "--no-such-option"},
      // Two players for one finger.
      {{"--headless", "--bot", "--script", good.string()}, "--bot and --script cannot play together"},
      {{"--headless", "--size", "720by1280"}, "--size"},
      {{"--headless", "--screenshot", (dir_ / "shot.png").string(), "--at", "1"}, "need the window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_NE(Stderr().find(c.message), std::string::npos) << Stderr();
  }
  EXPECT_FALSE(fs::exists(trace));

  // A path that holds a line break still gives one line, the break escaped.
  const fs::path broken = File("bad\nname.txt", "0 jump\n");
  EXPECT_EQ(Run({"--headless", "--script", broken.string()}), 2);
  const std::string shown = (dir_ / "bad").string() + "\\nname.txt";
  EXPECT_EQ(Stderr(), "burstrun: " + shown + ": line 1: unknown command \"jump\"\n");
}

TEST_F(HeadlessRun, RefusesRunLengthsThatNeverEndAndImpossibleDatesInOneLine) {
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--seconds", "-1"}, "--seconds wants a number of seconds above 0 and at most 1e9, not \"-1\""},
      {{"--seconds", "0"}, "--seconds wants a number of seconds above 0 and at most 1e9, not \"0\""},
      {{"--seconds", "nan"}, "--seconds wants a number of seconds above 0 and at most 1e9, not \"nan\""},
      {{"--seconds", "inf"}, "--seconds wants a number of seconds above 0 and at most 1e9, not \"inf\""},
      {{"--seconds", "1e308"}, "--seconds wants a number of seconds above 0 and at most 1e9, not \"1e308\""},
      {{"--seconds", "2s"}, "--seconds wants a number of seconds above 0 and at most 1e9, not \"2s\""},
      {{"--frames", "-1"}, "--frames wants a whole number of frames from 1 to 9223372036854775807, not \"-1\""},
      {{"--frames", "0"}, "--frames wants a whole number of frames from 1 to 9223372036854775807, not \"0\""},
      {{"--frames", "99999999999999999999"},
       "--frames wants a whole number of frames from 1 to 9223372036854775807, not \"99999999999999999999\""},
      {{"--now", "2025-02-29T12:00:00"}, "--now \"2025-02-29T12:00:00\" is refused: month 02 of 2025 has 28 days"},
      {{"--now", "2026-02-31T12:00:00"}, "--now \"2026-02-31T12:00:00\" is refused: month 02 of 2026 has 28 days"},
      {{"--now", "2026-04-31T00:00:00"}, "--now \"2026-04-31T00:00:00\" is refused: month 04 of 2026 has 30 days"},
      {{"--now", "T-1:00:00"}, "--now \"T-1:00:00\" is refused: the form is YYYY-MM-DDTHH:MM:SS"},
      {{"--now", "2026-03-01T-1:00:00"}, "--now \"2026-03-01T-1:00:00\" is refused: the form is YYYY-MM-DDTHH:MM:SS"},
      {{"--now", "1969-12-31T23:59:59"}, "--now \"1969-12-31T23:59:59\" is refused: the year must be 1970 to 9999"},
      {{"--now", "10000-01-01T00:00:00"}, "--now \"10000-01-01T00:00:00\" is refused: the form is YYYY-MM-DDTHH:MM:SS"},
      {{"--now", "2026-13-01T00:00:00"}, "--now \"2026-13-01T00:00:00\" is refused: there is no month 13"},
      {{"--now", "2026-03-01T24:00:00"}, "--now \"2026-03-01T24:00:00\" is refused: there is no hour 24"},
      {{"--now", "2026-03-01T12:60:00"}, "--now \"2026-03-01T12:60:00\" is refused: there is no minute 60"},
      {{"--now", "2026-03-01T12:00:60"}, "--now \"2026-03-01T12:00:60\" is refused: there is no second 60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<std::string> args{"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args), 2);
    EXPECT_EQ(Stderr(), "burstrun: " + c.line + "\n");
  }
  // The edges that do exist are taken.
  for (const char* now : {"2024-02-29T23:59:59", "1970-01-02T00:00:00", "9999-12-31T23:59:59"}) {
    EXPECT_EQ(Run({"--headless", "--frames", "1", "--now", now}), 0) << now << ": " << Stderr();
  }
}

TEST_F(HeadlessRun, AnUnwritableTraceFileIsAnErrorNotASilentLoss) {
  EXPECT_EQ(Run({"--headless", "--seconds", "5", "--trace", "/dev/full"}), 2);
  EXPECT_NE(Stderr().find("burstrun: cannot write the trace file /dev/full (No space left on device); the run was "
                          "stopped there\n"),
            std::string::npos)
      << Stderr();
  // Stopped at once rather than after the five seconds asked for.
  EXPECT_NE(Stdout().find("still on the splash"), std::string::npos) << Stdout();
}

TEST_F(HeadlessRun, ASecondCopyOnAStoreARunningCopyHoldsRefusesToStart) {
  const std::string trace = (dir_ / "first.jsonl").string();
  const std::string prefs = (dir_ / "prefs.db").string();
  const pid_t first = Start({"--headless", "--trace", trace, "--prefs", prefs});
  ASSERT_GT(first, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ReadAll(trace).find("\"ev\":\"scene\"") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Start() points stdout and stderr at the same files: the second copy's lines replace the first's.
  EXPECT_EQ(Run({"--headless", "--frames", "10", "--prefs", prefs}), 2);
  EXPECT_EQ(Stderr(), "burstrun: the preference store " + prefs +
                          " is in use by another running copy of the game (process " + std::to_string(first) +
                          "); close that copy first\n");
  ASSERT_EQ(kill(first, SIGKILL), 0);
  Wait(first);
  // Killed outright, it locks nobody out.
  EXPECT_EQ(Run({"--headless", "--frames", "10", "--prefs", prefs}), 0) << Stderr();
}

TEST_F(HeadlessRun, AFileSizeLimitFailsStoreWritesInsteadOfKillingTheGame) {
  const std::string prefs = (dir_ / "prefs.db").string();
  // ulimit -f for the program alone: set around the start, which it inherits.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit lower = saved;
  lower.rlim_cur = 48 * 1024;
  setrlimit(RLIMIT_FSIZE, &lower);
  const pid_t pid = Start({"--headless", "--bot", "--seconds", "60", "--now", "2026-03-01T12:00:00", "--prefs", prefs});
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(Wait(pid), 0) << Stderr();
  EXPECT_NE(Stderr().find("preferences: cannot write " + prefs +
                          " (disk I/O error); the changes are kept in memory and saved once it takes writes again"),
            std::string::npos)
      << Stderr();
  // The limit never lifts in this run, so the end says plainly what never reached the file.
  EXPECT_NE(Stderr().find("preferences: cannot write " + prefs + " (disk I/O error) at quit; "), std::string::npos)
      << Stderr();
  EXPECT_NE(Stderr().find(" changes of this run are lost\n"), std::string::npos) << Stderr();
  EXPECT_NE(Stdout().find(" frames, stage "), std::string::npos) << Stdout();
}

// --now is a local time in the zone the program runs in, and the report's day
// and the retention day read it so: the store (from a recording's head) holds
// the UTC date of the last report and the install stamp.
TEST_F(HeadlessRun, NowIsLocalTimeForTheReportDayAndTheRetentionDay) {
  using testing_support::UtcSeconds;
  const struct {
    const char* zone;
    const char* now;
    const char* lastReport;
    double installDayUtc;  // the stamp: local midnight of the install day
    bool posts;
    int retention;
  } cases[] = {
      {"Asia/Tokyo", "2026-03-02T08:00:00", "03/01/2026", UtcSeconds(2026, 2, 28, 15, 0, 0), false, 1},  // 23:00 UTC
      {"Asia/Tokyo", "2026-03-02T09:00:00", "03/01/2026", UtcSeconds(2026, 2, 28, 15, 0, 0), true, 1},
      // Summer time since 2026-03-29: 00:30 on 04-01 is 22:30 UTC on 03-31.
      {"Europe/Berlin", "2026-04-01T00:30:00", "03/31/2026", UtcSeconds(2026, 3, 19, 23, 0, 0), false, 12},
      // Daylight time since 2026-03-08 02:00: UTC midnight is at 17:00.
      {"America/Los_Angeles", "2026-03-08T16:30:00", "03/08/2026", UtcSeconds(2026, 3, 1, 8, 0, 0), false, 7},
      {"America/Los_Angeles", "2026-03-08T17:00:00", "03/08/2026", UtcSeconds(2026, 3, 1, 8, 0, 0), true, 7},
      {"Pacific/Kiritimati", "2026-03-02T13:59:00", "03/01/2026", UtcSeconds(2026, 2, 28, 10, 0, 0), false, 1},
      {"Pacific/Pago_Pago", "2026-03-01T13:30:00", "03/01/2026", UtcSeconds(2026, 3, 1, 11, 0, 0), true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.now);
    testing_support::InTimeZone tz(c.zone);  // the program inherits it
    const fs::path store = File("store.txt", std::string("# burstrun input recording\n") +
                                                 R"(# pref {"key":"PREF_LAST_ACCESS_DATE","value":")" + c.lastReport +
                                                 "\"}\n" + R"(# pref {"key":"retentionStamp","value":")" +
                                                 testing_support::RetentionStampText(c.installDayUtc) + "\"}\n");
    const std::string trace = (dir_ / "t.jsonl").string();
    ASSERT_EQ(Run({"--headless", "--seconds", "3.1", "--now", c.now, "--prefs-from-record", store.string(), "--trace",
                   trace}),
              0)
        << Stderr();
    const std::string text = ReadAll(trace);
    const size_t post = text.find(R"("ev":"http","op":"post")");
    EXPECT_EQ(post != std::string::npos, c.posts);
    if (post != std::string::npos) {
      EXPECT_NE(text.find(R"(["access_type","access"])", post), std::string::npos) << text.substr(post, 400);
    }
    const size_t tried = text.find(R"("name":"try","value":1.0,"params":{"retention":)");
    ASSERT_NE(tried, std::string::npos) << "no stage was tried";
    EXPECT_EQ(std::stoi(text.substr(text.find(":{\"retention\":", tried) + 14)), c.retention);
  }
}

TEST_F(HeadlessRun, StopSignalDeliversAQuitAndExitsCleanly) {
  const std::string trace = (dir_ / "t.jsonl").string();
  const fs::path prefs = dir_ / "prefs.db";
  // No length: the run goes on until something ends it.
  const pid_t pid = Start({"--headless", "--trace", trace, "--prefs", prefs.string()});
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ReadAll(trace).find("\"ev\":\"scene\"") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(Wait(pid), 0) << Stderr();
  const std::vector<std::string> input = InputLines(ReadAll(trace));
  ASSERT_FALSE(input.empty());
  EXPECT_NE(input.back().find("\"op\":\"quit\""), std::string::npos) << input.back();
  EXPECT_NE(Stdout().find(" frames, stage "), std::string::npos) << Stdout();
  EXPECT_TRUE(fs::exists(prefs));
}

}  // namespace

namespace {

TEST_F(HeadlessRun, TheSplashHandsOverToTheGameWhenItsFadeEnds) {
  const std::string trace = (dir_ / "t.jsonl").string();
  ASSERT_EQ(Run({"--headless", "--seconds", "4", "--now", "2026-12-22T10:00:00", "--trace", trace}), 0) << Stderr();
  const std::string text = ReadAll(trace);
  // The report's start-up hook runs before any scene; the logo's 3 s fade
  // starts with the first frame, and the game scene replaces it as it ends.
  const size_t init = text.find("[TALLYBEAT] INIT");
  const size_t scene = text.find(R"("f":181,"t":3.016667,"rt":3.016667,"ev":"scene","name":"Game")");
  const size_t stage = text.find(R"("ev":"stage","op":"start","stage":1)");
  ASSERT_NE(init, std::string::npos);
  ASSERT_NE(scene, std::string::npos) << text;
  ASSERT_NE(stage, std::string::npos);
  EXPECT_LT(init, stage);
  // The game manager's creation (and its first stage) runs in the switch's frame.
  const size_t lineStart = text.rfind('\n', stage) + 1;
  EXPECT_EQ(text.compare(lineStart, 9, R"({"f":181,)"), 0) << text.substr(lineStart, 80);
}

}  // namespace
