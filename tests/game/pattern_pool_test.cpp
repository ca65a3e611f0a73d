// The pattern pool in the real scene: ten hidden copies of each template in
// its own queue, the group lists, distinct copies for repeated patterns, the
// least recently used copies coming back first, and the fan of the walls.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "course/op.h"
#include "course/pattern_rotation.h"
#include "game/game_manager.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

HarnessOptions Launched(int stage = 1) {
  HarnessOptions o;
  o.prefs = {{"clear", 1}, {"stage", stage}};
  return o;
}

std::vector<platform::SceneObject*> Snapshot(const PatternQueue& q) { return {q.begin(), q.end()}; }

// Degrees folded into (-180, 180].
double Signed(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

TEST(PatternPool, EveryTemplateHasTenHiddenCopiesInItsOwnQueue) {
  GameHarness h(Launched());
  const OP& pool = h.Pool();
  const GameManager& gm = h.Gm();
  std::set<const platform::SceneObject*> placed(gm.wallList.begin(), gm.wallList.end());
  std::set<const platform::SceneObject*> seen;
  ASSERT_EQ(pool.PatternParentsList.size(), 7u);
  for (int g = 0; g < 7; ++g) {
    ASSERT_EQ(pool.PatternParentsList[static_cast<size_t>(g)].size(), 10u);
    for (int p = 0; p < 10; ++p) {
      SCOPED_TRACE("pattern " + std::to_string(g) + "_" + std::to_string(p));
      const auto& queue = pool.PatternParentsList[static_cast<size_t>(g)][static_cast<size_t>(p)];
      EXPECT_EQ(queue, pool.*OP::QueueFields()[static_cast<size_t>(g * 10 + p)]);
      size_t out = 0;
      for (const platform::SceneObject* copy : placed) {
        out += copy->GetComponent<PatternRotation>()->queue == queue ? 1 : 0;
      }
      EXPECT_EQ(queue->size() + out, 10u);
      for (const platform::SceneObject* copy : *queue) {
        EXPECT_FALSE(copy->ActiveSelf());
        EXPECT_EQ(copy->Parent(), pool.OpParents);
        EXPECT_TRUE(seen.insert(copy).second) << "a copy sits in one queue only";
      }
    }
  }
  EXPECT_EQ(seen.size() + placed.size(), 700u);
  // The group lists are the named queues.
  EXPECT_EQ(pool.PatternParentsList[3][7], pool.Pattern3_07Queue);
  EXPECT_EQ(pool.Pattern3QueueList[7], pool.Pattern3_07Queue);
  EXPECT_EQ(pool.PatternParentsList[0][0], pool.Pattern0_00Queue);
  EXPECT_EQ(pool.PatternParentsList[6][9], pool.Pattern6_09Queue);
}

// Stage 3 places pattern 5_00 at positions 0, 2 and 3; each takes the next copy
// of the queue. A reset returns them in course order to the queue's tail, so
// the next course takes the copies that idled longest.
TEST(PatternPool, RepeatedPatternsTakeDistinctCopiesAndReturnToTheTail) {
  GameHarness h(Launched(1));
  GameManager& gm = h.Gm();
  OP& pool = h.Pool();
  const std::vector<platform::SceneObject*> before = Snapshot(*pool.Pattern5_00Queue);
  ASSERT_EQ(before.size(), 10u);

  h.world.Prefs().SetInt("stage", 3);
  gm.Reset();
  ASSERT_EQ(gm.wallList.size(), 4u);
  EXPECT_EQ(gm.wallList[0], before[0]);
  EXPECT_EQ(gm.wallList[2], before[1]);
  EXPECT_EQ(gm.wallList[3], before[2]);
  EXPECT_EQ(pool.Pattern5_00Queue->size(), 7u);
  const std::vector<platform::SceneObject*> firstCourse = gm.wallList;

  gm.Reset();
  const std::vector<platform::SceneObject*> after = Snapshot(*pool.Pattern5_00Queue);
  // Positions 0, 2, 3 of the second course are the 4th to 6th copies of the start.
  EXPECT_EQ(gm.wallList[0], before[3]);
  EXPECT_EQ(gm.wallList[2], before[4]);
  EXPECT_EQ(gm.wallList[3], before[5]);
  ASSERT_EQ(after.size(), 7u);
  EXPECT_EQ(after[4], firstCourse[0]);
  EXPECT_EQ(after[5], firstCourse[2]);
  EXPECT_EQ(after[6], firstCourse[3]);
  for (platform::SceneObject* copy : firstCourse) {
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->Parent(), pool.OpParents);
  }
}

