// Laying out a course: the stage table (group, fixed patterns, size, start,
// progress goal), random stages, the colour passes and the turning speeds.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "course/op.h"
#include "course/pattern_rotation.h"
#include "course/wall_parents.h"
#include "game/game_manager.h"
#include "platform/mesh_renderer.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

// Group and pattern of a placed copy, read from the pool queue it returns to.
std::pair<int, int> GroupAndPattern(const OP& pool, const platform::SceneObject& copy) {
  // The queue is the copy's link back to its place in the pool: the indices at which the pool's
  // nested list holds that same queue are its group and pattern. A copy whose queue is not found
  // gives {-1, -1}.
  const auto& queue = copy.GetComponent<PatternRotation>()->queue;
  for (size_t g = 0; g < pool.PatternParentsList.size(); ++g) {
    for (size_t p = 0; p < pool.PatternParentsList[g].size(); ++p) {
      if (pool.PatternParentsList[g][p] == queue) return {static_cast<int>(g), static_cast<int>(p)};
    }
  }
  return {-1, -1};
}

HarnessOptions Launched() {
  HarnessOptions o;
  o.prefs = {{"clear", 1}};
  return o;
}

// The stage must be stored before the reset, because the new course is laid out during it.
void LayOut(GameHarness& h, int stage) {
  h.world.Prefs().SetInt("stage", stage);
  h.Gm().Reset();
}

TEST(CourseLayout, TheStageTableChoosesGroupPatternsSizeAndStart) {
  struct Case {
    int stage;
    int group;                  // -1: drawn at random
    std::vector<int> patterns;  // fixed stages only
    // One less than the number of patterns placed. The two values after it follow from it: startZ
    // is 270 - 30 * wallCount and progressPoint is 303 - startZ, so a count of 2 gives 210 and 93.
    int wallCount;
    float startZ;
    float progressPoint;
  };
  // Stages 24 and 25, and 29 and 30, stand on either side of a change in size; 250 shows that the
  // course grows no further after 30. An empty pattern list means the patterns are compared with
  // the game's own draws.
  const Case cases[] = {
      {1, 0, {0, 1, 6}, 2, 210, 93},       {2, 1, {1, 2, 0}, 2, 210, 93},       {3, 5, {0, 3, 0, 0}, 3, 180, 123},
      {4, 3, {1, 3, 0, 6}, 3, 180, 123},   {5, 2, {1, 3, 5, 0}, 3, 180, 123},   {6, 6, {}, 4, 150, 153},
      {7, 4, {}, 4, 150, 153},             {8, 0, {}, 4, 150, 153},             {9, 1, {}, 4, 150, 153},
      {10, 5, {}, 5, 120, 183},            {11, 3, {}, 5, 120, 183},            {12, 2, {}, 5, 120, 183},
      {13, 6, {}, 5, 120, 183},            {14, 4, {}, 5, 120, 183},            {15, 0, {}, 6, 90, 213},
      {16, 1, {}, 6, 90, 213},             {17, 5, {}, 6, 90, 213},             {18, 3, {}, 6, 90, 213},
      {19, 2, {}, 6, 90, 213},             {20, 6, {}, 6, 90, 213},             {24, -1, {}, 6, 90, 213},
      {25, -1, {}, 7, 60, 243},            {29, -1, {}, 7, 60, 243},            {30, -1, {}, 8, 30, 273},
      {250, -1, {}, 8, 30, 273},
  };
  // One game plays all the cases in turn, so the size check on wallList also fails if patterns of
  // the previous course are left in it.
  GameHarness h(Launched());
  GameManager& gm = h.Gm();
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    LayOut(h, c.stage);
    ASSERT_EQ(gm.wallCount, c.wallCount);
    ASSERT_EQ(static_cast<int>(gm.wallList.size()), c.wallCount + 1);
    EXPECT_EQ(gm.startPos, c.startZ);
    EXPECT_EQ(gm.currentProgressPoint, c.progressPoint);
    EXPECT_EQ(h.Character().Position(), platform::Vec3(0, 0.45f, c.startZ));
    EXPECT_EQ(gm.startFloor->Position(), platform::Vec3(0, -2.5f, c.startZ));
    // Gathers the separate draws so that position i can be compared with draw i. The largest
    // course here has nine positions, so the tenth draw is never read.
    const int randoms[10] = {gm.randomWall_0, gm.randomWall_1, gm.randomWall_2, gm.randomWall_3, gm.randomWall_4,
                             gm.randomWall_5, gm.randomWall_6, gm.randomWall_7, gm.randomWall_8, gm.randomWall_9};
    const int group = GroupAndPattern(h.Pool(), *gm.wallList[0]).first;
    if (c.group >= 0) {
      EXPECT_EQ(group, c.group);
    }
    for (int i = 0; i <= gm.wallCount; ++i) {
      const platform::SceneObject& copy = *gm.wallList[static_cast<size_t>(i)];
      const auto [g, p] = GroupAndPattern(h.Pool(), copy);
      EXPECT_EQ(g, group) << "one group per course";
      EXPECT_EQ(p, c.patterns.empty() ? randoms[i] : c.patterns[static_cast<size_t>(i)]) << "position " << i;
      EXPECT_EQ(copy.Parent(), gm.WallParents);
      EXPECT_TRUE(copy.ActiveInHierarchy());
      const platform::Vec3 at = copy.Position();
      // The last pattern is at z 270 whatever the size, and the others lie 30 apart before it:
      // with wallCount 2 they are at 210, 240 and 270. Position 0 therefore shares its z with the
      // start floor and the character.
      EXPECT_EQ(at, platform::Vec3(0, -2.5f, 270.0f - 30.0f * static_cast<float>(gm.wallCount - i)));
    }
  }
}

