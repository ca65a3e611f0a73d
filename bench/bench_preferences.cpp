// Cost of one preference write as the game makes it: Preferences::SetInt on
// the SQLite store, one committed transaction each. The score is written at
// every broken wall, so this runs many times a second during fever.
// Target: median at most 50 us.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/autopilot.h"
#include "game/game_manager.h"
#include "platform/sqlite/sqlite_preferences.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/time.h"
#include "platform/trace.h"
#include "support/game_fixture.h"

namespace {

// A scratch folder under $TMPDIR (or /tmp), removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-prefs-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void BM_SetIntOnSqliteStore(benchmark::State& state) {
  ScratchFolder folder;
  platform::Time time;
  platform::Trace trace(time);
  platform::Log log(trace);
  platform::CapturedLog captured;
  log.AddSink(&captured);
  platform::Preferences prefs(log, trace);
  prefs.Open(platform::OpenPreferenceFile(folder.Path() + "/prefs.sqlite", log));
  if (!captured.lines.empty()) {
    state.SkipWithError(captured.lines[0].c_str());
    return;
  }
  // A few keys already stored, as in a played game.
  for (const char* key : {"stage", "stagetype", "keepscore", "clear", "vibration", "sound"}) prefs.SetInt(key, 1);
  int score = 0;
  for (auto _ : state) prefs.SetInt("score", ++score);
  if (!captured.lines.empty()) state.SkipWithError(captured.lines[0].c_str());
}
BENCHMARK(BM_SetIntOnSqliteStore)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// A minute of play by the autopilot from stage 10 (a score write at every burst
// wall, the stage at every clear) with the store free (0), or with its write
// lock taken by another connection once play is on and held to the end (1), as
// a backup tool or a stray sqlite3 shell would. Reports the longest frame, the
// frames over 1 ms, the store writes the game made, and the log lines saying
// writes are kept ("kept", one per spell). Target: a locked store adds no more
// than a couple of milliseconds to any frame.
void BM_PlayFramesWithTheStoreLocked(benchmark::State& state) {
  ScratchFolder folder;
  const std::string path = folder.Path() + "/prefs.sqlite";
  {
    platform::Time time;
    platform::Trace trace(time);
    platform::Log log(trace);
    platform::Preferences prefs(log, trace);
    prefs.Open(platform::OpenPreferenceFile(path, log));
    prefs.SetInt("stage", 10);
    prefs.SetInt("clear", 1);
  }
  benchsupport::Game game(10, 1, path);
  struct PrefWrites : platform::TraceSink {
    void Write(const nlohmann::ordered_json& event, const std::string&) override { count += event["ev"] == "pref"; }
    int count = 0;
  } writes;
  game.world.GetTrace().AddSink(&writes);
  platform::CapturedLog logged;
  game.world.GetLog().AddSink(&logged);
  sqlite3* holder = nullptr;
  sqlite3_open(path.c_str(), &holder);
  if (state.range(0) == 1 && sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot take the write lock");
  }
  app::Autopilot bot;
  double longestMs = 0;
  int slowFrames = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    bot.BeforeFrame(game.world);
    game.world.RunFrame(1.0 / 60);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    longestMs = std::max(longestMs, ms);
    slowFrames += ms > 1.0;
  }
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["frames_over_1ms"] = slowFrames;
  state.counters["writes"] = writes.count;
  state.counters["kept"] = logged.Count("preferences: cannot write");
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  game.world.GetLog().RemoveSink(&logged);
  game.world.GetTrace().RemoveSink(&writes);
}
BENCHMARK(BM_PlayFramesWithTheStoreLocked)->Arg(0)->Arg(1)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
