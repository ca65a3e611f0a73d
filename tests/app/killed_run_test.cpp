// A run killed with SIGKILL keeps in its store every write its trace shows:
// three kills at different points of play against one store file (the full
// hundred are scripts/kill-test).
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sqlite/sqlite_preferences.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/trace.h"
#include "support/program_test.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;
using Values = std::map<std::string, int>;

class KilledRun : public testing_support::ProgramTest {
 protected:
  // Stage 1's course cleared by holding through it (the golden trace's
  // timing after the 3 s splash), then holds and lifts until it dies.
  std::string PlayScript() const {
    std::string text = "3.517 down\n6.6 up\n6.717 down\n6.817 up\n7.183 down\n7.283 up\n10.183 down\n11.683 up\n";
    char line[64];
    for (double t = 12.5; t < 58; t += 3.5) {
      std::snprintf(line, sizeof line, "%.2f down\n%.2f up\n%.2f tap 0 -400\n", t, t + 2.5, t + 2.9);
      text += line;
    }
    return text;
  }

  std::vector<std::string> Args(const fs::path& prefs, const fs::path& trace) const {
    return {"--headless", "--now",   "2026-06-01T12:00:00", "--seconds",    "60",
            "--script",   script_.string(), "--prefs", prefs.string(), "--trace", trace.string()};
  }

  static void CopyStore(const fs::path& from, const fs::path& to) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
      fs::remove(to.string() + suffix);
      if (fs::exists(from.string() + suffix)) fs::copy_file(from.string() + suffix, to.string() + suffix);
    }
  }

  // The trace's whole lines; a line the kill cut short was never written.
  static std::vector<std::string> WholeLines(const fs::path& trace) {
    std::vector<std::string> lines;
    const std::string text = ReadAll(trace);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }

  // Applies a "pref" line that writes stage or score; true when it did.
  static bool Apply(const std::string& line, Values& values) {
    if (line.find("\"ev\":\"pref\"") == std::string::npos) return false;
    const nlohmann::json e = nlohmann::json::parse(line);
    const std::string key = e.value("key", "");
    if (key != "stage" && key != "score") return false;
    if (e["op"] == "set") values[key] = e["value"].get<int>();
    if (e["op"] == "delete") values.erase(key);
    return true;
  }

  static Values Stored(const fs::path& prefs) {
    platform::Time time;
    platform::Trace trace(time);
    platform::Log log(trace);
    Values values;
    for (const auto& [key, value] : platform::OpenPreferenceFile(prefs.string(), log)->LoadAll()) {
      if ((key == "stage" || key == "score") && std::holds_alternative<int>(value)) values[key] = std::get<int>(value);
    }
    return values;
  }

  fs::path script_;
};

TEST_F(KilledRun, TheStoreHoldsWhatTheTraceLastShowsWritten) {
  script_ = File("play.txt", PlayScript());
  const fs::path store = dir_ / "store.db", before = dir_ / "before.db";
  // Kill once the trace shows the stage cleared, then early and late in a
  // run's scoring; each run goes on from what the one before stored.
  const struct {
    const char* what;
    const char* line;
    int count;
  } kills[] = {{"after the stage write", "\"key\":\"stage\"", 1},
               {"after the first score", "\"key\":\"score\"", 1},
               {"well into scoring", "\"key\":\"score\"", 12}};
  Values expected;
  for (const auto& when : kills) {
    SCOPED_TRACE(when.what);
    CopyStore(store, before);
    const fs::path trace = dir_ / "run.jsonl";
    fs::remove(trace);
    const pid_t pid = Start(Args(store, trace));
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    auto count = [&] {
      int n = 0;
      for (size_t at = 0; (at = ReadAll(trace).find(when.line, at)) != std::string::npos; ++at) ++n;
      return n;
    };
    while (count() < when.count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_EQ(Wait(pid), -1) << "the run ended before it was killed";

    const std::vector<std::string> lines = WholeLines(trace);
    for (const std::string& line : lines) Apply(line, expected);
    const Values stored = Stored(store);
    if (stored != expected) {
      // The store commits before the trace line goes out: a kill between the
      // two leaves it exactly one write ahead. The same run unkilled from the
      // same store shows which write that was.
      CopyStore(before, dir_ / "again.db");
      ASSERT_EQ(Run(Args(dir_ / "again.db", dir_ / "again.jsonl")), 0) << Stderr();
      const std::vector<std::string> full = WholeLines(dir_ / "again.jsonl");
      ASSERT_GE(full.size(), lines.size());
      ASSERT_TRUE(std::equal(lines.begin(), lines.end(), full.begin())) << "the run did not repeat";
      for (size_t i = lines.size(); i < full.size() && !Apply(full[i], expected); ++i) {
      }
    }
    EXPECT_EQ(stored, expected);
    expected = stored;
  }
  EXPECT_EQ(expected.count("stage"), 1u);
}

}  // namespace
