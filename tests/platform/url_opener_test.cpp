/*
 * One table of addresses is put to three judges, the recording opener, a CMake script run as a
 * child process and IsOpenableWebAddress, and all must agree with the table. Other tests cover the
 * trace of the headless opener and what the SDL opener passes on to the system. Each test builds
 * its own World, which owns the opener handed to AddService, while trace and log sinks stay with
 * the test and are attached by pointer.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/sdl/sdl_url_opener.h"
#include "platform/url_opener.h"
#include "platform/world.h"

// POSIX leaves this to the program to declare. It is passed to posix_spawn so that the child gets
// this process's environment.
extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;

// Addresses and whether the opener opens them.
const std::pair<const char*, bool> kAddresses[] = {
    {"https://example.invalid/instagram", true},
    {"http://example.invalid", true},
    {"HTTPS://example.invalid/store/apps/details?id=com.example.game&hl=en#top", true},
    {"https://user@example.invalid:8443/a%20b", true},
    {"file:///etc/passwd", false},
    {"mailto:someone@example.invalid", false},
    {"javascript:alert(1)", false},
    {"market://details?id=com.example.game", false},
    {"", false},
    {"https://", false},
    {"https://:80/path", false},
    {"example.invalid/page", false},
    {"https://example.invalid/$(touch pwned)", false},
    {"https://example.invalid/`id`", false},
    {"https://example.invalid/a;rm -rf x", false},
    {"https://example.invalid/a|b", false},
    {"https://example.invalid/'quoted'", false},
    {"https://example.invalid/a b", false},
    {"https://example.invalid/\nsecond-line", false},
    {"https://example.invalid/caf\xC3\xA9", false},
    {"https://example.invalid/a{b}^c", false},
    {"https://user@", false},
    {"https://user@:8443/x", false},
    {"http://a@b@example.invalid/p?q=1", true},
};

// The table holds 5 openable and 19 refused addresses, so the run must end with 5 trace events in
// table order and 19 log lines.
TEST(UrlOpener, OpensOnlyWebAddressesAndTracesThem) {
  const auto& cases = kAddresses;
  World world;
  RecordingTrace trace;
  CapturedLog log;
  world.GetTrace().AddSink(&trace);
  world.GetLog().AddSink(&log);
  auto& opener = world.AddService(std::make_unique<RecordingUrlOpener>(world));

  std::vector<std::string> expectedOpened;
  int refused = 0;
  for (const auto& [url, openable] : cases) {
    EXPECT_EQ(opener.Open(url), openable) << url;
    if (openable) {
      expectedOpened.push_back(url);
    } else {
      ++refused;
    }
  }
  EXPECT_EQ(opener.Opened(), expectedOpened);
  const auto urls = trace.OfKind("url");
  ASSERT_EQ(urls.size(), expectedOpened.size());
  for (size_t i = 0; i < urls.size(); ++i) EXPECT_EQ(urls[i]["url"], expectedOpened[i]);
  // Both counts are needed: the first finds a message for each refusal, the second shows that
  // opened addresses log nothing.
  EXPECT_EQ(log.Count("URL opener: refused"), refused);
  EXPECT_EQ(static_cast<int>(log.lines.size()), refused);
  // One refused address contains a raw newline, which must not break its message into two lines.
  for (const std::string& line : log.lines) EXPECT_EQ(line.find('\n'), std::string::npos);
  // The sinks are declared after the world and so die before it. Detaching them leaves the world
  // no dangling pointers.
  world.GetLog().RemoveSink(&log);
  world.GetTrace().RemoveSink(&trace);
}

// Store links and social pages are build settings, checked when the build
// is configured: the check refuses exactly what the opener would refuse.
TEST(UrlOpener, TheBuildSettingsCheckRefusesWhatTheOpenerRefuses) {
  const std::string script = BURSTRUN_SOURCE_DIR "/cmake/check_web_address.cmake";
  for (const auto& [url, openable] : kAddresses) {
    // The address travels inside a single argv element and no shell takes part, so spaces, quotes
    // and $( ) reach the script unchanged.
    const std::string define = std::string("-DADDRESS=") + url;
    // CMake wants -D definitions ahead of -P. The array only borrows its strings, so define and
    // script must outlive the spawn call, and the null pointer ends the list.
    char* argv[] = {const_cast<char*>(BURSTRUN_CMAKE_COMMAND), const_cast<char*>(define.c_str()),
                    const_cast<char*>("-P"), const_cast<char*>(script.c_str()), nullptr};
    // Only the child's output is silenced; this process keeps its own stdout and stderr.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &quiet, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    // The exit code can be read only after a normal exit, hence the WIFEXITED check before
    // WEXITSTATUS.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) == 0, openable) << url;
    EXPECT_EQ(IsOpenableWebAddress(url), openable) << url;
  }
}

// Open still answers true for a web address. No frame has run, so f, t and rt are zero in the
// expected line, and the refused address shows up as a log event.
TEST(UrlOpener, HeadlessOpenerOnlyTraces) {
  World world;
  RecordingTrace trace;
  world.GetTrace().AddSink(&trace);
  auto& opener = world.AddService(std::make_unique<NullUrlOpener>(world));
  EXPECT_TRUE(opener.Open("https://example.invalid/youtube"));
  EXPECT_FALSE(opener.Open("file:///tmp"));
  ASSERT_EQ(trace.Lines().size(), 2u);
  EXPECT_EQ(trace.Lines()[0], R"({"f":0,"t":0.0,"rt":0.0,"ev":"url","url":"https://example.invalid/youtube"})");
  EXPECT_EQ(trace.Events()[1]["ev"], "log");
  world.GetTrace().RemoveSink(&trace);
}

// Puts a fake xdg-open first on PATH that appends its arguments to a file, so
// the test sees what the system would have been asked to open.
class FakeSystemOpener {
 public:
  // The process id in the directory name keeps test processes that run at the same time apart.
  FakeSystemOpener() {
    dir_ = fs::temp_directory_path() / ("burstrun_url_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    calls_ = dir_ / "calls";
    const fs::path script = dir_ / "xdg-open";
    // Each call becomes one line, the argument count and then the first argument. The temporary
    // stream closes at the end of the statement, so the script is complete before anyone runs it.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << calls_.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    // The value is copied into a string before setenv, which may invalidate the pointer from
    // getenv.
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    setenv("PATH", (dir_.string() + ":" + savedPath_).c_str(), 1);
  }
  ~FakeSystemOpener() {
    setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(dir_);
  }
  // Every call so far, waiting up to a few seconds for at least `count`.
  std::string Calls(size_t count) const {
    std::string text;
    // 500 rounds of 10 ms make about five seconds. A file that does not exist yet reads as empty
    // text, and counting newlines keeps a half-written last line from ending the wait.
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(calls_);
      std::stringstream s;
      s << in.rdbuf();
      text = s.str();
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
  }
  fs::path Dir() const { return dir_; }

 private:
  fs::path dir_;
  fs::path calls_;
  std::string savedPath_;
};

TEST(SdlUrlOpener, HandsOnlyWebAddressesToTheSystemAsOneArgument) {
  FakeSystemOpener system;
  World world;
  auto& opener = world.AddService(std::make_unique<SdlUrlOpener>(world));
  // If a shell ever expanded this address, a file named pwned would appear in the fake opener's
  // directory.
  const std::string shellUrl = "https://example.invalid/$(touch " + (system.Dir() / "pwned").string() + ")";
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  EXPECT_FALSE(opener.Open(shellUrl));
  EXPECT_TRUE(opener.Open("https://example.invalid/store?id=com.example.game&hl=en"));

  // The leading 1 proves that the address, & included, arrived as a single argument.
  EXPECT_EQ(system.Calls(1), "1|https://example.invalid/store?id=com.example.game&hl=en\n");
  EXPECT_FALSE(fs::exists(system.Dir() / "pwned"));
}

}  // namespace
}  // namespace platform