TEST(PatternPool, AReturnedCopyShowsItsBrokenWallsAgain) {
  GameHarness h(Launched(1));
  GameManager& gm = h.Gm();
  platform::SceneObject* copy = gm.wallList[0];
  copy->Child(1)->SetActive(false);
  copy->Child(2)->SetActive(false);
  gm.WallEnqueue();
  EXPECT_TRUE(gm.wallList.empty());
  EXPECT_FALSE(copy->ActiveSelf());
  for (size_t i = 0; i < copy->ChildCount(); ++i) EXPECT_TRUE(copy->Child(i)->ActiveSelf()) << "child " << i;
}

// Stage 1 holds one pattern of each fan step: 0_00 (Rotate 0), 0_01 (1), 0_06 (2).
TEST(PatternPool, TheFirstShowFansTheWallsByTheTemplatesStep) {
  GameHarness h(Launched(1));
  std::vector<platform::Vec3> child0;
  for (size_t a = 0; a < 3; ++a) child0.push_back(h.Gm().wallList[a]->Child(0)->LocalEulerAngles());
  h.Frames(1);
  const float steps[3] = {2.6490066f, 2.9801323f, 1.9867549f};
  for (size_t a = 0; a < 3; ++a) {
    platform::SceneObject& copy = *h.Gm().wallList[a];
    const PatternRotation& rotation = *copy.GetComponent<PatternRotation>();
    SCOPED_TRACE("Rotate " + std::to_string(rotation.Rotate));
    ASSERT_EQ(rotation.Rotate, static_cast<int>(a));
    EXPECT_EQ(rotation.rotate, steps[a]);
    EXPECT_EQ(copy.Child(0)->LocalEulerAngles(), child0[a]) << "child 0 is left alone";
    for (size_t i = 1; i < copy.ChildCount(); ++i) {
      const platform::Vec3 e = copy.Child(i)->LocalEulerAngles();
      EXPECT_NEAR(Signed(e.z), -static_cast<double>(steps[a] * static_cast<float>(i)), 1e-3) << "wall " << i;
      EXPECT_NEAR(Signed(e.x), 0, 1e-3);
      EXPECT_NEAR(Signed(e.y), 0, 1e-3);
    }
  }
}

// A fan step outside 0..2 leaves the step at 0: every wall from child 1 on
// ends straight, whatever tilt the template gave it. Copies never shown yet
// are changed before the next course takes one of them.
TEST(PatternPool, AnUnknownFanStepStraightensEveryWall) {
  GameHarness h(Launched(1));
  OP& pool = h.Pool();
  for (platform::SceneObject* idle : *pool.Pattern0_00Queue) {
    idle->GetComponent<PatternRotation>()->Rotate = 3;
    for (size_t i = 1; i < idle->ChildCount(); ++i) idle->Child(i)->SetLocalEulerAngles(platform::Vec3(10, 20, 30));
  }
  platform::SceneObject* next = pool.Pattern0_00Queue->front();
  h.Gm().Reset();
  ASSERT_EQ(h.Gm().wallList[0], next);
  h.Frames(1);
  EXPECT_EQ(next->GetComponent<PatternRotation>()->rotate, 0.0f);
  for (size_t i = 1; i < next->ChildCount(); ++i) {
    const platform::Vec3 e = next->Child(i)->LocalEulerAngles();
    EXPECT_NEAR(Signed(e.x), 0, 1e-3) << "wall " << i;
    EXPECT_NEAR(Signed(e.y), 0, 1e-3) << "wall " << i;
    EXPECT_NEAR(Signed(e.z), 0, 1e-3) << "wall " << i;
  }
}

}  // namespace
