#pragma once
// The 70 wall patterns as plain data, read from the designers' text files
// (assets/patterns/group0.txt ... group6.txt; the format is described at the top
// of each file and in assets/patterns/README.md).
//
// Geometry, in a pattern's own frame: the pattern's origin is the track axis,
// z runs forward along the track (0..30 for one pattern), radii are measured
// from the axis (the track's surface is at 2.5, blocks stand at about 3), and
// angles are degrees from straight up, turning about +z.
//
// Loading never throws and never returns a half-filled set: either all seven
// groups of ten patterns load and pass the checks, or the result carries one
// line naming the file, the pattern and the fault.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// Letters of a wall layout, one per segment around the circle.
constexpr char kPassableBlock = 'W';
constexpr char kDeadlyBlock = 'D';
constexpr char kGap = '.';

// Accepted ranges; anything outside is a data fault.
constexpr float kMinWallZ = 0.0f, kMaxWallZ = 30.0f;
constexpr int kMinSegments = 3, kMaxSegments = 48;
constexpr float kMinRadius = 2.5f, kMaxRadius = 4.0f;
constexpr float kMaxStartAngle = 360.0f;  // |start| at most this

struct WallData {
  float z = 0;           // local z of the wall, 0..30
  int segments = 0;      // blocks the full circle would hold
  float radius = 3;      // block centres' distance from the axis
  float startAngle = 0;  // degrees of segment 0 from straight up
  std::string layout;    // one letter per segment: W, D or .
  int line = 0;          // line of the file, for messages

  // Degrees of segment k from straight up, turning about +z.
  float SegmentAngle(int k) const { return startAngle + 360.0f * static_cast<float>(k) / static_cast<float>(segments); }
  int CountOf(char letter) const;
};

struct PatternData {
  std::string name;  // "g_pp", e.g. "3_07"
  int group = 0;
  int index = 0;     // 0..9 inside the group
  int rotate = 0;    // the fan step choice of the pattern's root, 0..2
  std::vector<WallData> walls;
  int line = 0;

  int BlockCount() const;
};

constexpr int kGroupCount = 7;
constexpr int kPatternsPerGroup = 10;

// groups[g][p] is pattern g_p.
struct PatternSet {
  std::array<std::vector<PatternData>, kGroupCount> groups;
  const PatternData& At(int group, int pattern) const { return groups.at(group).at(pattern); }
};

struct GroupLoadResult {
  std::vector<PatternData> patterns;  // ordered by index; empty on error
  std::string error;                  // one line; empty on success
  bool Ok() const { return error.empty(); }
};

struct PatternSetLoadResult {
  PatternSet set;     // all seven groups on success, all empty on error
  std::string error;  // one line; empty on success
  bool Ok() const { return error.empty(); }
};

// Parses the text of one group's file. `fileName` only labels the messages.
GroupLoadResult ParsePatternGroup(std::string_view fileName, std::string_view text, int group);

// Path of group g's file inside `directory`: directory + "/group<g>.txt".
std::string PatternGroupPath(const std::string& directory, int group);

// Reads and checks the seven group files of `directory`; stops at the first fault.
PatternSetLoadResult LoadPatternSet(const std::string& directory);

}  // namespace content
