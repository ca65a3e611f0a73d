/*
 * Reads wall patterns from text, one file per group, and checks them on the way, so that a caller
 * gets either a complete set or one error line. LoadPatternSet hands each file's text to
 * ParsePatternGroup, which walks it line by line: a pattern line opens a record, and the wall
 * lines after it are parsed by ParseWall and added to that record. The first fault ends the work,
 * and its message travels up as a plain string in which empty means success. Words are views into
 * the text being parsed, while the finished records own their strings and so outlive it.
 */
#include "content/pattern_data.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/shown_text.h"

namespace content {

int WallData::CountOf(char letter) const {
  int n = 0;
  for (char c : layout) n += c == letter ? 1 : 0;
  return n;
}

// Relies on the layout holding one letter per segment, which ParseWall enforces: "W.DW" with 4
// segments and one gap gives 3 blocks.
int PatternData::BlockCount() const {
  int n = 0;
  for (const WallData& w : walls) n += w.segments - w.CountOf(kGap);
  return n;
}

namespace {

// The words point into `line`, so they are valid only as long as its text is. Counting '\r' as a
// blank lets files with Windows line ends parse like the others.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Blanks at the end of a line leave start equal to i; without this test they would add an
    // empty word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be the number: "12x" stops short of the end, and a value too large for int
// sets ec. A minus sign is accepted, so callers check the range themselves.
std::optional<int> ParseInt(std::string_view word) {
  int value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// strtod rather than from_chars: the web build's library lacks the float overload.
// A double past the float range (1e39) has no float to become, so it is a bad number.
std::optional<float> ParseFloat(std::string_view word) {
  // The empty word needs its own test: strtod would stop at the start, which is also the end, and
  // the word would pass as 0.
  if (word.empty() || word.size() > 32) return std::nullopt;
  const std::string copy(word);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // strtod also reads "inf" and "nan". A nan has to stop here, because the range checks in
  // ParseWall compare with < and >, which are both false for it.
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  if (std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(value);
}

// Builds the one-line messages: "<file>:<line>: pattern <name>: <fault>".
class Faults {
 public:
  // The file name comes from the command line: shown whole, but escaped.
  explicit Faults(std::string_view fileName) : file_(platform::ShownText(fileName, fileName.size())) {}

  // With an empty `pattern` that part is left out, for faults found before a pattern's name is
  // known.
  std::string At(int line, const std::string& pattern, const std::string& fault) const {
    std::ostringstream out;
    out << file_ << ':' << line << ": ";
    if (!pattern.empty()) out << "pattern " << pattern << ": ";
    out << fault;
    return out.str();
  }
  std::string File(const std::string& fault) const { return file_ + ": " + fault; }

 private:
  std::string file_;
};

// Fills `wall` from "z <n> segments <n> radius <n> start <n> layout <letters>";
// returns the fault, or an empty string.
std::string ParseWall(const std::vector<std::string_view>& words, WallData& wall) {
  // The flags are needed because WallData's defaults can be valid values: a radius left at 3 would
  // look the same as one that was given.
  bool haveZ = false, haveSegments = false, haveRadius = false, haveStart = false, haveLayout = false;
  // The first word is "wall" itself, so complete pairs make an odd count; all five keys give 11
  // words.
  if (words.size() % 2 != 1) return "wall line needs key and value pairs (z, segments, radius, start, layout)";
  for (size_t i = 1; i + 1 < words.size(); i += 2) {
    const std::string_view key = words[i];
    const std::string_view value = words[i + 1];
    // Values are quoted in messages: shown escaped and cut to a readable length.
    const std::string shown = platform::ShownText(value);
    if (key == "z") {
      auto z = ParseFloat(value);
      if (!z) return "bad number '" + shown + "' for z";
      // The limits in this and the following messages are written out, so a change to the
      // constants needs the same change here.
      if (*z < kMinWallZ || *z > kMaxWallZ) return "z " + shown + " is outside 0..30";
      wall.z = *z;
      haveZ = true;
    } else if (key == "segments") {
      auto n = ParseInt(value);
      if (!n) return "bad number '" + shown + "' for segments";
      if (*n < kMinSegments || *n > kMaxSegments) return "segments " + shown + " is outside 3..48";
      wall.segments = *n;
      haveSegments = true;
    } else if (key == "radius") {
      auto r = ParseFloat(value);
      if (!r) return "bad number '" + shown + "' for radius";
      if (*r < kMinRadius || *r > kMaxRadius) return "radius " + shown + " is outside 2.5..4";
      wall.radius = *r;
      haveRadius = true;
    } else if (key == "start") {
      auto a = ParseFloat(value);
      if (!a) return "bad number '" + shown + "' for start";
      if (std::fabs(*a) > kMaxStartAngle) return "start " + shown + " is outside -360..360";
      wall.startAngle = *a;
      haveStart = true;
    } else if (key == "layout") {
      wall.layout = std::string(value);
      haveLayout = true;
    } else {
      return "unknown wall key '" + platform::ShownText(key) + "'";
    }
  }
  if (!haveZ) return "wall without z";
  if (!haveSegments) return "wall without segments";
  if (!haveRadius) return "wall without radius";
  if (!haveStart) return "wall without start";
  if (!haveLayout) return "wall without layout";
  // The layout is checked only after the loop, since the keys may come in any order and the layout
  // may precede the segment count it must match.
  for (char c : wall.layout) {
    if (c != kPassableBlock && c != kDeadlyBlock && c != kGap) {
      return "unknown block letter '" + platform::ShownText(std::string(1, c)) + "' in layout " +
             platform::ShownText(wall.layout);
    }
  }
  if (static_cast<int>(wall.layout.size()) != wall.segments) {
    return "layout " + platform::ShownText(wall.layout) + " has " + std::to_string(wall.layout.size()) +
           " letters for " +
           std::to_string(wall.segments) + " segments";
  }
  if (wall.CountOf(kGap) == wall.segments) return "wall without blocks";
  // A single gap is enough to pass: "DD." has 2 deadly letters for 3 segments.
  if (wall.CountOf(kDeadlyBlock) == wall.segments) return "wall of deadly blocks only can never be passed";
  return {};
}

}  // namespace

GroupLoadResult ParsePatternGroup(std::string_view fileName, std::string_view text, int group) {
  const Faults faults(fileName);
  // Some editors start a UTF-8 file with a byte-order mark; it is no line's text.
  text = platform::WithoutBom(text);
  GroupLoadResult result;
  std::vector<PatternData> found;
  // Drops whatever was stored before setting the message, which keeps the rule that patterns are
  // empty on error.
  const auto fail = [&result](std::string message) {
    result.patterns.clear();
    result.error = std::move(message);
    return result;
  };
  // A pattern's end shows only when the next one starts or the text runs out, so this runs at both
  // places. The message gives the line where the pattern began.
  const auto closePattern = [&]() -> std::string {
    if (!found.empty() && found.back().walls.empty()) {
      return faults.At(found.back().line, found.back().name, "has no walls");
    }
    return {};
  };

  int lineNumber = 0;
  size_t pos = 0;
  // With <= a text ending in '\n' yields one more, empty line, which is skipped as having no
  // words. Setting pos to end + 1 then takes it past the size and ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) continue;

    if (words[0] == "pattern") {
      if (std::string fault = closePattern(); !fault.empty()) return fail(fault);
      if (words.size() != 2 && words.size() != 4) {
        return fail(faults.At(lineNumber, "", "pattern line must read: pattern <g>_<nn> rotate <0..2>"));
      }
      PatternData p;
      p.name = std::string(words[1]);
      p.group = group;
      p.line = lineNumber;
      const std::string prefix = std::to_string(group) + "_";
      std::optional<int> index;
      // Exactly two characters must follow the prefix, so "3_7" is refused. "3_-1" has the right
      // length and parses as -1, which is why the index is also tested against 0.
      if (p.name.size() == prefix.size() + 2 && p.name.compare(0, prefix.size(), prefix) == 0) {
        index = ParseInt(std::string_view(p.name).substr(prefix.size()));
      }
      if (!index || *index < 0 || *index >= kPatternsPerGroup) {
        const std::string range = "name must be " + prefix + "00 to " + prefix + "09";
        return fail(faults.At(lineNumber, platform::ShownText(p.name), range));
      }
      p.index = *index;
      for (const PatternData& other : found) {
        if (other.index == p.index) return fail(faults.At(lineNumber, p.name, "appears twice"));
      }
      // The rotate pair is optional; without it the pattern keeps the default 0.
      if (words.size() == 4) {
        if (words[2] != "rotate") {
          return fail(faults.At(lineNumber, p.name, "unknown key '" + platform::ShownText(words[2]) + "'"));
        }
        auto rotate = ParseInt(words[3]);
        if (!rotate) {
          return fail(faults.At(lineNumber, p.name, "bad number '" + platform::ShownText(words[3]) + "' for rotate"));
        }
        if (*rotate < 0 || *rotate > 2) return fail(faults.At(lineNumber, p.name, "rotate must be 0, 1 or 2"));
        p.rotate = *rotate;
      }
      // Stored before its walls are read, since wall lines attach to the last entry of `found`.
      found.push_back(std::move(p));
    } else if (words[0] == "wall") {
      if (found.empty()) return fail(faults.At(lineNumber, "", "wall before any pattern line"));
      WallData wall;
      wall.line = lineNumber;
      if (std::string fault = ParseWall(words, wall); !fault.empty()) {
        return fail(faults.At(lineNumber, found.back().name, fault));
      }
      found.back().walls.push_back(std::move(wall));
    } else {
      const std::string pattern = found.empty() ? std::string() : found.back().name;
      return fail(faults.At(lineNumber, pattern, "unknown line '" + platform::ShownText(words[0]) + "'"));
    }
  }
  if (std::string fault = closePattern(); !fault.empty()) return fail(fault);

  // Indices are distinct and within 0..9 by now, so a wrong count can only mean too few; the
  // message names the lowest one missing.
  if (found.size() != static_cast<size_t>(kPatternsPerGroup)) {
    std::string missing;
    for (int i = 0; i < kPatternsPerGroup && missing.empty(); ++i) {
      bool have = false;
      for (const PatternData& p : found) have = have || p.index == i;
      if (!have) missing = std::to_string(group) + (i < 10 ? "_0" : "_") + std::to_string(i);
    }
    return fail(faults.File("group " + std::to_string(group) + " has " + std::to_string(found.size()) +
                            " patterns, expected 10 (pattern " + missing + " is missing)"));
  }
  // Patterns may stand in any order in the file. Ten distinct indices fill each slot exactly once,
  // so position p holds pattern p, as PatternSet::At expects.
  result.patterns.resize(found.size());
  for (PatternData& p : found) {
    const size_t slot = static_cast<size_t>(p.index);
    result.patterns[slot] = std::move(p);
  }
  return result;
}

std::string PatternGroupPath(const std::string& directory, int group) {
  return directory + "/group" + std::to_string(group) + ".txt";
}

PatternSetLoadResult LoadPatternSet(const std::string& directory) {
  PatternSetLoadResult result;
  for (int g = 0; g < kGroupCount; ++g) {
    const std::string path = PatternGroupPath(directory, g);
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
      // Clears the groups already loaded, so that a fault in a later file leaves no partial set.
      result.set = PatternSet{};
      result.error = platform::ShownText(path, path.size()) + ": cannot be read";
      return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    GroupLoadResult group = ParsePatternGroup(path, text.str(), g);
    if (!group.Ok()) {
      result.set = PatternSet{};
      result.error = std::move(group.error);
      return result;
    }
    result.set.groups[static_cast<size_t>(g)] = std::move(group.patterns);
  }
  return result;
}

}  // namespace content
