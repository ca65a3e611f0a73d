#pragma once
// Writes a run's input as an input script (see input_script.h) that plays the
// same run again headless.
//
// Every event the frame loop queues goes in, whatever its source (the window,
// a script, the autopilot, a stop signal), stamped with the real time at the
// end of the frame that delivers it, rounded to microseconds but never past
// that end, so a replay at the same fps delivers it in the same frame. Input
// the game queues itself (a quit on the back key) is left out: the replayed
// game queues it again. The head of the file holds, as
// comments the script reader skips, what else the run depended on: seed,
// calendar start, fps, screen size, time zone and every key of the store at
// start, with the command line that replays it.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/screen_size.h"
#include "platform/input.h"
#include "platform/preferences.h"

namespace app {

using PrefEntries = std::vector<std::pair<std::string, platform::PrefValue>>;

struct RecordingHeader {
  uint64_t seed = 1;
  std::string now;  // "YYYY-MM-DDTHH:MM:SS", local time
  int fps = 60;
  ScreenSize screen;  // what the UI canvases fit themselves to, in pixels
  std::string timeZone;  // TZ as the run saw it; empty when unset
  PrefEntries prefs;     // the store before the first frame
};

// The comment lines that open a recording, ending in a "# replay:" line that
// names `path` as both the store's source and the script.
std::string FormatRecordingHeader(const RecordingHeader& header, const std::string& path);

// One script line for `event`, delivered in the frame that ended at
// `frameEnd` real seconds. `lastDown` holds each pointer's last press (a lift
// where its finger went down needs no position) and is updated.
std::string FormatScriptLine(double frameEnd, const platform::InputEvent& event,
                             std::map<int, platform::Vec2>& lastDown);

// The store's contents from a recording's head. False, with `error` set,
// when the text is not a recording or a key line cannot be read.
bool ReadRecordedPrefs(const std::string& text, PrefEntries& out, std::string& error);
// The same for a file; errors start with the path.
bool LoadRecordedPrefs(const std::string& path, PrefEntries& out, std::string& error);

class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Creates the file; false when it cannot be written.
  bool Open(const std::string& path);
  // Writes the head; call once, before the first frame.
  void WriteHeader(const RecordingHeader& header);
  // Call right before each frame runs, once the loop has queued its input,
  // with the real time at that frame's end: appends what the loop queued
  // since AfterFrame. Lines are flushed per frame, so a run that is killed
  // keeps its input so far.
  void BeforeFrame(const platform::Input& input, double frameEnd);
  // Call after each frame (and once before the first): what the game itself
  // left queued by then is not the loop's input.
  void AfterFrame(const platform::Input& input) { gameQueued_ = input.Queued().size(); }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  size_t gameQueued_ = 0;
  std::map<int, platform::Vec2> lastDown_;
};

}  // namespace app
