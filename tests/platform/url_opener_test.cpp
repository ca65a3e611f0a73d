#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/desktop/sdl_url_opener.h"
#include "platform/url_opener.h"
#include "platform/world.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(UrlOpener, OpensOnlyWebAddressesAndTracesThem) {
  const std::pair<const char*, bool> cases[] = {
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
  };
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
  EXPECT_EQ(log.Count("URL opener: refused"), refused);
  EXPECT_EQ(static_cast<int>(log.lines.size()), refused);
  for (const std::string& line : log.lines) EXPECT_EQ(line.find('\n'), std::string::npos);
  world.GetLog().RemoveSink(&log);
  world.GetTrace().RemoveSink(&trace);
}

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
  FakeSystemOpener() {
    dir_ = fs::temp_directory_path() / ("burstrun_url_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    calls_ = dir_ / "calls";
    const fs::path script = dir_ / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << calls_.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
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
  const std::string shellUrl = "https://example.invalid/$(touch " + (system.Dir() / "pwned").string() + ")";
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  EXPECT_FALSE(opener.Open(shellUrl));
  EXPECT_TRUE(opener.Open("https://example.invalid/store?id=com.example.game&hl=en"));

  EXPECT_EQ(system.Calls(1), "1|https://example.invalid/store?id=com.example.game&hl=en\n");
  EXPECT_FALSE(fs::exists(system.Dir() / "pwned"));
}

}  // namespace
}  // namespace platform
