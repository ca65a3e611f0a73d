/*
 * Turns script text into a list of timed input events and later deals that list out frame by
 * frame. One LineParser lives for a whole parse and carries the line count, the last time and the
 * last presses from line to line, appending to the script it refers to. The first bad line empties
 * the list, leaves an error and ends the parse. ScriptPlayer then walks the list with an index and
 * stops at the first event not yet due, which works because the parser refuses times that go back.
 */
#include "app/input_script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include "platform/decimal_text.h"
#include "platform/shown_text.h"

namespace app {

namespace {

// Frame times are sums of 1/fps steps and drift by a few ulps; a line at
// 0.5 s must still be reached by frame 30 at 60 fps.
constexpr double kTimeSlack = 1e-9;

// The words are views into `line`, so its text must outlive them. A carriage return counts as a
// blank, so a file with CRLF line ends gives the same words.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    if (end > i) words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

// A finite decimal number filling the whole word; "inf", "nan", "1.5s" are not.
bool ParseNumber(std::string_view word, double& out) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  const std::optional<double> value = platform::ParseDecimal(word);
  if (value) out = *value;
  return value.has_value();
}

// Positions are stored as floats: a double beyond their range (1e39) would
// become an infinite position, so it is a bad number like "nan".
bool ParseCoordinate(std::string_view word, double& out) {
  // The range test comes second because `out` holds this word's value only once ParseNumber has
  // succeeded.
  return ParseNumber(word, out) && std::fabs(out) <= std::numeric_limits<float>::max();
}

// A word of the file in a message: escaped and cut, so the message stays one readable line.
std::string Quoted(std::string_view word) { return "\"" + platform::ShownText(word) + "\""; }

struct LineParser {
  InputScript& script;
  int line = 0;
  double lastTime = 0;
  // Where each pointer was last pressed: a bare `up` lifts there.
  std::map<int, platform::Vec2> lastDown;

  // Returns false so that a caller can leave with `return Fail(...)`. Events of earlier good lines
  // go too: a script with an error plays nothing.
  bool Fail(const std::string& what) {
    script.events.clear();
    script.error = "line " + std::to_string(line) + ": " + what;
    return false;
  }

  // The time goes into both the script entry and the event itself. A tap's lift carries the same
  // time as its press, and `nextFrame` alone tells the player to hold it.
  void Add(double time, platform::InputEvent event, bool nextFrame = false) {
    event.time = time;
    script.events.push_back({time, nextFrame, line, std::move(event)});
  }

  bool Position(const std::vector<std::string_view>& words, platform::Vec2& at) {
    double x = 0, y = 0;
    // Words 0 and 1 are the time and the command, so X and Y need four. A bare `tap` has two and
    // is refused here, before words[2] is read.
    if (words.size() < 4) return Fail(std::string(words[1]) + " wants both X and Y: missing coordinates");
    if (!ParseCoordinate(words[2], x)) return Fail("bad number " + Quoted(words[2]) + " for X");
    if (!ParseCoordinate(words[3], y)) return Fail("bad number " + Quoted(words[3]) + " for Y");
    at = platform::Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
  }

  // `expected` counts the time and the command as well: 4 for "0.5 tap 10 20", 2 for "3 pause".
  bool Arguments(const std::vector<std::string_view>& words, size_t expected) {
    if (words.size() > expected) return Fail("unexpected " + Quoted(words[expected]) + " after " + std::string(words[1]));
    return true;
  }

