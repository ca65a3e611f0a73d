// The back key (the script's and the window's "Escape") quits at once, on
// the splash and in the game, through the quit call-ins: the score is
// stored and the program ends with code 0 long before its run length.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/sqlite/sqlite_preferences.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/trace.h"
#include "support/program_test.h"

namespace {

using testing_support::ReadAll;

// Headless runs ignore the window's environment.
class BackKey : public testing_support::WindowProgramTest {
 protected:
  std::string Store() const { return (dir_ / "p.db").string(); }
  int StoredScore() const {
    platform::Time time;
    platform::Trace trace(time);
    platform::Log log(trace);
    std::unique_ptr<platform::PreferenceStore> store = platform::OpenPreferenceFile(Store(), log);
    for (const auto& [key, value] : store->LoadAll()) {
      if (key == "score") return std::get<int>(value);
    }
    return -1;
  }
};

// The last lines of the trace: the key, the quit the game queued for the next
// frame, and the quit call-in's "score" write in that frame.
TEST_F(BackKey, QuitsHeadlessOnTheSplashAndInTheGame) {
  struct Case {
    const char* script;
    const char* frames;  // printed on exit
  };
  const Case cases[] = {
      {"1.0 key Escape\n", "burstrun: 61 frames, still on the splash"},
      {"3.5 down\n4.0 key Escape\n", "burstrun: 241 frames, stage 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string trace = (dir_ / "t.jsonl").string();
    const auto script = File("keys.txt", c.script);
    ASSERT_EQ(Run({"--headless", "--seed", "1", "--now", "2026-03-01T12:00:00", "--prefs", Store(), "--seconds", "10",
                   "--script", script.string(), "--trace", trace}),
              0)
        << Stderr();
    EXPECT_NE(Stdout().find(c.frames), std::string::npos) << Stdout();
    const std::string text = ReadAll(trace);
    const size_t key = text.find("\"op\":\"key\",\"key\":\"Escape\"");
    const size_t quit = text.find("\"op\":\"quit\"");
    ASSERT_NE(key, std::string::npos);
    ASSERT_NE(quit, std::string::npos);
    EXPECT_LT(key, quit);
  }
  // In the game the quit call-in stored the score the run had reached.
  const std::string text = ReadAll(dir_ / "t.jsonl");
  const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
  EXPECT_NE(last.find("\"f\":241,"), std::string::npos) << last;
  ASSERT_NE(last.find("\"key\":\"score\",\"value\":"), std::string::npos) << last;
  EXPECT_EQ(StoredScore(), std::stoi(last.substr(last.rfind(':') + 1))) << last;
}

TEST_F(BackKey, QuitsTheWindowGame) {
  const auto script = File("keys.txt", "3.5 key Escape\n");
  ASSERT_EQ(Run({"--seed", "1", "--prefs", Store(), "--seconds", "30", "--script", script.string()}), 0) << Stderr();
  // The window paces frames to the wall clock, so how many come before the
  // key depends on the machine's load; the full 30 s would be 1,800.
  std::istringstream out(Stdout());
  std::string word;
  long frames = -1;
  while (out >> word) {
    if (word == "burstrun:" && out >> frames) break;
  }
  EXPECT_GT(frames, 0) << Stdout();
  EXPECT_LT(frames, 1000) << Stdout();
  EXPECT_EQ(StoredScore(), 0);
}

}  // namespace
