// Walls in the real course: a break throws every block for one point and one
// sound count, the side push, the half-second reset, the block's re-arm guard
// and the pulse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course/wall_base.h"
#include "course/wall_parents.h"
#include "game/game_manager.h"
#include "platform/physics.h"
#include "player/player_control.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

HarnessOptions Launched(int stage, int vibration = 1) {
  HarnessOptions o;
  o.prefs = {{"clear", 1}, {"stage", stage}, {"vibration", vibration}};
  return o;
}

// A wall of the placed course holding passable and deadly blocks.
platform::SceneObject* MixedWall(GameHarness& h) {
  for (platform::SceneObject* pattern : h.Gm().wallList) {
    for (size_t w = 1; w < pattern->ChildCount(); ++w) {
      bool wall = false, death = false;
      for (platform::SceneObject* b : pattern->Child(w)->Children()) {
        wall = wall || b->CompareTag("WALL");
        death = death || b->CompareTag("DEATH");
      }
      if (wall && death) return pattern->Child(w);
    }
  }
  return nullptr;
}

platform::SceneObject* FirstOfTag(platform::SceneObject& wall, const char* tag) {
  for (platform::SceneObject* b : wall.Children()) {
    if (b->CompareTag(tag)) return b;
  }
  return nullptr;
}

void Touch(GameHarness& h, platform::SceneObject& block) { h.world.DispatchTriggerContact(block, h.Character()); }

TEST(Walls, OnePassableBlockThrowsTheWholeWallForOnePoint) {
  struct Case {
    int vibration;
    bool fever;
    std::vector<std::string> haptics;
  };
  const Case cases[] = {{1, false, {"light"}}, {1, true, {"heavy"}}, {0, false, {}}, {0, true, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("vibration " + std::to_string(c.vibration) + (c.fever ? " in fever" : ""));
    GameHarness h(Launched(4, c.vibration));
    GameManager& gm = h.Gm();
    platform::SceneObject* wall = MixedWall(h);
    ASSERT_NE(wall, nullptr) << "stage 4 has a wall with deadly blocks";
    gm.isFever = c.fever;
    const int soundCount = gm.soundCount;
    const float pitch = gm.blockSound->Pitch();
    h.Trace().Clear();

    Touch(h, *FirstOfTag(*wall, "WALL"));
    EXPECT_EQ(gm.score, 1);
    EXPECT_EQ(h.world.Prefs().GetInt("score", -1), 1);
    EXPECT_EQ(gm.soundCount, soundCount + 1);
    EXPECT_FLOAT_EQ(gm.blockSound->Pitch(), pitch + 0.004f);
    for (platform::SceneObject* block : wall->Children()) {
      const platform::Rigidbody& body = *block->GetComponent<platform::Rigidbody>();
      EXPECT_FALSE(body.IsKinematic()) << block->Tag();
      EXPECT_GT(glm::length(body.Velocity()), 10.0f) << block->Tag();
    }
    std::vector<std::string> kinds;
    for (const auto& e : h.Events("haptic")) kinds.push_back(e["kind"]);
    EXPECT_EQ(kinds, c.haptics);
  }
}

// The throw of each block follows its own up direction u: (u + (0, 0, r)) * n
// plus a side push d * n / 2 for blocks whose up points mostly upward. The
// draws are replayed from a copy of the world's generator.
TEST(Walls, TheThrowFollowsEachBlocksUpDirection) {
  GameHarness h(Launched(1));
  platform::SceneObject& wall = *h.Gm().wallList[0]->Child(1);
  ASSERT_GE(wall.ChildCount(), 4u);
  struct Case {
    float zTurn;  // world turn about z given to the block, degrees
    platform::Vec3 up;
    platform::Vec3 push;  // d
  };
  const float s = 0.8660254f;
  const Case cases[] = {
      {0, {0, 1, 0}, {-5, -4, -1}},           // straight up: u.x is not above 0
      {-30, {0.5f, s, 0}, {6 * s, -5, -1}},   // leaning right
      {30, {-0.5f, s, 0}, {-5 * s, -4, -1}},  // leaning left
      {-90, {1, 0, 0}, {0, 0, 0}},            // on its side: no push
  };
  for (size_t i = 0; i < 4; ++i) {
    wall.Child(i)->SetRotation(platform::QuatFromEuler(platform::Vec3(0, 0, cases[i].zTurn)));
  }
  platform::Random replay = h.world.Rng();
  Touch(h, *wall.Child(0));
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("block turned " + std::to_string(cases[i].zTurn));
    const float n = static_cast<float>(replay.Range(20, 30));
    const float r = replay.Range(0.0f, 0.5f);
    replay.InsideUnitSphere();
    replay.Range(3.0f, 5.0f);
    const platform::Vec3 expected = (cases[i].up + platform::Vec3(0, 0, r)) * n + cases[i].push * n * 0.5f;
    const platform::Vec3 v = wall.Child(i)->GetComponent<platform::Rigidbody>()->Velocity();
    EXPECT_NEAR(v.x, expected.x, 1e-3);
    EXPECT_NEAR(v.y, expected.y, 1e-3);
    EXPECT_NEAR(v.z, expected.z, 1e-3);
  }
  // Straight up, the throw is (-2.5 n, -n, (r - 0.5) n): back, down and left.
  const platform::Vec3 top = wall.Child(0)->GetComponent<platform::Rigidbody>()->Velocity();
  EXPECT_LT(top.x, 0);
  EXPECT_LT(top.y, 0);
  EXPECT_NEAR(top.x, 2.5f * top.y, 1e-3);
}

