/*
 * Checks a preference store kept in a JSON file by writing through one Session, opening another on
 * the same path and comparing values, log lines and files on disk. The fixture gives each test its
 * own temporary folder, with the store one level down in "data". Damaged files are planted with
 * WriteFile before a Session opens them, and AsideFiles finds where they were moved.
 */
#include "platform/node/json_file_preferences.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/time.h"
#include "platform/trace.h"

namespace {

namespace fs = std::filesystem;
using platform::PrefValue;

// Binary mode keeps every byte as it is, so contents can be compared exactly. A file that cannot
// be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the text is in the file before the
// next line runs. The folder must already exist.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The game's view of a store opened on `path`, with its log captured.
struct Session {
  // The sink is attached before the store is opened, because the messages most tests look for are
  // logged during opening.
  explicit Session(const std::string& path) {
    log.AddSink(&captured);
    prefs.Open(platform::OpenJsonPreferenceFile(path, log));
  }
  // Declaration order matters: trace is built from time, log from trace, and prefs from both log
  // and trace.
  platform::Time time;
  platform::Trace trace{time};
  platform::Log log{trace};
  platform::CapturedLog captured;
  platform::Preferences prefs{log, trace};
};

class JsonFilePreferencesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "json-prefs-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern then
    // holds the real folder name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The "data" folder is not made here. Tests that plant a file create it themselves; the first
    // test leaves that to the store.
    path_ = (dir_ / "data" / "prefs.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Needs the "data" folder to exist, since directory_iterator throws otherwise. Results come in
  // no particular order.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_ / "data"))
      if (entry.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) found.push_back(entry.path());
    return found;
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(JsonFilePreferencesTest, ValuesSurviveAReopenWithTheirTypes) {
  const std::string tricky = "it's \"quoted\"\nwith a newline, a tab\t and \xc3\xa9";
  {
    Session s(path_);
    EXPECT_TRUE(s.captured.lines.empty());
    s.prefs.SetInt("stage", 12);
    // The lowest 32-bit value, written as a subtraction because 2147483648 alone does not fit an
    // int.
    s.prefs.SetInt("low", -2147483647 - 1);
    s.prefs.SetString("name", tricky);
    s.prefs.SetString("digits", "42");
    s.prefs.SetInt("gone", 1);
    s.prefs.DeleteKey("gone");
  }
  Session again(path_);
  EXPECT_TRUE(again.captured.lines.empty());
  EXPECT_EQ(again.prefs.GetInt("stage"), 12);
  EXPECT_EQ(again.prefs.GetInt("low"), -2147483647 - 1);
  EXPECT_EQ(again.prefs.GetString("name"), tricky);
  // A text of digits stays a text: it is not read back as a number.
  EXPECT_EQ(again.prefs.GetString("digits"), "42");
  // A key holding the other type answers with the caller's default, as a missing key would.
  EXPECT_EQ(again.prefs.GetInt("digits", -1), -1);
  EXPECT_FALSE(again.prefs.HasKey("gone"));
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));

  again.prefs.DeleteAll();
  // Opened while the earlier session is still alive, so DeleteAll must have reached the file by
  // itself and not through a destructor.
  Session cleared(path_);
  EXPECT_TRUE(cleared.prefs.Values().empty());
}

TEST_F(JsonFilePreferencesTest, AFileThatIsNotAStoreIsMovedAsideAndReplaced) {
  // The texts are std::string with an explicit length for the first, whose zero bytes would cut a
  // plain C string short.
  const std::pair<const char*, std::string> cases[] = {
      {"random bytes", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
      {"truncated", "{\"stage\": 3, \"name\": \"ab"},
      {"an array", "[1, 2]"},
      {"a fraction", "{\"stage\": 1.5}"},
      {"past 32 bits", "{\"stage\": 2147483648}"},
      {"a nested value", "{\"stage\": {\"n\": 1}}"},
      {"a boolean", "{\"sound\": true}"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    // Starts each case with an empty folder, so the single set-aside file found below belongs to
    // this case.
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    WriteFile(path_, text);
    {
      Session s(path_);
      ASSERT_EQ(s.captured.lines.size(), 1u);
      EXPECT_EQ(s.captured.Count("preferences: " + path_ + " is not a preference store; moved it to"), 1)
          << s.captured.lines[0];
      const std::vector<fs::path> aside = AsideFiles();
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(ReadFile(aside[0]), text);
      // The truncated case contains a readable "stage": 3, yet the default comes back: nothing is
      // salvaged from a bad file.
      EXPECT_EQ(s.prefs.GetInt("stage", 1), 1);
      s.prefs.SetInt("stage", 2);
    }
    // A silent second opening shows that the write above left a valid store at the original path.
    Session again(path_);
    EXPECT_TRUE(again.captured.lines.empty());
    EXPECT_EQ(again.prefs.GetInt("stage", 1), 2);
  }
}

// Both bad files are kept, even when the second comes within the same second.
TEST_F(JsonFilePreferencesTest, ASecondBadFileIsKeptBesideTheFirst) {
  fs::create_directories(dir_ / "data");
  WriteFile(path_, "first");
  { Session s(path_); }
  WriteFile(path_, "second");
  { Session s(path_); }
  std::vector<std::string> kept;
  for (const fs::path& aside : AsideFiles()) kept.push_back(ReadFile(aside));
  // Directory order is unspecified, so the contents are sorted before comparing.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
}

TEST_F(JsonFilePreferencesTest, AnEmptyFileIsAnEmptyStore) {
  fs::create_directories(dir_ / "data");
  // A lone newline is not valid JSON, but it counts as empty: no log line and nothing moved aside.
  WriteFile(path_, "\n");
  Session s(path_);
  EXPECT_TRUE(s.captured.lines.empty());
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(s.prefs.Values().empty());
}

// A folder that is a file: every write fails, the game goes on from memory
// with one log line, and nothing is left behind.
TEST_F(JsonFilePreferencesTest, AnUnwritablePathKeepsTheRunsValuesInMemory) {
  fs::create_directories(dir_ / "data");
  WriteFile(dir_ / "data" / "file", "x");
  // A regular file stands where a folder is needed, so writing fails whatever rights the test runs
  // with.
  const std::string path = (dir_ / "data" / "file" / "prefs.json").string();
  Session s(path);
  s.prefs.SetInt("stage", 5);
  s.prefs.SetString("name", "a");
  EXPECT_EQ(s.prefs.GetInt("stage"), 5);
  EXPECT_EQ(s.captured.Count("preferences: cannot write " + path), 1);
  EXPECT_EQ(ReadFile(dir_ / "data" / "file"), "x");
}

}  // namespace
