/*
 * Drives an Animator inside a World frame by frame and checks what its parameters do to pose,
 * dances and throws. Setting a bool or trigger takes effect in the stored value at once, but the
 * pose follows only when the world runs a frame, so the tests set, run, then look. The fixtures
 * share one world and one animator per test, and the throw fixture adds timing, a release callback
 * and a walk to return to. Time is counted in frames of 1/60 s, so the frame counts below stand
 * for exact moments.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/world.h"

namespace platform {
namespace {

constexpr double kFrame = 1.0 / 60;

// Zero-pads the index to two digits, so Dance(4) gives "DANCE04". The names must match the
// declared triggers exactly, because an unknown name ends the program.
std::string Dance(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "DANCE%02d", i);
  return name;
}

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() : animator(world.CreateObject("Character").AddComponent<Animator>()) {
    animator.DeclareCharacterParameters();
  }
  // Must stay above animator: members are initialised in declaration order, and the animator is
  // created from this world.
  World world;
  Animator& animator;
};

TEST_F(AnimatorTest, DeclaredParametersStartAtTheirDefaults) {
  for (const char* name : {"isRun", "isDeath", "isWalk", "isThrow", "isFeverRun", "isFever", "isReady"})
    EXPECT_FALSE(animator.GetBool(name)) << name;
  for (int i = 0; i < Animator::kDanceCount; ++i) EXPECT_FALSE(animator.IsTriggerSet(Dance(i)));
  animator.DeclareBool("isHappy", true);
  EXPECT_TRUE(animator.GetBool("isHappy"));
  EXPECT_EQ(animator.Pose(), AnimatorPose::kStand);
  EXPECT_EQ(animator.LastDance(), -1);

  animator.SetBool("isRun", true);
  animator.SetBool("isHappy", false);
  EXPECT_TRUE(animator.GetBool("isRun"));
  EXPECT_FALSE(animator.GetBool("isHappy"));
}

// A misspelt or mistyped name is a programming error: the program stops with
// one line that names the parameter and what was wrong with it.
using AnimatorDeathTest = AnimatorTest;
// EXPECT_DEATH runs its statement in a child process, so no call here changes the parent's
// animator. The second argument is a pattern searched for in the child's error output.
TEST_F(AnimatorDeathTest, MisnamedOrMistypedParametersFailLoudly) {
  const std::string fails = "burstrun: programming error in Animator: ";
  EXPECT_DEATH(animator.GetBool("isrun"), fails + "no bool parameter \"isrun\"");
  // The name exists, but as a trigger. A lookup by the wrong type is reported as if there were no
  // such parameter.
  EXPECT_DEATH(animator.SetBool("DANCE00", true), fails + "no bool parameter \"DANCE00\"");
  EXPECT_DEATH(animator.SetTrigger("isRun"), fails + "no trigger parameter \"isRun\"");
  // Names run from "DANCE00", so 14 is the first index past the end. Raising kDanceCount above 14
  // would make this name valid and break the check.
  EXPECT_DEATH(animator.SetTrigger("DANCE14"), fails + "no trigger parameter \"DANCE14\"");
  EXPECT_DEATH(animator.DeclareBool("isRun"), fails + "parameter \"isRun\" declared twice");
  EXPECT_DEATH(animator.DeclareTrigger("DANCE03"), fails + "parameter \"DANCE03\" declared twice");
}

TEST_F(AnimatorTest, RebindRestoresEveryDefaultAndTheStartPose) {
  // The default is true, unlike the character's own bools, so a Rebind that merely cleared
  // everything to false would be caught.
  animator.DeclareBool("isHappy", true);
  animator.DeclareTrigger("Wave");
  animator.SetBool("isHappy", false);
  animator.SetBool("isRun", true);
  animator.SetBool("isWalk", true);
  animator.SetTrigger("Wave");
  animator.SetTrigger(Dance(4));
  world.RunFrames(2);
  ASSERT_EQ(animator.Pose(), AnimatorPose::kDance);

  // Both stay pending, since no frame runs before Rebind. It has to drop them as well as the dance
  // already playing.
  animator.SetTrigger(Dance(9));
  animator.SetBool("isThrow", true);
  animator.Rebind();
  EXPECT_TRUE(animator.GetBool("isHappy"));
  EXPECT_FALSE(animator.GetBool("isRun"));
  EXPECT_FALSE(animator.GetBool("isWalk"));
  EXPECT_FALSE(animator.GetBool("isThrow"));
  EXPECT_FALSE(animator.IsTriggerSet("Wave"));
  EXPECT_FALSE(animator.IsTriggerSet(Dance(9)));
  EXPECT_EQ(animator.Pose(), AnimatorPose::kStand);
  EXPECT_EQ(animator.LastDance(), -1);
  EXPECT_EQ(animator.PoseTime(), 0);

  // Neither the cleared dance nor the cleared throw comes back later.
  world.RunFrames(3);
  EXPECT_EQ(animator.Pose(), AnimatorPose::kStand);
}

TEST_F(AnimatorTest, PoseFollowsTheParameters) {
  struct Case {
    std::vector<const char*> set;
    AnimatorPose pose;
  };
  // The rows with several names fix the precedence: death beats run, walk beats run, and
  // "isFeverRun" counts only together with "isRun".
  const Case cases[] = {
      {{}, AnimatorPose::kStand},
      {{"isReady"}, AnimatorPose::kReady},
      {{"isRun"}, AnimatorPose::kRun},
      {{"isRun", "isFeverRun"}, AnimatorPose::kFeverRun},
      // Fever with the finger up: the character stands.
      {{"isFeverRun"}, AnimatorPose::kStand},
      // A release during the walk leaves "isRun" set; the walk shows.
      {{"isWalk", "isRun"}, AnimatorPose::kWalk},
      {{"isDeath", "isRun", "isFeverRun"}, AnimatorPose::kDeath},
      {{"isFever"}, AnimatorPose::kStand},
  };
  for (const Case& c : cases) {
    // Clears what the row before set; otherwise "isDeath" would carry over into the last row.
    animator.Rebind();
    for (const char* name : c.set) animator.SetBool(name, true);
    world.RunFrame(kFrame);
    EXPECT_EQ(animator.Pose(), c.pose) << PoseName(c.pose);
  }
  EXPECT_STREQ(PoseName(AnimatorPose::kFeverRun), "fever_run");
}

// An animator with only some of the character's names, declared in its own
// order, still runs on those; a bool that happens to be named like a dance is
// no dance trigger.
TEST(PartialAnimatorTest, RunsOnTheNamesItHas) {
  World world;
  Animator& a = world.CreateObject("Npc").AddComponent<Animator>();
  a.DeclareBool("DANCE03");
  a.DeclareTrigger("Wave");
  a.DeclareBool("isRun");
  a.DeclareBool("isDeath");
  a.SetBool("DANCE03", true);
  a.SetTrigger("Wave");
  // "isWalk" and most other names are undeclared here, so the frame must get by without them,
  // although asking for one by name is fatal, as the last check shows.
  world.RunFrame(kFrame);
  EXPECT_EQ(a.Pose(), AnimatorPose::kStand);
  EXPECT_EQ(a.LastDance(), -1);
  EXPECT_TRUE(a.IsTriggerSet("Wave"));  // not the state machine's to consume
  a.SetBool("isRun", true);
  world.RunFrame(kFrame);
  EXPECT_EQ(a.Pose(), AnimatorPose::kRun);
  a.SetBool("isDeath", true);
  world.RunFrame(kFrame);
  EXPECT_EQ(a.Pose(), AnimatorPose::kDeath);
  EXPECT_DEATH(a.SetBool("isWalk", true), "no bool parameter \"isWalk\"");
}

TEST_F(AnimatorTest, PoseTimeRunsOnGameTime) {
  animator.SetBool("isRun", true);
  // The first frame enters the run at pose time 0. The six after it run at half speed, giving 6 /
  // 60 * 0.5 = 0.05 s.
  world.RunFrame(kFrame);
  world.Clock().SetScale(0.5);
  world.RunFrames(6);
  EXPECT_NEAR(animator.PoseTime(), 0.05, 1e-9);
  animator.SetBool("isRun", false);
  world.RunFrame(kFrame);
  EXPECT_EQ(animator.Pose(), AnimatorPose::kStand);
  EXPECT_EQ(animator.PoseTime(), 0);
}

TEST_F(AnimatorTest, EachDanceTriggerIsReadBackAndConsumed) {
  // Stays set throughout, which shows that a dance takes precedence over the walk.
  animator.SetBool("isWalk", true);
  for (int i = 0; i < Animator::kDanceCount; ++i) {
    animator.SetTrigger(Dance(i));
    EXPECT_TRUE(animator.IsTriggerSet(Dance(i)));
    world.RunFrame(kFrame);
    EXPECT_FALSE(animator.IsTriggerSet(Dance(i))) << i;
    EXPECT_EQ(animator.LastDance(), i);
    EXPECT_EQ(animator.Pose(), AnimatorPose::kDance);
    // From the second round on the pose was already kDance, so the time has to restart on a new
    // dance and not just on a change of pose.
    EXPECT_EQ(animator.PoseTime(), 0) << "a new dance starts afresh";
  }
  // The dance lasts; triggers that nothing consumes stay set.
  animator.DeclareTrigger("Wave");
  animator.SetTrigger("Wave");
  world.RunFrames(120);
  EXPECT_EQ(animator.Pose(), AnimatorPose::kDance);
  EXPECT_TRUE(animator.IsTriggerSet("Wave"));
}

TEST_F(AnimatorTest, OfDancesSetInOneFrameTheLastSetWinsAndAllAreConsumed) {
  // A name that merely looks like a dance is left alone.
  animator.DeclareTrigger("DANCE99");
  animator.SetTrigger(Dance(9));
  animator.SetTrigger(Dance(2));
  animator.SetTrigger(Dance(11));
  animator.SetTrigger("DANCE99");
  // Setting 2 again moves it behind 11. If its first setting counted, or the highest index won,
  // the result would be 11.
  animator.SetTrigger(Dance(2));
  world.RunFrame(kFrame);
  EXPECT_EQ(animator.LastDance(), 2);
  for (int i : {2, 9, 11}) EXPECT_FALSE(animator.IsTriggerSet(Dance(i))) << i;
  EXPECT_TRUE(animator.IsTriggerSet("DANCE99"));
}

TEST_F(AnimatorTest, ResetTriggerCancelsADanceBeforeItFires) {
  animator.SetTrigger(Dance(7));
  animator.ResetTrigger(Dance(7));
  world.RunFrame(kFrame);
  EXPECT_EQ(animator.Pose(), AnimatorPose::kStand);
  EXPECT_EQ(animator.LastDance(), -1);
}

TEST_F(AnimatorTest, LaterOfTwoDancesInOneFrameWins) {
  // The higher index goes first, so the order of setting decides and not the number.
  animator.SetTrigger(Dance(11));
  animator.SetTrigger(Dance(2));
  world.RunFrame(kFrame);
  EXPECT_EQ(animator.LastDance(), 2);
  EXPECT_FALSE(animator.IsTriggerSet(Dance(11)));
}

class ThrowTest : public AnimatorTest {
 protected:
  ThrowTest() {
    // The ball leaves 0.25 s into a throw and the pose ends at 0.5 s.
    animator.SetThrowTiming(0.25, 0.5);
    animator.OnThrowRelease([this] {
      ++releases;
      poseAtRelease.insert(animator.PoseName());
    });
    animator.SetBool("isWalk", true);
    world.RunFrame(kFrame);
  }
  // Each call counts as a tap even when the bool is already true, so nothing needs to set it back
  // to false in between.
  void Tap() { animator.SetBool("isThrow", true); }
  int releases = 0;
  // A set folds repeats together, so comparing it with {"throw"} checks the pose at every release.
  std::set<std::string> poseAtRelease;
};

TEST_F(ThrowTest, ReleasesOnceAtTheReleaseTimeThenWalksAgain) {
  Tap();
  // This frame only enters the throw, at time 0. The 15th frame after it reaches 0.25 s.
  world.RunFrame(kFrame);
  EXPECT_EQ(animator.Pose(), AnimatorPose::kThrow);
  world.RunFrames(14);  // 14 / 60 s into the throw
  EXPECT_EQ(releases, 0);
  world.RunFrame(kFrame);  // 0.25 s
  EXPECT_EQ(releases, 1);
  world.RunFrames(14);
  EXPECT_EQ(animator.Pose(), AnimatorPose::kThrow);
  world.RunFrame(kFrame);  // 0.5 s
  EXPECT_EQ(animator.Pose(), AnimatorPose::kWalk);

  // "isThrow" stays true, but only a new tap throws again.
  world.RunFrames(60);
  EXPECT_EQ(releases, 1);
  Tap();
  world.RunFrames(60);
  EXPECT_EQ(releases, 2);
  EXPECT_EQ(poseAtRelease, std::set<std::string>{"throw"});
}

// Each tap is a throw of its own: taps during a throw wait, and the next
// throw starts the moment the one before has let go of its ball.
TEST_F(ThrowTest, EveryTapThrowsOnceEachWaitingForTheReleaseBeforeIt) {
  std::vector<int> releaseFrames;
  int frame = 0;
  // Replaces the fixture's callback, so releases stays 0 in this test.
  animator.OnThrowRelease([&] { releaseFrames.push_back(frame); });
  Tap();
  Tap();
  Tap();
  // Frame 0 enters the first throw, so it releases at frame 15. The next throw starts in that same
  // frame and releases at 30, then 45. The last has none waiting and plays on to its end at 0.5 s.
  for (; frame < 120; ++frame) world.RunFrame(kFrame);
  // 0.25 s apart: 15 frames each.
  EXPECT_EQ(releaseFrames, (std::vector<int>{15, 30, 45}));
  EXPECT_EQ(animator.Pose(), AnimatorPose::kWalk);
}

TEST_F(ThrowTest, TheGateDropsRefusedTapsAndDeathDropsWaitingOnes) {
  int allowed = 1;
  // The gate is asked at each tap, before that tap is counted: the first sees 0 < 1 and passes,
  // the second sees 1 < 1 and is dropped. It reads allowed by reference, so raising it later
  // applies to the next taps.
  animator.SetThrowGate([&] { return animator.ThrowsOwed() < allowed; });
  Tap();
  Tap();  // refused: the one allowed throw is owed
  EXPECT_EQ(animator.ThrowsOwed(), 1);
  world.RunFrames(60);
  EXPECT_EQ(releases, 1);

  allowed = 3;
  Tap();
  Tap();
  // Five frames are only 4 / 60 s into the first throw, well short of its release, so both taps
  // are still owed when death comes.
  world.RunFrames(5);
  animator.SetBool("isDeath", true);
  world.RunFrames(60);
  EXPECT_EQ(releases, 1) << "neither the throw under way nor the waiting one lets go";
  EXPECT_EQ(animator.ThrowsOwed(), 0);
}

TEST_F(ThrowTest, ThrowInterruptsTheDanceAndReturnsToIt) {
  animator.SetTrigger(Dance(5));
  world.RunFrame(kFrame);
  Tap();
  world.RunFrame(kFrame);
  EXPECT_EQ(animator.Pose(), AnimatorPose::kThrow);
  // Forty frames, about 0.67 s, outlast the 0.5 s throw. The dance resumes without its trigger
  // being set again.
  world.RunFrames(40);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(animator.Pose(), AnimatorPose::kDance);
  EXPECT_EQ(animator.LastDance(), 5);
}

TEST_F(ThrowTest, DeathBeforeTheReleaseKeepsTheBall) {
  Tap();
  world.RunFrames(5);
  animator.SetBool("isDeath", true);
  world.RunFrames(60);
  EXPECT_EQ(releases, 0);
  EXPECT_EQ(animator.Pose(), AnimatorPose::kDeath);
}

TEST_F(ThrowTest, RebindFromTheReleaseCallbackIsSafe) {
  animator.OnThrowRelease([this] {
    ++releases;
    // Rebind ends the throw while the animator is still handling it. It also clears the fixture's
    // "isWalk", so the frames left after the release show the stand and not the walk.
    animator.Rebind();
  });
  Tap();
  world.RunFrames(30);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(animator.Pose(), AnimatorPose::kStand);
}

}  // namespace
}  // namespace platform
