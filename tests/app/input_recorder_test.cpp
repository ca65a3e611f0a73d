// What --record writes: lines that a replay delivers in the very frames they
// came from, with the same positions and pointers, and a head whose store
// entries read back exactly.
#include "app/input_recorder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "platform/world.h"
#include "support/program_test.h"

namespace {

using platform::InputEvent;
using platform::InputKind;

TEST(InputRecorder, EachLineIsReplayedInTheFrameItWasDeliveredIn) {
  // Frame ends summed as the world's clock sums them, at rates whose steps
  // are not round decimals; every frame carries one press.
  for (int fps : {60, 30, 144, 1000}) {
    SCOPED_TRACE(fps);
    // The map, the script and the clock start afresh for each rate: a script running on into the
    // next rate would step back to an earlier time, which the parser refuses.
    std::map<int, platform::Vec2> lastDown;
    std::string script;
    std::vector<double> ends;
    double realTime = 0;
    for (int frame = 0; frame < 1200; ++frame) {
      realTime += 1.0 / fps;
      ends.push_back(realTime);
      script += app::FormatScriptLine(realTime, {InputKind::Key, 0, {0, 0}, "A"}, lastDown) + "\n";
    }
    const app::InputScript parsed = app::ParseInputScript(script);
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    app::ScriptPlayer player(parsed.events);
    for (size_t frame = 0; frame < ends.size(); ++frame) {
      // Exactly one event per frame catches a slip in either direction: a line released late
      // leaves its frame empty, one released early puts two into the frame before.
      ASSERT_EQ(player.TakeFrame(ends[frame]).size(), 1u) << "frame " << frame + 1;
    }
  }
}

TEST(InputRecorder, PointerLinesReadBackAsTheSameEvents) {
  // 1e-7f would come out as 0 in a fixed six-decimal format, so the positions also test that
  // enough digits are written. Pointers 0 and 2 are down at once, so each lift has to be matched
  // with its own press.
  const InputEvent events[] = {
      {InputKind::PointerDown, 0, {0.1f, -400.3f}, "", 0},
      {InputKind::PointerDown, 2, {123.456789f, 1e-7f}, "", 0},
      {InputKind::PointerUp, 0, {0.1f, -400.3f}, "", 0},  // where it went down
      {InputKind::PointerUp, 2, {-539.99f, 959.5f}, "", 0},  // dragged away
      {InputKind::Key, 0, {0, 0}, "Escape", 0},
      {InputKind::Pause, 0, {0, 0}, "", 0},
      {InputKind::Resume, 0, {0, 0}, "", 0},
      {InputKind::FocusLost, 0, {0, 0}, "", 0},
      {InputKind::FocusGained, 0, {0, 0}, "", 0},
      {InputKind::Quit, 0, {0, 0}, "", 0},
  };
  // One map serves all the lines, in order: a lift is written by comparing it with the last press
  // of the same pointer.
  std::map<int, platform::Vec2> lastDown;
  std::string script;
  for (const InputEvent& e : events) script += app::FormatScriptLine(2.5, e, lastDown) + "\n";
  // Pointer 0 lifts where it was pressed, so its line leaves the coordinates out and the parser
  // fills in 0.1 and -400.3 from the press.
  EXPECT_NE(script.find("2.5 up\n"), std::string::npos) << script;

  const app::InputScript parsed = app::ParseInputScript(script);
  ASSERT_TRUE(parsed.Ok()) << parsed.error << "\n" << script;
  ASSERT_EQ(parsed.events.size(), std::size(events));
  for (size_t i = 0; i < std::size(events); ++i) {
    SCOPED_TRACE(i);
    const InputEvent& e = parsed.events[i].event;
    EXPECT_EQ(e.kind, events[i].kind);
    EXPECT_EQ(e.pointerId, events[i].pointerId);
    EXPECT_EQ(e.position.x, events[i].position.x);  // exactly: the trace prints them
    EXPECT_EQ(e.position.y, events[i].position.y);
    EXPECT_EQ(e.key, events[i].key);
    EXPECT_DOUBLE_EQ(e.time, 2.5);
  }
}

TEST(InputRecorder, WritesTheLoopsInputButNotWhatTheGameQueuesItself) {
  const std::string path = ::testing::TempDir() + "input_recorder_sources.txt";
  platform::World world(1);
  platform::Input& input = world.GetInput();
  {
    app::InputRecorder recorder;
    ASSERT_TRUE(recorder.Open(path));
    // What is queued between an AfterFrame and the next BeforeFrame gets recorded. This call,
    // ahead of the first frame, opens that span for the press below.
    recorder.AfterFrame(input);
    input.Queue({InputKind::PointerDown, 0, {5, 6}, "", 0});
    // The time passed is the end of the frame about to run, the same time a replay's player is
    // given for that frame.
    recorder.BeforeFrame(input, 1.0 / 60);
    world.RunFrame(1.0 / 60);
    // As the back key's handler does during a frame: a replay makes it again.
    input.Queue({InputKind::Quit});
    // The quit is already in the queue at this call, so it counts as the game's own and the next
    // BeforeFrame writes just the key.
    recorder.AfterFrame(input);
    input.Queue({InputKind::Key, 0, {0, 0}, "Space", 0});
    recorder.BeforeFrame(input, 2.0 / 60);
    world.RunFrame(1.0 / 60);
    recorder.AfterFrame(input);
  }
  // The block has ended the recorder before the file is read. 1/60 is 0.01666666... and is written
  // cut to 0.016666; rounded to 0.016667 it would lie after the end of its own frame.
  EXPECT_EQ(testing_support::ReadAll(path), "0.016666 down 5 6\n0.033333 key Space\n");
}

TEST(InputRecorder, AKeyNameAScriptCannotHoldBecomesAComment) {
  std::map<int, platform::Vec2> lastDown;
  // The space would split the name into two words on a script line.
  const std::string line = app::FormatScriptLine(1, {InputKind::Key, 0, {0, 0}, "Left Shift"}, lastDown);
  EXPECT_EQ(line.rfind("# ", 0), 0u) << line;
  EXPECT_TRUE(app::ParseInputScript(line).events.empty());
}

TEST(InputRecorder, StoreEntriesInTheHeadReadBackExactly) {
  app::RecordingHeader header;
  header.seed = 42;
  header.now = "2026-03-01T12:00:00";
  header.screen = {1080, 1920};
  // The line break inside the string has to be escaped: written raw, it would end the comment and
  // leave "second line" to be read as a script command.
  header.prefs = {{"score", 7}, {"stage", -3}, {"name", std::string("a \"quoted\" # not a comment\nsecond line")},
                  {"empty", std::string()}};
  const std::string head = app::FormatRecordingHeader(header, "rec.txt");
  EXPECT_NE(head.find("# seed 42\n"), std::string::npos) << head;
  EXPECT_NE(head.find("--seed 42 --now 2026-03-01T12:00:00 --fps 60 --size 1080x1920 --prefs-from-record rec.txt "
                      "--script rec.txt\n"),
            std::string::npos)
      << head;
  // The head is all comments to the script reader.
  const app::InputScript asScript = app::ParseInputScript(head + "1 down\n");
  ASSERT_TRUE(asScript.Ok()) << asScript.error;
  EXPECT_EQ(asScript.events.size(), 1u);

  app::PrefEntries read;
  std::string error;
  // The head ends at the first input line, so the "late" entry after it must not turn up among the
  // entries read.
  ASSERT_TRUE(app::ReadRecordedPrefs(head + "1 down\n# pref {\"key\":\"late\",\"value\":1}\n", read, error)) << error;
  EXPECT_EQ(read, header.prefs);
}

TEST(InputRecorder, RefusesAHeadItCannotRead) {
  // The first line has to be the recording's marker, and line numbers count from it. A store line
  // needs both a key and a value, and a fraction such as 1.5 is refused.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"0.5 down\n", "not an input recording"},
      {"", "not an input recording"},
      {"# burstrun input recording\n# pref {\"key\":\"score\"}\n", "line 2: bad store key line"},
      {"# burstrun input recording\n# seed 1\n# pref {\"key\":\"x\",\"value\":1.5}\n", "line 3: bad store key line"},
      {"# burstrun input recording\n# pref score 7\n", "line 2: bad store key line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    app::PrefEntries read;
    std::string error;
    EXPECT_FALSE(app::ReadRecordedPrefs(c.text, read, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
