/*
 * Checks how script text becomes timed input events, how those events are handed out frame by
 * frame, and how a WIDTHxHEIGHT text is read. A script is parsed whole, giving either a list of
 * events or one error and no events. A ScriptPlayer takes that list and, given the end time of
 * each frame in rising order, returns the events that have come due. The parser tests look at the
 * list directly, while the player tests go through PlayFrames, which parses, plays at 60 fps and
 * keeps just the kinds.
 */
#include "app/input_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/screen_size.h"

namespace {

using platform::InputKind;

// A script of one line and the single event it must give. Where the line names no position or key,
// x and y are 0 and key is empty.
struct GoodLine {
  const char* text;
  double time;
  InputKind kind;
  float x, y;
  const char* key;
};

TEST(InputScript, ParsesEachCommand) {
  // Besides the commands, the cases cover how words and numbers are read: a leading plus, an
  // exponent (-3e1 is -30), tabs and spaces around words, a trailing comment, and the carriage
  // return left by a CRLF line end. Tap is absent because it gives two events.
  const GoodLine cases[] = {
      {"0 down", 0, InputKind::PointerDown, 0, 0, ""},
      {"0.25 down -120.5 300", 0.25, InputKind::PointerDown, -120.5f, 300, ""},
      {"1 down +2 -3e1", 1, InputKind::PointerDown, 2, -30, ""},
      {"  2\tup  ", 2, InputKind::PointerUp, 0, 0, ""},
      {"3 key Escape", 3, InputKind::Key, 0, 0, "Escape"},
      {"4 pause", 4, InputKind::Pause, 0, 0, ""},
      {"5 resume # back from the background", 5, InputKind::Resume, 0, 0, ""},
      {"6 focus-lost", 6, InputKind::FocusLost, 0, 0, ""},
      {"7 focus", 7, InputKind::FocusGained, 0, 0, ""},
      {"8 quit\r", 8, InputKind::Quit, 0, 0, ""},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.text);
    const app::InputScript script = app::ParseInputScript(c.text);
    ASSERT_TRUE(script.Ok()) << script.error;
    ASSERT_EQ(script.events.size(), 1u);
    const app::ScriptEvent& e = script.events[0];
    EXPECT_DOUBLE_EQ(e.time, c.time);
    EXPECT_EQ(e.line, 1);
    // The flag marks an event held back one frame, as a tap's lift is; a plain command never sets
    // it here.
    EXPECT_FALSE(e.nextFrame);
    EXPECT_EQ(e.event.kind, c.kind);
    EXPECT_EQ(e.event.pointerId, 0);
    EXPECT_FLOAT_EQ(e.event.position.x, c.x);
    EXPECT_FLOAT_EQ(e.event.position.y, c.y);
    EXPECT_EQ(e.event.key, c.key);
  }
}

// The fields are std::string rather than const char* because one case builds its script and its
// message by joining strings.
struct BadLine {
  std::string script;
  std::string error;
};

TEST(InputScript, NamesTheLineAndTheFault) {
  const BadLine cases[] = {
      {"0 jump", "line 1: unknown command \"jump\""},
      {"# warm up\n\n0 down\n1 DOWN", "line 4: unknown command \"DOWN\""},
      {"x down", "line 1: bad number \"x\" for the time"},
      {"1.5s down", "line 1: bad number \"1.5s\" for the time"},
      {"nan down", "line 1: bad number \"nan\" for the time"},
      {"-1 down", "line 1: time -1 is negative"},
      {"2 down\n1 up", "line 2: time 1 goes back before the previous line's"},
      {"3", "line 1: missing command after the time"},
      {"0 down 5", "line 1: down wants both X and Y: missing coordinates"},
      {"0 tap", "line 1: tap wants both X and Y: missing coordinates"},
      {"0 tap 1", "line 1: tap wants both X and Y: missing coordinates"},
      {"0 tap 1 y", "line 1: bad number \"y\" for Y"},
      {"0 down 1,5 2", "line 1: bad number \"1,5\" for X"},
      {"0 down 1e39 2", "line 1: bad number \"1e39\" for X"},
      {"0 tap 0 -1e300", "line 1: bad number \"-1e300\" for Y"},
      {"0 down 1 2 3", "line 1: unexpected \"3\" after down"},
      {"0 up 1 2 3", "line 1: unexpected \"3\" after up"},
      {"0 down id", "line 1: id wants a pointer number"},
      {"0 down 1 2 id -1", "line 1: bad pointer id \"-1\""},
      {"0 tap 1 2 id x", "line 1: bad pointer id \"x\""},
      {"0 tap id 2", "line 1: tap wants both X and Y: missing coordinates"},
      {"0 quit now", "line 1: unexpected \"now\" after quit"},
      {"0 key", "line 1: key wants a key name"},
      // Quoted words are escaped and cut: the fault stays one readable line.
      {"0 \x1b[31mjump", "line 1: unknown command \"\\x1b[31mjump\""},
      {"0 down 1\v2 3", "line 1: bad number \"1\\x0b2\" for X"},
      {"0 " + std::string(300, 'j'), "line 1: unknown command \"" + std::string(60, 'j') + "...(+240 bytes)\""},
      // A byte-order mark is skipped at the start only.
      {"\xef\xbb\xbf" "0 jump", "line 1: unknown command \"jump\""},
      {"0 down\n\xef\xbb\xbf" "1 up", "line 2: bad number \"\\ufeff1\" for the time"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.script);
    const app::InputScript script = app::ParseInputScript(c.script);
    EXPECT_FALSE(script.Ok());
    EXPECT_EQ(script.error, c.error);
    // Nothing parsed before the fault is kept: in "2 down\n1 up" the press is a good line, yet the
    // list is empty.
    EXPECT_TRUE(script.events.empty());
  }
}

