/*
 * Turns a run's queued input into a text script whose commented head carries the run's settings
 * and stored preferences, and reads those preferences back for a replay. The recorder opens its
 * file, writes the head once, then appends the new events ahead of each frame, all stamped with
 * that frame's end. Head lines start with '#', which is how the preference reader tells where the
 * head stops.
 */
#include "app/input_recorder.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>


namespace app {

namespace {

constexpr const char* kFirstLine = "# burstrun input recording";
constexpr const char* kPrefPrefix = "# pref ";

// The script reader lets a line through when its time is within 1e-9 s past
// the frame's end; anything rounded further up would slip into the next frame.
constexpr double kReaderSlack = 1e-9;

std::string TrimmedZeros(std::string text) {
  // Without a point the zeros are part of the number: "100" must not shrink to "1". With one,
  // "2.500000" becomes "2.5" and "3.000000" becomes "3".
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string TimeText(double frameEnd) {
  double micros = std::round(frameEnd * 1e6);
  // Rounding to the nearest microsecond can land past the frame's end. A frame ending at
  // 0.0166666667 rounds to 16667, which is about 3.3e-7 s late, so it steps back to 16666 and
  // prints as 0.016666.
  if (micros / 1e6 > frameEnd + kReaderSlack) micros -= 1;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", micros / 1e6);
  return TrimmedZeros(buf);
}

// Positions are floats; 17 digits of the widened double read back to the very
// same float, which the trace then prints the same way.
std::string CoordinateText(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(value));
  return buf;
}

// Starts with a space so it can be appended straight after a word.
std::string At(platform::Vec2 p) { return " " + CoordinateText(p.x) + " " + CoordinateText(p.y); }

// Word-splitting and '#' comments leave no way to write these names.
bool FitsOneWord(const std::string& key) {
  return !key.empty() && key.find_first_of(" \t\r\n#") == std::string::npos;
}

}  // namespace

std::string FormatRecordingHeader(const RecordingHeader& header, const std::string& path) {
  std::ostringstream out;
  out << kFirstLine << "\n";
  out << "# seed " << header.seed << "\n";
  out << "# now " << header.now << "\n";
  out << "# fps " << header.fps << "\n";
  out << "# size " << header.screen.width << "x" << header.screen.height << "\n";
  out << "# tz " << (header.timeZone.empty() ? "(unset)" : header.timeZone) << "\n";
  out << "# prefs " << header.prefs.size() << " keys at start\n";
  for (const auto& [key, value] : header.prefs) {
    nlohmann::ordered_json entry;
    entry["key"] = key;
    // A value that is not an int must be a string, or std::get throws.
    if (const int* i = std::get_if<int>(&value)) {
      entry["value"] = *i;
    } else {
      entry["value"] = std::get<std::string>(value);
    }
    // The compact dump escapes line breaks, so each entry stays on one line as the reader expects.
    // Bytes that are not valid UTF-8 are replaced, where the default handler would throw.
    out << kPrefPrefix << entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  }
  out << "# replay: " << (header.timeZone.empty() ? "" : "TZ=" + header.timeZone + " ")
      << "burstrun --headless --seed " << header.seed << " --now " << header.now << " --fps " << header.fps
      << " --size " << header.screen.width << "x" << header.screen.height << " --prefs-from-record " << path << " --script " << path << "\n";
  return out.str();
}

std::string FormatScriptLine(double frameEnd, const platform::InputEvent& event,
                             std::map<int, platform::Vec2>& lastDown) {
  using platform::InputKind;
  const std::string time = TimeText(frameEnd);
  // Pointer 0 is left implicit; other pointers carry their id at the end of the line.
  const std::string id = event.pointerId != 0 ? " id " + std::to_string(event.pointerId) : "";
  switch (event.kind) {
    case InputKind::PointerDown:
      lastDown[event.pointerId] = event.position;
      return time + " down" + At(event.position) + id;
    case InputKind::PointerUp: {
      const auto it = lastDown.find(event.pointerId);
      // A release exactly where the same pointer last went down is written without coordinates.
      // After a press at 100 200, a release there gives "up", while one at 101 200 gives "up 101
      // 200". A release with no known press always gets its position.
      const bool wherePressed = it != lastDown.end() && it->second.x == event.position.x &&
                                it->second.y == event.position.y;
      return time + " up" + (wherePressed ? "" : At(event.position)) + id;
    }
    case InputKind::Key:
      if (!FitsOneWord(event.key)) return "# " + time + " key \"" + event.key + "\" left out: a script cannot name it";
      return time + " key " + event.key;
    case InputKind::Pause: return time + " pause";
    case InputKind::Resume: return time + " resume";
    case InputKind::FocusLost: return time + " focus-lost";
    case InputKind::FocusGained: return time + " focus";
    case InputKind::Quit: return time + " quit";
  }
  return "# " + time + " unknown input";
}

// Entries read before a bad line stay in `out`, so use it only when this returns true. A head
// without preferences succeeds with an empty list.
bool ReadRecordedPrefs(const std::string& text, PrefEntries& out, std::string& error) {
  out.clear();
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) {
    error = "not an input recording (its first line is not \"" + std::string(kFirstLine) + "\")";
    return false;
  }
  for (int number = 2; std::getline(in, line); ++number) {
    if (line.rfind("#", 0) != 0) break;  // the head ends at the first input line
    if (line.rfind(kPrefPrefix, 0) != 0) continue;
    // With exceptions off, broken JSON yields a discarded value, which fails the is_object test
    // below.
    const nlohmann::json entry = nlohmann::json::parse(line.substr(std::char_traits<char>::length(kPrefPrefix)),
                                                       nullptr, false);
    // The order matters: indexing a const object by a missing key is undefined, so each contains
    // test comes before its lookup.
    const bool good = entry.is_object() && entry.contains("key") && entry["key"].is_string() &&
                      entry.contains("value") &&
                      (entry["value"].is_string() || entry["value"].is_number_integer());
    if (!good) {
      error = "line " + std::to_string(number) + ": bad store key line";
      return false;
    }
    if (entry["value"].is_string()) {
      out.emplace_back(entry["key"].get<std::string>(), entry["value"].get<std::string>());
    } else {
      out.emplace_back(entry["key"].get<std::string>(), entry["value"].get<int>());
    }
  }
  return true;
}

