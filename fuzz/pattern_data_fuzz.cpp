// Feeds arbitrary text to the wall pattern parser, as every one of the seven
// groups (a file is only valid as its own group, so each seed reaches deep for
// one of them and exercises the name checks for the others). Besides not
// crashing, a result must be whole: ten patterns in their slots with layouts
// that match their walls, or one line of error and no patterns at all.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "content/pattern_data.h"
#include "fuzz_check.h"


namespace {

void CheckWall(const content::WallData& wall) {
  Check(wall.segments >= content::kMinSegments && wall.segments <= content::kMaxSegments);
  Check(static_cast<int>(wall.layout.size()) == wall.segments);
  Check(wall.z >= content::kMinWallZ && wall.z <= content::kMaxWallZ);
  Check(wall.radius >= content::kMinRadius && wall.radius <= content::kMaxRadius);
  Check(std::isfinite(wall.startAngle) && std::fabs(wall.startAngle) <= content::kMaxStartAngle);
  Check(wall.CountOf(content::kGap) < wall.segments);
  Check(wall.CountOf(content::kDeadlyBlock) < wall.segments);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int group = 0; group < content::kGroupCount; ++group) {
    const content::GroupLoadResult result = content::ParsePatternGroup("fuzz.txt", text, group);
    if (!result.Ok()) {
      Check(result.patterns.empty());
      Check(result.error.find('\n') == std::string::npos);
      Check(result.error.rfind("fuzz.txt", 0) == 0);
      continue;
    }
    Check(result.patterns.size() == static_cast<size_t>(content::kPatternsPerGroup));
    for (size_t slot = 0; slot < result.patterns.size(); ++slot) {
      const content::PatternData& pattern = result.patterns[slot];
      Check(pattern.group == group && pattern.index == static_cast<int>(slot));
      Check(pattern.rotate >= 0 && pattern.rotate <= 2);
      Check(!pattern.walls.empty());
      for (const content::WallData& wall : pattern.walls) CheckWall(wall);
    }
  }
  return 0;
}