TEST(InputScript, KeepsOrderLinesAndLastPressForTheLift) {
  const app::InputScript script = app::ParseInputScript(
      "# press, hold, lift\n"
      "0.5 down 10 -20\n"
      "\n"
      "0.5 key Space   # same time is fine\n"
      "1.0 up\n"
      "2.0 tap 30 40\n");
  ASSERT_TRUE(script.Ok()) << script.error;
  // Four command lines give five events, since the tap gives two; the comment and the blank line
  // give none.
  ASSERT_EQ(script.events.size(), 5u);
  EXPECT_EQ(script.events[0].line, 2);
  // The blank third line is counted, so a line number matches what an editor shows.
  EXPECT_EQ(script.events[1].line, 4);
  EXPECT_EQ(script.events[2].event.kind, InputKind::PointerUp);
  EXPECT_FLOAT_EQ(script.events[2].event.position.x, 10);
  EXPECT_FLOAT_EQ(script.events[2].event.position.y, -20);
  EXPECT_DOUBLE_EQ(script.events[2].event.time, 1.0);
  // A tap is a press and a lift held back one frame, both from line 6.
  EXPECT_EQ(script.events[3].event.kind, InputKind::PointerDown);
  EXPECT_FALSE(script.events[3].nextFrame);
  EXPECT_EQ(script.events[4].event.kind, InputKind::PointerUp);
  EXPECT_TRUE(script.events[4].nextFrame);
  EXPECT_EQ(script.events[4].line, 6);
  EXPECT_FLOAT_EQ(script.events[4].event.position.x, 30);
}

TEST(InputScript, PointerIdsKeepTheirOwnLastPress) {
  // "up id 1" lifts at -5, -6, where pointer 1 went down. "up 7 8" names no pointer and so means
  // pointer 0, and its own coordinates win over the press at 10, 20. Both halves of the tap carry
  // id 3.
  const app::InputScript script = app::ParseInputScript(
      "0 down 10 20\n"
      "0 down -5 -6 id 1\n"
      "1 up id 1\n"
      "1 up 7 8\n"
      "2 tap 1 2 id 3\n");
  ASSERT_TRUE(script.Ok()) << script.error;
  ASSERT_EQ(script.events.size(), 6u);
  const struct {
    InputKind kind;
    int id;
    float x, y;
  } expected[] = {{InputKind::PointerDown, 0, 10, 20}, {InputKind::PointerDown, 1, -5, -6},
                  {InputKind::PointerUp, 1, -5, -6},   {InputKind::PointerUp, 0, 7, 8},
                  {InputKind::PointerDown, 3, 1, 2},   {InputKind::PointerUp, 3, 1, 2}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const platform::InputEvent& e = script.events[i].event;
    EXPECT_EQ(e.kind, expected[i].kind);
    EXPECT_EQ(e.pointerId, expected[i].id);
    EXPECT_FLOAT_EQ(e.position.x, expected[i].x);
    EXPECT_FLOAT_EQ(e.position.y, expected[i].y);
  }
}

TEST(InputScript, EmptyAndCommentOnlyScriptsHaveNoEvents) {
  for (const char* text : {"", "\n\n", "# nothing\n   # still nothing\n"}) {
    const app::InputScript script = app::ParseInputScript(text);
    // A script without events is valid, so Ok is checked too: a refused script would also have an
    // empty list.
    EXPECT_TRUE(script.Ok()) << script.error;
    EXPECT_TRUE(script.events.empty());
  }
}