TEST(CourseLayout, StagesOutsideTheTableDrawEveryGroup) {
  GameHarness h(Launched());
  for (int stage : {0, 21}) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    std::set<int> groups;
    // Sixty layouts are just the limit; the loop ends once seven different groups have turned up.
    // A failed lookup would put -1 into the set and fail the comparison.
    for (int i = 0; i < 60 && groups.size() < 7; ++i) {
      LayOut(h, stage);
      groups.insert(GroupAndPattern(h.Pool(), *h.Gm().wallList[0]).first);
    }
    EXPECT_EQ(groups, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
  }
}

TEST(CourseLayout, TenEqualDrawsStillFindACopyForEveryPosition) {
  GameHarness h(Launched());
  GameManager& gm = h.Gm();
  h.world.Prefs().SetInt("stage", 30);
  gm.Stage = 30;
  // The launched course's copies go back to their queues first, so that the queue asked for below
  // is full. DequeueWall is then called directly, since a reset would make its own draws.
  gm.WallEnqueue();
  gm.StartRoutine(gm.DequeueWall(4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, false));
  ASSERT_EQ(gm.wallList.size(), 9u);
  std::set<const platform::SceneObject*> distinct(gm.wallList.begin(), gm.wallList.end());
  EXPECT_EQ(distinct.size(), 9u);
  // Nine different copies are placed and one is left, so the queue held ten, enough for ten equal
  // draws.
  EXPECT_EQ(h.Pool().Pattern2_04Queue->size(), 1u);
}

