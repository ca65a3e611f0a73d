/*
 * Follows wall patterns from text to spawned objects. The first tests load the committed groups
 * and simulate a runner against the spinning walls, so that a layout nobody could pass fails here.
 * The parser tests work on text in memory, mostly built by GroupText, and pin down the wording and
 * line number of each fault. The load test writes group files to a temporary directory to show
 * that one bad group empties the whole set. The template tests parse SmallSet, build templates
 * from it and compare an instantiated pattern, block by block, with the layout it came from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/pattern_data.h"
#include "content/pattern_templates.h"
#include "course/op.h"
#include "course/pattern_rotation.h"
#include "course/wall.h"
#include "course/wall_parents.h"
#include "game/death_wall.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

using content::PatternData;
using content::PatternSet;
using content::WallData;

const std::string kAssets = std::string(BURSTRUN_SOURCE_DIR) + "/assets/patterns";

// A valid group-0 text of ten one-wall patterns (pattern 0_03 on line 8, its
// wall on line 9); `brokenWall` stands in for 0_03's wall line.
const std::string kGoodWall = "  wall z 8 segments 4 radius 3 start 0 layout WWD.";

std::string GroupText(const std::string& brokenWall = "", bool dropLast = false, int group = 0) {
  std::string text = "# test group\n";
  for (int p = 0; p < (dropLast ? 9 : 10); ++p) {
    text += "pattern " + std::to_string(group) + "_0" + std::to_string(p) + " rotate 1\n";
    // The replacement is pasted in as it is, so it need not be a wall: a "#" line leaves 0_03 with
    // no walls, and text with a newline in it can slip in an extra pattern line. An empty string
    // means no replacement.
    if (p == 3 && !brokenWall.empty()) {
      text += brokenWall + "\n";
    } else {
      text += kGoodWall + "\n";
    }
  }
  return text;
}

// ---------------------------------------------------------------------------
// The committed data.

TEST(PatternAssets, AllSeventyLoadWithBlocksInsideTheirPattern) {
  const content::PatternSetLoadResult loaded = content::LoadPatternSet(kAssets);
  ASSERT_TRUE(loaded.Ok()) << loaded.error;
  for (int g = 0; g < content::kGroupCount; ++g) {
    // At(g, p) is used for ten patterns below, so a short group has to end the test here.
    ASSERT_EQ(loaded.set.groups[g].size(), 10u);
    for (int p = 0; p < 10; ++p) {
      const PatternData& pattern = loaded.set.At(g, p);
      EXPECT_EQ(pattern.name, std::to_string(g) + "_0" + std::to_string(p));
      ASSERT_FALSE(pattern.walls.empty()) << pattern.name;
      for (const WallData& wall : pattern.walls) {
        EXPECT_GE(wall.z, 0.0f) << pattern.name;
        EXPECT_LE(wall.z, 30.0f) << pattern.name;
        // Segments less gaps is the number of real blocks, so a ring made only of gaps fails.
        EXPECT_GT(wall.segments - wall.CountOf(content::kGap), 0) << pattern.name;
        // Deadly blocks stay a minority of every ring.
        EXPECT_LT(2 * wall.CountOf(content::kDeadlyBlock), wall.segments) << pattern.name;
      }
    }
  }
}

// Seconds per turn of each group's spin, as the course sets it.
constexpr double kPeriods[content::kGroupCount] = {5.42, 4.8, 4.8, 4.83, 7.15, 7.16, 4.8};
// Degrees of fan turn between neighbouring walls, indexed by a pattern's `rotate`: about 2.65,
// 2.98 and 1.99. The parser refuses a `rotate` outside 0 to 2, which keeps the index in range.
constexpr double kFanSteps[3] = {400.0 / 151, 450.0 / 151, 300.0 / 151};
constexpr double kRunSpeed = 25;      // units per second with the finger down
constexpr double kRunnerRadius = 0.4;  // the character's capsule, in units
constexpr double kPi = 3.14159265358979;

// The longest start window, in seconds, over the stops of a pattern: the runner
// waits 1 unit before a wall, then runs through it and every wall following
// closer than 2 units, and must meet no deadly block at the top on the way.
// Walls spin at 360 / period degrees a second and child i (from 1) carries the
// fan turn of -step * i.
double ShortestSafeWindow(const PatternData& pattern, double period) {
  const double omega = 360 / period;
  const double fan = kFanSteps[pattern.rotate];
  // A full turn is the upper bound, and it is also the result for a pattern without deadly blocks.
  double shortest = period;
  size_t first = 0;
  while (first < pattern.walls.size()) {
    // Distance is measured from neighbour to neighbour, so walls at 6, 7.5 and 9 form one run
    // although the ends are 3 apart. A wall exactly 2 further on starts a new stop.
    size_t last = first;
    while (last + 1 < pattern.walls.size() && pattern.walls[last + 1].z - pattern.walls[last].z < 2) ++last;
    const double stopZ = pattern.walls[first].z - 1;
    constexpr int kSamples = 2000;
    // One flag for each moment in a turn at which the runner may set off. With a period of 4.8 s
    // the samples lie 2.4 ms apart.
    std::vector<bool> safe(kSamples, true);
    for (int s = 0; s < kSamples; ++s) {
      const double start = period * s / kSamples;
      for (size_t i = first; i <= last && safe[s]; ++i) {
        const WallData& wall = pattern.walls[i];
        const double width = content::BlockWidth(wall);
        // Half the angle the block covers, seen from the axis, plus the angle the runner's own
        // radius adds, all in degrees. At radius 3 the runner's part is 0.4 / 3 radians, about 7.6
        // degrees. A block centre closer to the top than this counts as a hit.
        const double reach = std::atan2(width / 2, wall.radius) * 180 / kPi + kRunnerRadius / wall.radius * 180 / kPi;
        // Three moments of the passage: the runner's front reaching the near face, its centre in
        // the wall's plane, and its back leaving the far face. The 0.25 is half the wall's depth
        // of 0.5, so the outer two lie 0.65 units either side of the wall.
        for (double dz : {-0.25 - kRunnerRadius, 0.0, 0.25 + kRunnerRadius}) {
          // The run begins at `start` from the stop, so the first wall's centre is reached 1 / 25
          // = 0.04 s later and walls further on are met at a later angle.
          const double t = start + (wall.z + dz - stopZ) / kRunSpeed;
          for (int k = 0; k < wall.segments; ++k) {
            if (wall.layout[k] != content::kDeadlyBlock) continue;
            // Child 0 of a pattern is the track, so wall i is child i + 1 and takes that many fan
            // steps.
            const double angle = wall.SegmentAngle(k) - fan * static_cast<double>(i + 1) + omega * t;
            // Folds the angle into -180 to 180, so a block at 350 degrees counts as 10 degrees
            // from the top and not as far away.
            const double fromTop = std::remainder(angle, 360.0);
            if (std::fabs(fromTop) < reach) safe[s] = false;
          }
        }
      }
    }
    int best = 0, run = 0;
    // Two laps over the samples, because a window may span the end of the turn: with 1900 to 1999
    // and 0 to 99 safe, the run reaches 200 only in the second lap. If every sample is safe the
    // run would grow to 4000, so it is capped at one turn.
    for (int s = 0; s < 2 * kSamples; ++s) {
      run = safe[s % kSamples] ? run + 1 : 0;
      best = std::max(best, std::min(run, kSamples));
    }
    // Samples back to seconds: 200 of 2000 in a period of 4.8 s is 0.48 s. The worst stop decides
    // for the whole pattern.
    shortest = std::min(shortest, period * best / kSamples);
    first = last + 1;
  }
  return shortest;
}

TEST(PatternAssets, EveryStopLeavesASafeMomentAndEarlyStagesAreGentle) {
  const content::PatternSetLoadResult loaded = content::LoadPatternSet(kAssets);
  ASSERT_TRUE(loaded.Ok()) << loaded.error;
  for (int g = 0; g < content::kGroupCount; ++g) {
    for (const PatternData& pattern : loaded.set.groups[g]) {
      EXPECT_GE(ShortestSafeWindow(pattern, kPeriods[g]), 0.4) << pattern.name;
    }
  }
  // The fixed layouts of stages 1 to 5 give a wait of at least two seconds.
  const std::vector<std::pair<int, std::vector<int>>> fixedStages = {
      {0, {0, 1, 6}}, {1, {1, 2, 0}}, {5, {0, 3}}, {3, {1, 3, 0, 6}}, {2, {1, 3, 5, 0}}};
  for (const auto& [group, patterns] : fixedStages) {
    for (int p : patterns) {
      EXPECT_GE(ShortestSafeWindow(loaded.set.At(group, p), kPeriods[group]), 2.0) << group << "_" << p;
    }
  }
}

// ---------------------------------------------------------------------------
// Faulty data: one line naming the file, the pattern and the fault, no patterns.

struct BadCase {
  const char* label;
  std::string text;
  // Fragments that must all appear in the error. The rest of the wording is left free.
  std::vector<std::string> mentions;
};

TEST(PatternParse, EachFaultGivesOneLineNamingFilePatternAndFault) {
  const std::vector<BadCase> cases = {
      {"wall without blocks", GroupText("wall z 8 segments 4 radius 3 start 0 layout ...."),
       {"group0.txt:9:", "pattern 0_03", "without blocks"}},
      {"unknown letter", GroupText("wall z 8 segments 4 radius 3 start 0 layout WWX."),
       {"group0.txt:9:", "pattern 0_03", "unknown block letter 'X'"}},
      {"nine patterns", GroupText("", true), {"group0.txt", "9 patterns", "0_09 is missing"}},
      {"bad number", GroupText("wall z eight segments 4 radius 3 start 0 layout WWD."),
       {"pattern 0_03", "bad number 'eight' for z"}},
      {"z past the pattern", GroupText("wall z 31 segments 4 radius 3 start 0 layout WWD."),
       {"pattern 0_03", "z 31 is outside 0..30"}},
      {"start past any float", GroupText("wall z 8 segments 4 radius 3 start -1e39 layout WWD."),
       {"pattern 0_03", "bad number '-1e39' for start"}},
      {"layout shorter than segments", GroupText("wall z 8 segments 5 radius 3 start 0 layout WWD."),
       {"pattern 0_03", "4 letters for 5 segments"}},
      {"missing key", GroupText("wall z 8 segments 4 start 0 layout WWD."), {"pattern 0_03", "without radius"}},
      {"unknown key", GroupText("wall z 8 segments 4 radius 3 start 0 layout WWD. colour red"),
       {"pattern 0_03", "unknown wall key 'colour'"}},
      {"only deadly", GroupText("wall z 8 segments 4 radius 3 start 0 layout DDDD"),
       {"pattern 0_03", "deadly blocks only"}},
      {"pattern without walls", GroupText("# nothing here"), {"group0.txt:8:", "pattern 0_03", "has no walls"}},
      {"pattern of another group", GroupText(kGoodWall + "\npattern 4_01 rotate 0"), {"pattern 4_01", "0_00 to 0_09"}},
      {"pattern twice", GroupText(kGoodWall + "\npattern 0_01"), {"pattern 0_01", "appears twice"}},
      {"rotate out of range", "pattern 0_00 rotate 3\n", {"group0.txt:1:", "pattern 0_00", "rotate must be 0, 1 or 2"}},
      {"wall before any pattern", "wall z 8 segments 4 radius 3 start 0 layout WWD.\n" + GroupText(),
       {"group0.txt:1:", "wall before any pattern"}},
  };
  for (const BadCase& c : cases) {
    // The path serves only as the name in the message; the text is passed in directly. The last
    // argument is the group whose names the text must use.
    const content::GroupLoadResult result = content::ParsePatternGroup("assets/patterns/group0.txt", c.text, 0);
    ASSERT_FALSE(result.Ok()) << c.label;
    EXPECT_TRUE(result.patterns.empty()) << c.label;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << c.label << ": " << result.error;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(result.error.rfind("assets/patterns/group0.txt", 0), 0u) << c.label << ": " << result.error;
    for (const std::string& m : c.mentions) {
      EXPECT_NE(result.error.find(m), std::string::npos) << c.label << ": '" << m << "' not in: " << result.error;
    }
  }
}

TEST(PatternParse, QuotedDataIsCutAndEscapedSoTheFaultStaysOneReadableLine) {
  const std::string longLayout(5000, 'W');
  // The layout with the line separator is written as two adjacent literals because a hex escape
  // takes in every hex digit that follows, and the "D" would otherwise become part of "\xa8".
  const struct {
    const char* label;
    std::string text;
    std::string fault;
  } cases[] = {
      {"a layout of 5000 letters", GroupText("wall z 8 segments 4 radius 3 start 0 layout " + longLayout),
       "pattern 0_03: layout " + std::string(60, 'W') + "...(+4940 bytes) has 5000 letters for 4 segments"},
      {"an escape sequence", GroupText("wall z 8\x1b[2J segments 4 radius 3 start 0 layout WWD."),
       "pattern 0_03: bad number '8\\x1b[2J' for z"},
      {"a vertical tab in a name", "pattern 0_00\vx\n",
       "pattern 0_00\\x0bx: name must be 0_00 to 0_09"},
      {"a line separator inside a layout", GroupText("wall z 8 segments 4 radius 3 start 0 layout W\xe2\x80\xa8" "D"),
       "unknown block letter '\\xe2' in layout W\\u2028D"},
      {"bytes that are not UTF-8", "\xff\xfepattern 0_00\n", "unknown line '\\xff\\xfepattern'"},
      {"a byte-order mark past the start", GroupText() + "\xef\xbb\xbfpattern 0_00\n",
       "unknown line '\\ufeffpattern'"},
  };
  for (const auto& c : cases) {
    const content::GroupLoadResult result = content::ParsePatternGroup("group0.txt", c.text, 0);
    ASSERT_FALSE(result.Ok()) << c.label;
    EXPECT_NE(result.error.find(c.fault), std::string::npos) << c.label << ": " << result.error;
    // Control bytes and DEL could break or garble the line. The cast matters where char is signed:
    // a byte from 0x80 up would be negative there and fail the comparison.
    for (char ch : result.error) {
      EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f) << c.label << ": " << result.error;
    }
    // With 5000 letters quoted in full the message could not stay this short, so the bound fails
    // if the cut is lost.
    EXPECT_LT(result.error.size(), 200u) << c.label;
  }
}

TEST(PatternParse, AByteOrderMarkAtTheStartOfTheFileIsSkipped) {
  const content::GroupLoadResult result = content::ParsePatternGroup("group0.txt", "\xef\xbb\xbf" + GroupText(), 0);
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(result.patterns.size(), 10u);
  const content::GroupLoadResult patternFirst =
      content::ParsePatternGroup("group0.txt", "\xef\xbb\xbfpattern 0_00 rotate 3\n", 0);
  EXPECT_EQ(patternFirst.error, "group0.txt:1: pattern 0_00: rotate must be 0, 1 or 2");
}

TEST(PatternParse, ReadsAllFieldsInAnyKeyOrderAndOrdersPatternsByNumber) {
  std::string text;
  // Written from 9 down to 0, so patterns kept in file order would put 2_02 at index 7 instead of
  // 2_07.
  for (int p = 9; p >= 0; --p) {
    text += "pattern 2_0" + std::to_string(p) + (p == 4 ? "   # no rotate given\n" : " rotate 2\n");
    text += "wall layout W.DW start -45 radius 3.25 segments 4 z 12.5\n";
  }
  const content::GroupLoadResult result = content::ParsePatternGroup("g2", text, 2);
  ASSERT_TRUE(result.Ok()) << result.error;
  ASSERT_EQ(result.patterns.size(), 10u);
  EXPECT_EQ(result.patterns[7].name, "2_07");
  // Pattern 4 is the one written without `rotate`, so this checks the default, and that the
  // trailing comment is not read as a key.
  EXPECT_EQ(result.patterns[4].rotate, 0);
  EXPECT_EQ(result.patterns[5].rotate, 2);
  const WallData& wall = result.patterns[0].walls.at(0);
  EXPECT_FLOAT_EQ(wall.z, 12.5f);
  EXPECT_EQ(wall.segments, 4);
  EXPECT_FLOAT_EQ(wall.radius, 3.25f);
  // Four segments are 90 degrees apart, so segment 1 lies at -45 + 90 = 45.
  EXPECT_FLOAT_EQ(wall.SegmentAngle(1), 45.0f);
  EXPECT_EQ(wall.layout, "W.DW");
  EXPECT_EQ(result.patterns[0].BlockCount(), 3);
}

TEST(PatternLoad, MissingOrFaultyFileLeavesNoPartialSet) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "burstrun_patterns_load";
  // Clears what an earlier, aborted run may have left; an old group5.txt would spoil the
  // missing-file case.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (int g = 0; g < 7; ++g) {
    // Groups 0 to 4 are valid and come before the gap, so there is something to leave behind if
    // the loader kept a partial set.
    if (g == 5) continue;
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the load.
    std::ofstream(dir / ("group" + std::to_string(g) + ".txt")) << GroupText("", false, g);
  }
  content::PatternSetLoadResult missing = content::LoadPatternSet(dir.string());
  EXPECT_EQ(missing.error, (dir / "group5.txt").string() + ": cannot be read");
  for (const auto& group : missing.set.groups) EXPECT_TRUE(group.empty());

  std::ofstream(dir / "group5.txt") << "pattern 5_00\n  wall z 8 segments 4 radius 3 start 0 layout WWQ.\n";
  content::PatternSetLoadResult faulty = content::LoadPatternSet(dir.string());
  EXPECT_EQ(faulty.error.rfind((dir / "group5.txt").string() + ":2: pattern 5_00: unknown block letter 'Q'", 0), 0u)
      << faulty.error;
  for (const auto& group : faulty.set.groups) EXPECT_TRUE(group.empty());
  std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------------------
// Templates.

PatternSet SmallSet() {
  PatternSet set;
  // Both walls have a deadly block, but only the first has a gap, so block indexes and segment
  // indexes differ there and agree in the second.
  for (int g = 0; g < content::kGroupCount; ++g) {
    std::string text;
    for (int p = 0; p < 10; ++p) {
      text += "pattern " + std::to_string(g) + "_0" + std::to_string(p) + " rotate 1\n";
      text += "wall z 6 segments 4 radius 3 start 0 layout WD.W\n";
      text += "wall z 14 segments 6 radius 3.5 start 30 layout WWWWWD\n";
    }
    set.groups[g] = content::ParsePatternGroup("small", text, g).patterns;
  }
  return set;
}

bool Near(const platform::Vec3& a, const platform::Vec3& b) { return glm::length(a - b) < 1e-4f; }

TEST(PatternTemplates, CopyHasTrackWallsAndOutwardFacingBlocks) {
  content::PatternTemplates made = [] {
    const PatternSet set = SmallSet();  // the templates must not lean on the data outliving them
    content::PatternTemplates t = content::MakePatternTemplates(set);
    return t;
  }();
  ASSERT_EQ(made.templates.size(), 70u);
  EXPECT_EQ(made.At(3, 7).Name(), "Pattern3_07");

  platform::World world(3);
  platform::SceneObject& root = world.Instantiate(made.At(2, 4));
  ASSERT_NE(root.GetComponent<PatternRotation>(), nullptr);
  EXPECT_EQ(root.GetComponent<PatternRotation>()->Rotate, 1);
  // The track comes first, then the walls in data order; the wall checks below rely on this.
  ASSERT_EQ(root.ChildCount(), 3u);

  const platform::SceneObject& track = *root.Child(0);
  ASSERT_NE(track.GetComponent<platform::MeshRenderer>(), nullptr);
  EXPECT_EQ(track.GetComponent<platform::MeshRenderer>()->Mesh(), platform::MeshKind::Cylinder);
  EXPECT_EQ(track.GetComponent<platform::Collider>(), nullptr);
  EXPECT_EQ(track.GetComponent<WallParents>(), nullptr);
  // The cylinder's own y runs along the track: its top lies 2.5 above the axis.
  EXPECT_TRUE(Near(track.Rotation() * platform::Vec3(0, 1, 0), platform::Vec3(0, 0, 1)));
  // The x scale is the cylinder's diameter, hence the half.
  EXPECT_FLOAT_EQ(track.LossyScale().x / 2, content::kTrackRadius);

  struct Expect {
    float z, radius;
    std::vector<std::string> tags;
  };
  // Tags in segment order with gaps left out: WD.W gives three blocks, not four.
  const Expect walls[] = {{6, 3, {"WALL", "DEATH", "WALL"}}, {14, 3.5f, {"WALL", "WALL", "WALL", "WALL", "WALL", "DEATH"}}};
  for (size_t w = 0; w < 2; ++w) {
    const platform::SceneObject& wall = *root.Child(w + 1);
    const WallParents* parents = wall.GetComponent<WallParents>();
    ASSERT_NE(parents, nullptr);
    EXPECT_TRUE(Near(wall.LocalPosition(), platform::Vec3(0, 0, walls[w].z)));
    EXPECT_TRUE(Near(wall.LocalScale(), platform::Vec3(1, 1, 0.5f)));
    ASSERT_TRUE(parents->DeathColor);
    EXPECT_TRUE(parents->DeathColor->striped);
    EXPECT_EQ(parents->DeathColor, made.looks.deathColor);
    ASSERT_EQ(wall.ChildCount(), walls[w].tags.size());
    // The rigidbody, mesh and position lists run parallel to the children: entry b must belong to
    // block b. The sizes are asserted before the loop indexes into them.
    ASSERT_EQ(parents->WallRigList.size(), wall.ChildCount());
    ASSERT_EQ(parents->WallMeshList.size(), wall.ChildCount());
    for (size_t b = 0; b < wall.ChildCount(); ++b) {
      const platform::SceneObject& block = *wall.Child(b);
      EXPECT_EQ(block.Tag(), walls[w].tags[b]) << w << "/" << b;
      const bool deadly = block.Tag() == "DEATH";
      EXPECT_EQ(block.GetComponent<DeathWall>() != nullptr, deadly);
      EXPECT_EQ(block.GetComponent<Wall>() != nullptr, !deadly);
      EXPECT_EQ(block.GetComponent<WallBase>()->wallParent, parents);
      EXPECT_EQ(parents->WallRigList[b], block.GetComponent<platform::Rigidbody>());
      EXPECT_EQ(parents->WallMeshList[b], block.GetComponent<platform::MeshRenderer>());
      EXPECT_TRUE(Near(parents->WallPosList[b], block.LocalPosition()));
      ASSERT_NE(parents->WallRigList[b], nullptr);
      EXPECT_TRUE(parents->WallRigList[b]->IsKinematic());
      const platform::Collider* collider = block.GetComponent<platform::Collider>();
      ASSERT_NE(collider, nullptr);
      EXPECT_TRUE(collider->IsTrigger());
      EXPECT_EQ(collider->GetShape(), platform::Collider::Shape::Box);
      EXPECT_EQ(parents->WallMeshList[b]->GetMaterial(), deadly ? made.looks.deathColor : made.looks.wallColor);
      // On the circle at the wall's radius, facing straight out from the axis.
      const platform::Vec3 out = block.Position() - platform::Vec3(0, 0, walls[w].z);
      EXPECT_NEAR(glm::length(out), walls[w].radius, 1e-4f);
      EXPECT_TRUE(Near(block.Up(), glm::normalize(out))) << w << "/" << b;
    }
  }
  // Segment 0 of the first wall is at the top; its gap at segment 2 makes no block,
  // so the third block is segment 3, three quarters round, on the runner's left (+x).
  EXPECT_TRUE(Near(root.Child(1)->Child(0)->Position(), platform::Vec3(0, 3, 6)));
  EXPECT_TRUE(Near(root.Child(1)->Child(2)->Position(), platform::Vec3(3, 0, 6)));
}

TEST(PatternTemplates, FillThePoolsTemplateFieldsInOrder) {
  const content::PatternTemplates made = content::MakePatternTemplates(SmallSet());
  OP pool;
  // The pool holds addresses of the templates, not copies, so `made` has to outlive it; being
  // declared first, it is destroyed last.
  made.AssignTo(pool);
  // First, middle and last: a skipped or swapped run of fields between them would shift the later
  // ones.
  EXPECT_EQ(pool.Pattern0_00, &made.At(0, 0));
  EXPECT_EQ(pool.Pattern3_07, &made.At(3, 7));
  EXPECT_EQ(pool.Pattern6_09, &made.At(6, 9));
}

}  // namespace