TEST(Walls, HalfASecondAfterABreakTheBlocksAreBackAndTheWallHidden) {
  GameHarness h(Launched(1));
  platform::SceneObject& pattern = *h.Gm().wallList[0];
  platform::SceneObject& wall = *pattern.Child(1);
  const WallParents& parents = *wall.GetComponent<WallParents>();
  const double broke = h.world.Clock().GameTime();
  Touch(h, *wall.Child(0));
  ASSERT_TRUE(h.RunUntil([&] { return h.world.Clock().GameTime() >= broke + 0.45; }, 1.0));
  EXPECT_TRUE(wall.ActiveSelf());
  EXPECT_FALSE(wall.Child(0)->GetComponent<platform::Rigidbody>()->IsKinematic());
  EXPECT_NE(wall.Child(0)->LocalPosition(), parents.WallPosList[0]) << "the blocks fly";

  ASSERT_TRUE(h.RunUntil([&] { return h.world.Clock().GameTime() >= broke + 0.52; }, 1.0));
  EXPECT_FALSE(wall.ActiveSelf());
  for (size_t i = 0; i < wall.ChildCount(); ++i) {
    const platform::SceneObject& block = *wall.Child(i);
    const platform::Rigidbody& body = *block.GetComponent<platform::Rigidbody>();
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_EQ(body.Velocity(), platform::Vec3(0));
    EXPECT_EQ(block.LocalPosition(), parents.WallPosList[i]);
    const platform::Vec3 e = block.LocalEulerAngles();
    EXPECT_NEAR(glm::length(e - parents.WallRotList[i]), 0.0f, 1e-2) << "block " << i;
  }
  // Returned to the pool, the wall is shown again, intact.
  h.Gm().WallEnqueue();
  EXPECT_TRUE(wall.ActiveSelf());
  EXPECT_EQ(wall.Child(0)->LocalPosition(), parents.WallPosList[0]);
}

TEST(Walls, ABlockIgnoresTheCharacterFor0_2SecondsAfterItFired) {
  GameHarness h(Launched(1));
  GameManager& gm = h.Gm();
  platform::SceneObject& block = *gm.wallList[0]->Child(1)->Child(0);
  const WallBase& trigger = *block.GetComponent<WallBase>();
  const double fired = h.world.Clock().GameTime();
  Touch(h, block);
  Touch(h, block);
  EXPECT_EQ(gm.score, 1);
  EXPECT_TRUE(trigger.IsPass());
  ASSERT_TRUE(h.RunUntil([&] { return h.world.Clock().GameTime() >= fired + 0.18; }, 1.0));
  Touch(h, block);
  EXPECT_EQ(gm.score, 1);
  ASSERT_TRUE(h.RunUntil([&] { return !trigger.IsPass(); }, 1.0));
  EXPECT_NEAR(h.world.Clock().GameTime() - fired, 0.2, 1.0 / 60 + 1e-9);
  // Armed again, but its wall is still broken: no second point until the
  // wall has been put back and its pattern returned.
  Touch(h, block);
  EXPECT_EQ(gm.score, 1);
  ASSERT_TRUE(h.RunUntil([&] { return !block.Parent()->ActiveSelf(); }, 1.0));
  block.Parent()->SetActive(true);  // as the pool shows it again, intact
  Touch(h, block);
  EXPECT_EQ(gm.score, 2);
}