// Every passable block wears the course colour and every deadly one the deadly
// look, after the first pass and again after the second one 0.1 s later.
TEST(CourseLayout, TheColourPassesPaintEveryWallOfTheCourse) {
  GameHarness h(Launched());
  GameManager& gm = h.Gm();
  LayOut(h, 4);  // group 3 has deadly blocks
  // Child 0 of a pattern is skipped, as the walls start at child 1. Within a wall, mesh b must
  // belong to child b, because the tag is read from the child and the material from the mesh list.
  // The deadly count is returned so that the caller can tell whether that branch was tested at
  // all.
  auto check = [&] {
    int deadly = 0;
    for (platform::SceneObject* pattern : gm.wallList) {
      for (size_t w = 1; w < pattern->ChildCount(); ++w) {
        const WallParents& wall = *pattern->Child(w)->GetComponent<WallParents>();
        for (size_t b = 0; b < wall.WallMeshList.size(); ++b) {
          const platform::SceneObject& block = *pattern->Child(w)->Child(b);
          const auto& material = wall.WallMeshList[b]->GetMaterial();
          if (block.CompareTag("DEATH")) {
            ++deadly;
            EXPECT_EQ(material, wall.DeathColor);
          } else {
            EXPECT_EQ(material, gm.ColorList.at(static_cast<size_t>(gm.Color)));
          }
        }
      }
    }
    return deadly;
  };
  EXPECT_GT(check(), 0);
  // Something repaints a block between the passes: the second pass, 0.1 s of
  // game time after the layout, puts the course colour back.
  platform::SceneObject& wall = *gm.wallList[0]->Child(1);
  WallParents& parents = *wall.GetComponent<WallParents>();
  parents.WallMeshList[0]->SetMaterial(nullptr);
  // Three frames are 0.05 s, still before the second pass; the five after them bring it to about
  // 0.133 s, safely past 0.1 s.
  h.Frames(3);
  EXPECT_EQ(parents.WallMeshList[0]->GetMaterial(), nullptr) << "not before 0.1 s";
  h.Frames(5);
  check();
}

TEST(CourseLayout, EveryCourseDrawsItsColourAfresh) {
  GameHarness h(Launched());
  std::set<int> colours;
  for (int i = 0; i < 40; ++i) {
    h.Gm().Reset();
    colours.insert(h.Gm().Color);
    EXPECT_LT(h.Gm().Color, static_cast<int>(h.Gm().ColorList.size()));
  }
  // With every index below the list's size, as many different values as there are colours means
  // that each colour came up within the 40 resets.
  EXPECT_EQ(colours.size(), h.Gm().ColorList.size());
}

TEST(CourseLayout, PatternsTurnAboutTheTrackAtTheirGroupsPeriod) {
  struct Case {
    int stage;
    // Game seconds for one full turn.
    double period;
  };
  const Case cases[] = {{1, 5.42}, {2, 4.8}, {4, 4.83}, {7, 7.15}, {3, 7.16}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    HarnessOptions o = Launched();
    o.prefs.push_back({"stage", c.stage});
    // A new game for each case, with the stage among its first prefs, so that the course turns
    // from game time 0 and the angle can be worked out from the clock alone.
    GameHarness h(o);
    h.Seconds(1.0);
    // At stage 1 the rate is 360 / 5.42, about 66.4 degrees a second. The clock is read instead of
    // assuming 1.0 s, so frames run while the harness starts are counted too.
    const double expected = std::fmod(360.0 / c.period * h.world.Clock().GameTime(), 360.0);
    for (platform::SceneObject* pattern : h.Gm().wallList) {
      const platform::Vec3 e = pattern->EulerAngles();
      // Turning either way about z at the constant rate; x and y stay 0.
      const double z = e.z;
      // After exactly 1 s at stage 1, z would be about 66.4 for one direction and 293.6 for the
      // other; the nearer of the two counts.
      const double turned = std::min(std::abs(z - (360.0 - expected)), std::abs(z - expected));
      EXPECT_LT(turned, 0.5) << "z angle " << z;
      // An x angle just below zero may be reported as almost 360. Shifting by 180 around the fmod
      // turns 359.9999 into -0.0001, so both sides of zero pass.
      EXPECT_NEAR(std::fmod(e.x + 180.0, 360.0) - 180.0, 0.0, 1e-3);
    }
  }
}

}  // namespace
