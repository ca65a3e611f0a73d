// Cost of one preference write as the game makes it: Preferences::SetInt on
// the SQLite store, one committed transaction each. The score is written at
// every broken wall, so this runs many times a second during fever.
// Target: median at most 50 us.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/desktop/sqlite_preferences.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/time.h"
#include "platform/trace.h"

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

}  // namespace

BENCHMARK_MAIN();