// Every other block of a broken wall, passable or deadly, finds it already
// broken: one point, one sound count, one haptic, one throw, and no death.
TEST(Walls, ABrokenWallTakesNoFurtherHitFromItsOtherBlocks) {
  for (bool fever : {false, true}) {
    SCOPED_TRACE(fever ? "in fever" : "out of fever");
    GameHarness h(Launched(4));
    GameManager& gm = h.Gm();
    platform::SceneObject* wall = MixedWall(h);
    ASSERT_NE(wall, nullptr);
    gm.isFever = fever;
    h.Trace().Clear();
    Touch(h, *wall->Child(0));
    std::vector<platform::Vec3> thrown;
    for (platform::SceneObject* b : wall->Children()) thrown.push_back(b->GetComponent<platform::Rigidbody>()->Velocity());
    for (size_t i = 1; i < wall->ChildCount(); ++i) Touch(h, *wall->Child(i));
    EXPECT_EQ(gm.score, 1);
    EXPECT_EQ(gm.soundCount, 1);
    EXPECT_EQ(h.Events("haptic").size(), 1u);
    for (size_t i = 0; i < wall->ChildCount(); ++i) {
      EXPECT_EQ(wall->Child(i)->GetComponent<platform::Rigidbody>()->Velocity(), thrown[i]) << "block " << i;
    }
    h.Seconds(0.2);
    EXPECT_TRUE(h.StageEvents("death").empty()) << "a broken wall's deadly blocks kill nobody";
  }
}

// Held from the start screen through stage 1 (fever included): the capsule
// meets two blocks of a ring in one step again and again, and each of the
// course's walls still gives exactly one point.
TEST(Walls, HoldingThroughACourseScoresOncePerWall) {
  GameHarness h(Launched(1));
  size_t walls = 0;
  for (platform::SceneObject* pattern : h.Gm().wallList) walls += pattern->ChildCount() - 1;
  ASSERT_TRUE(h.HoldUntil([&] { return h.Gm().isWalk; }, 20)) << "holding reaches the walk line";
  EXPECT_EQ(h.Gm().score, static_cast<int>(walls));
  int last = 0;
  int64_t lastFrame = -1;
  for (const auto& e : h.Events("pref")) {
    if (e["key"] != "score") continue;
    EXPECT_EQ(e["value"].get<int>(), last + 1) << "frame " << e["f"];
    EXPECT_NE(e["f"].get<int64_t>(), lastFrame) << "two points in one frame";
    last = e["value"].get<int>();
    lastFrame = e["f"].get<int64_t>();
  }
  size_t bursts = 0;
  for (const auto& e : h.Events("haptic")) bursts += e["kind"] == "light" || e["kind"] == "heavy";
  EXPECT_EQ(bursts, walls);
}

TEST(Walls, ThePulseWaitsForAFingerAndEndsAtTheRestScale) {
  GameHarness h(Launched(1));
  platform::SceneObject& wall = *h.Gm().wallList[0]->Child(1);
  WallParents& parents = *wall.GetComponent<WallParents>();
  PlayerControl& pc = h.Pc();

  pc.isHandicap = true;  // finger up
  wall.SetLocalScale(platform::Vec3(2, 2, 2));
  parents.HandcapEffect();
  h.Frames(6);
  EXPECT_EQ(wall.LocalScale(), platform::Vec3(2, 2, 2)) << "no pulse while the finger is up";

  pc.isHandicap = false;
  parents.HandcapEffect();
  h.Frames(7);  // 0.12 s out
  EXPECT_NEAR(wall.LocalScale().x, 1.2f, 0.05f);
  h.Frames(12);
  EXPECT_EQ(wall.LocalScale(), platform::Vec3(1, 1, 0.5f));
}

}  // namespace