  // Takes a trailing "id N" off a pointer line; without one the line drives pointer 0.
  bool PointerId(std::vector<std::string_view>& words, int& id) {
    id = 0;
    // Must run before the coordinates are counted: "1 down id 2" shrinks to the two words "1 down"
    // and so presses the centre. The caller has made sure of at least two words, so back() is
    // valid.
    if (words.size() < 3 || words[words.size() - 2] != "id") {
      if (words.back() == "id") return Fail("id wants a pointer number");
      return true;
    }
    const std::string_view number = words.back();
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), id);
    // Reading must end at the word's end, so "2x" is refused, as are an empty match, a number too
    // big for int and a negative one.
    if (ec != std::errc() || end != number.data() + number.size() || id < 0)
      return Fail("bad pointer id " + Quoted(number));
    words.resize(words.size() - 2);
    return true;
  }

  bool Parse(std::string_view text) {
    // The comment is cut before the words are split, so a key name cannot contain `#`.
    const size_t hash = text.find('#');
    if (hash != std::string_view::npos) text = text.substr(0, hash);
    std::vector<std::string_view> words = SplitWords(text);
    if (words.empty()) return true;

    double time = 0;
    if (!ParseNumber(words[0], time)) return Fail("bad number " + Quoted(words[0]) + " for the time");
    if (time < 0) return Fail("time " + platform::ShownText(words[0]) + " is negative");
    // Equal times pass, so several lines may share a moment and keep their script order.
    if (time < lastTime) return Fail("time " + platform::ShownText(words[0]) + " goes back before the previous line's");
    lastTime = time;
    if (words.size() < 2) return Fail("missing command after the time");

    const std::string_view command = words[1];
    platform::InputEvent event;
    using platform::InputKind;
    if (command == "down" || command == "up" || command == "tap") {
      if (!PointerId(words, event.pointerId)) return false;
      // operator[] adds a default position for a pointer with no `down` so far, so its bare `up`
      // is accepted rather than refused.
      platform::Vec2 at = command == "up" ? lastDown[event.pointerId] : platform::Vec2(0, 0);
      if (command == "tap" || words.size() >= 3) {
        if (words.size() == 3) return Fail(std::string(command) + " wants both X and Y: missing coordinates");
        if (!Position(words, at) || !Arguments(words, 4)) return false;
      }
      event.kind = command == "up" ? InputKind::PointerUp : InputKind::PointerDown;
      event.position = at;
      // Taps and lifts leave this alone: after "1 down 5 5" and "2 tap 9 9", a bare `up` lifts at
      // 5, 5.
      if (command == "down") lastDown[event.pointerId] = at;
      Add(time, event);
      if (command == "tap") {
        event.kind = InputKind::PointerUp;
        // Add took its own copy of the press, so the same event can be changed and queued again as
        // the lift, right behind it.
        Add(time, event, true);
      }
    } else if (command == "key") {
      if (words.size() < 3) return Fail("key wants a key name");
      if (!Arguments(words, 3)) return false;
      event.kind = InputKind::Key;
      event.key = std::string(words[2]);
      Add(time, event);
    } else {
      static constexpr struct {
        std::string_view name;
        InputKind kind;
      } kApplicationEvents[] = {{"pause", InputKind::Pause},
                                {"resume", InputKind::Resume},
                                {"focus-lost", InputKind::FocusLost},
                                {"focus", InputKind::FocusGained},
                                {"quit", InputKind::Quit}};
      for (const auto& known : kApplicationEvents) {
        if (command != known.name) continue;
        if (!Arguments(words, 2)) return false;
        event.kind = known.kind;
        Add(time, event);
        return true;
      }
      return Fail("unknown command " + Quoted(command));
    }
    return true;
  }
};

}  // namespace

InputScript ParseInputScript(std::string_view text) {
  InputScript script;
  LineParser parser{script};
  // A byte-order mark from an editor is no part of the first line.
  text = platform::WithoutBom(text);
  size_t start = 0;
  // `<=` lets a last, empty line through: "a\n" has size 2, and the second round starts at 2 with
  // an empty piece, which parses as a blank line. The round after starts at 3 and ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++parser.line;
    if (!parser.Parse(text.substr(start, end - start))) break;
    start = end + 1;
  }
  return script;
}

InputScript LoadInputScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    InputScript script;
    script.error = platform::ShownText(path, path.size()) + ": cannot read the script";
    return script;
  }
  std::ostringstream text;
  // An empty file sets the stream's failbit here but still leaves empty text, which parses as a
  // good script with no events.
  text << in.rdbuf();
  InputScript script = ParseInputScript(text.str());
  if (!script.Ok()) script.error = platform::ShownText(path, path.size()) + ": " + script.error;
  return script;
}

std::vector<platform::InputEvent> ScriptPlayer::TakeFrame(double frameRealTime) {
  std::vector<platform::InputEvent> due;
  // The swap puts the last frame's lifts first and empties heldBack_ for this frame's.
  due.swap(heldBack_);
  // One long frame can take several lines at once. With calls at 0.1 and 0.2, a tap at 0.05 gives
  // its press to the first call and its lift to the second, ahead of whatever else falls due by
  // 0.2.
  while (next_ < events_.size() && events_[next_].time <= frameRealTime + kTimeSlack) {
    ScriptEvent& e = events_[next_++];
    if (e.nextFrame) {
      heldBack_.push_back(std::move(e.event));
    } else {
      due.push_back(std::move(e.event));
    }
  }
  return due;
}

}  // namespace app