bool LoadRecordedPrefs(const std::string& path, PrefEntries& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the recording";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (ReadRecordedPrefs(text.str(), out, error)) return true;
  error = path + ": " + error;
  return false;
}

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

bool InputRecorder::Open(const std::string& path) {
  path_ = path;
  // Binary mode keeps line ends as a single "\n", since the reader compares the first line
  // exactly.
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

// Open must come first: without a file this does nothing, and the path it stored goes into the
// replay command.
void InputRecorder::WriteHeader(const RecordingHeader& header) {
  if (!file_) return;
  const std::string head = FormatRecordingHeader(header, path_);
  std::fwrite(head.data(), 1, head.size(), file_);
  std::fflush(file_);
}

void InputRecorder::BeforeFrame(const platform::Input& input, double frameEnd) {
  const std::vector<platform::InputEvent>& queued = input.Queued();
  // The first gameQueued_ events in the queue are not the run's own input and are skipped. With
  // three queued and gameQueued_ at 1, the second and third are written.
  if (!file_ || queued.size() <= gameQueued_) return;
  for (size_t i = gameQueued_; i < queued.size(); ++i) {
    const std::string line = FormatScriptLine(frameEnd, queued[i], lastDown_) + "\n";
    std::fwrite(line.data(), 1, line.size(), file_);
  }
  // Flushed before the frame runs, so if the frame crashes the process, the input that led to it
  // is already out of the program's buffer.
  std::fflush(file_);
}

}  // namespace app