TEST(InputScript, LoadPrefixesThePath) {
  const std::string path = ::testing::TempDir() + "input_script_bad.txt";
  // The unnamed stream is destroyed at the end of this statement, which closes the file before the
  // loader reads it.
  std::ofstream(path) << "0 down\n0.5 wiggle\n";
  EXPECT_EQ(app::LoadInputScript(path).error, path + ": line 2: unknown command \"wiggle\"");
  const std::string missing = ::testing::TempDir() + "no_such_script.txt";
  EXPECT_EQ(app::LoadInputScript(missing).error, missing + ": cannot read the script");
}

// Which kinds come out of each frame at 60 fps, frame times summed the way the
// world's clock sums them.
std::vector<std::vector<InputKind>> PlayFrames(const char* text, int frames) {
  const app::InputScript script = app::ParseInputScript(text);
  // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not compile in
  // a function that returns one.
  EXPECT_TRUE(script.Ok()) << script.error;
  app::ScriptPlayer player(script.events);
  std::vector<std::vector<InputKind>> out;
  double realTime = 0;
  for (int i = 0; i < frames; ++i) {
    // The step is added before the call because the player wants the frame's end. The first frame
    // thus ends at 1/60 s and takes in a line at time 0.
    realTime += 1.0 / 60;
    std::vector<InputKind> kinds;
    for (const platform::InputEvent& e : player.TakeFrame(realTime)) kinds.push_back(e.kind);
    // A frame without events still adds an empty entry, so out[i] is always frame i + 1.
    out.push_back(kinds);
  }
  return out;
}

TEST(ScriptPlayer, ReleasesEachLineAtTheFrameThatFirstReachesItsTime) {
  // 0.5 s is frame 30 at 60 fps, though thirty summed 1/60 steps miss it by
  // some ulps; 0.51 s falls between frames 30 and 31.
  const auto frames = PlayFrames("0 down\n0.5 up\n0.51 key A\n", 32);
  // Every frame is compared, the empty ones too, so an event released twice or in the wrong frame
  // fails. Index 29 is frame 30; 0.51 s is 30.6 steps, so the key waits for frame 31, index 30.
  for (int i = 0; i < 32; ++i) {
    SCOPED_TRACE(i + 1);
    std::vector<InputKind> expected;
    if (i == 0) expected = {InputKind::PointerDown};
    if (i == 29) expected = {InputKind::PointerUp};
    if (i == 30) expected = {InputKind::Key};
    EXPECT_EQ(frames[i], expected);
  }
}

TEST(ScriptPlayer, TapLiftsOneFrameAfterItsPress) {
  // 0.1 s is six steps, so the press comes out in frame 6, index 5. The lift precedes the key in
  // the parsed list but waits a frame, and must not hold back the key, which is due at once.
  const auto frames = PlayFrames("0.1 tap 0 0\n0.1 key A\n", 9);
  EXPECT_EQ(frames[5], (std::vector<InputKind>{InputKind::PointerDown, InputKind::Key}));
  EXPECT_EQ(frames[6], (std::vector<InputKind>{InputKind::PointerUp}));
  EXPECT_TRUE(frames[7].empty());
}

TEST(ScriptPlayer, LinesSharingAFrameComeOutTogetherInOrder) {
  // All three times fall before the first frame's end at about 0.0167 s. Both presses must come
  // out: events of one frame are neither merged nor reordered.
  const auto frames = PlayFrames("0.001 down\n0.002 up\n0.003 down\n", 2);
  EXPECT_EQ(frames[0], (std::vector<InputKind>{InputKind::PointerDown, InputKind::PointerUp, InputKind::PointerDown}));
  EXPECT_TRUE(frames[1].empty());
}

TEST(ScreenSize, AcceptsWidthByHeightOnly) {
  // Each side runs from 1 to 16384, and the x may be a capital. The text must match as a whole: a
  // sign, a fraction, a leading space or a third number is refused.
  const struct {
    const char* text;
    bool ok;
    int width, height;
  } cases[] = {
      {"1080x1920", true, 1080, 1920}, {"640X480", true, 640, 480}, {"1x16384", true, 1, 16384},
      {"0x100", false, 0, 0},          {"100x16385", false, 0, 0},  {"100", false, 0, 0},
      {"x100", false, 0, 0},           {"100x", false, 0, 0},       {"-5x100", false, 0, 0},
      {"10.5x20", false, 0, 0},        {"10x20x30", false, 0, 0},   {" 10x20", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No case uses 7, so a size still at 7 x 7 shows that a refused text wrote nothing, not even
    // the good width of "100x16385".
    app::ScreenSize size{7, 7};
    EXPECT_EQ(app::ParseScreenSize(c.text, size), c.ok);
    EXPECT_EQ(size.width, c.ok ? c.width : 7);
    EXPECT_EQ(size.height, c.ok ? c.height : 7);
  }
}

}  // namespace
