#pragma once
// Timed input for repeatable runs: a text file of lines
//
//   <real seconds> down [X Y] [id N] | up [X Y] [id N] | tap X Y [id N]
//                | key NAME | pause | resume | focus-lost | focus | quit
//
// Positions are canvas units with the origin at the canvas centre, x right and
// y up (the units of the UI's local positions); `down` without a position
// presses the centre, `up` without one lifts where that pointer's last `down`
// pressed. `tap X Y`
// presses at the frame that reaches its time and lifts one frame later, so the
// pointer is held through that frame's physics steps and a tap is a real,
// shortest possible touch rather than a press the game never sees held.
// `pause`/`resume` are the application going to and from the background,
// `focus-lost`/`focus` the window losing and regaining focus (the world lets
// go of every held pointer on focus-lost), `quit` ends the run. Blank lines and
// `#` comments (whole lines or line ends) are allowed; times never go back.
// A pointer line drives pointer 0 unless it ends in `id N` (a second finger).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace app {

struct ScriptEvent {
  double time = 0;  // real seconds since the start of the run
  // Held back one frame after the one that reaches `time` (a tap's lift).
  bool nextFrame = false;
  int line = 0;  // 1-based line of the script, for messages
  platform::InputEvent event;
};

struct InputScript {
  std::vector<ScriptEvent> events;  // in script order, times non-decreasing
  // Empty when the script is good; otherwise "line N: what is wrong".
  std::string error;
  bool Ok() const { return error.empty(); }
};

InputScript ParseInputScript(std::string_view text);
// Reads and parses a file; an unreadable file is an error too. Errors are
// prefixed with the path: "moves.txt: line 3: unknown command \"jump\"".
InputScript LoadInputScript(const std::string& path);

// Hands out a parsed script's events frame by frame, for the world's input queue.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

  // Call once before each frame with the real time that frame will have
  // (the clock's real time plus the frame's length): the events of every line
  // whose time that frame first reaches, after the lifts of taps pressed the
  // frame before.
  std::vector<platform::InputEvent> TakeFrame(double frameRealTime);
  bool Done() const { return next_ >= events_.size() && heldBack_.empty(); }

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  std::vector<platform::InputEvent> heldBack_;
};

}  // namespace app
