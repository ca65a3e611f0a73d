// Touch control on the game scene: the first touch, running and standing, the
// fever gauge's build-up and drain, the push-back and the forward move.
#include <gtest/gtest.h>

#include "game/game_manager.h"
#include "platform/animator.h"
#include "platform/camera_brain.h"
#include "platform/ui_image.h"
#include "platform/virtual_camera.h"
#include "player/camera_control.h"
#include "player/player_control.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;

class RunControlTest : public ::testing::Test {
 protected:
  RunControlTest() {
    h.Frames(2);
    // An empty track: these tests are about the finger, not the walls or the
    // ending, so nothing may stop or slow the character.
    for (platform::SceneObject* pattern : h.Gm().wallList) pattern->SetActive(false);
    h.Scene().walkLine->SetActive(false);
    h.Scene().endLine->SetActive(false);
  }
  PlayerControl& pc() { return h.Pc(); }
  platform::Animator& ani() { return *h.Pc().PlayerAni; }
  bool GaugeShown() { return pc().feverGaze->Object().ActiveSelf(); }
  float Fill() { return pc().feverGazeFill->FillAmount(); }

  GameHarness h;
};

TEST_F(RunControlTest, FirstTouchStartsTheStageAndRunsInOnePress) {
  ASSERT_FALSE(h.Gm().isStart);
  ASSERT_EQ(h.LiveCameraIndex(), 6);
  const float z0 = h.Character().Position().z;

  h.Press();
  EXPECT_TRUE(h.Gm().isStart);
  EXPECT_FALSE(h.Gm().feverRvBtn->ActiveSelf()) << "the slide-out began in the same press";
  EXPECT_TRUE(pc().isRun);
  EXPECT_TRUE(ani().GetBool("isRun"));
  EXPECT_FALSE(pc().isHandicap);
  EXPECT_TRUE(h.Gm().defaultSmoke->ActiveSelf());
  EXPECT_EQ(h.LiveCameraIndex(), 5);
  h.Steps(10);
  EXPECT_NEAR(h.Character().Position().z - z0, 10 * 0.5f, 0.51f);

  h.Lift();
  EXPECT_TRUE(pc().isHandicap);
  EXPECT_FALSE(pc().isRun);
  EXPECT_FALSE(ani().GetBool("isRun"));
  EXPECT_EQ(h.LiveCameraIndex(), 6);
  const float zStopped = h.Character().Position().z;
  h.Seconds(0.5);
  EXPECT_FLOAT_EQ(h.Character().Position().z, zStopped);

  // A second press of the same try does not run the slide-out again.
  h.Seconds(1.0);
  ASSERT_FALSE(h.Gm().settingPanel->ActiveSelf());
  h.Press();
  EXPECT_FALSE(h.Gm().touchToStart->ActiveSelf());
}

TEST_F(RunControlTest, RunsTwentyFiveUnitsPerRealSecond) {
  const float z0 = h.Character().Position().z;
  h.Press();
  h.Seconds(2.0);
  // 50 steps per real second at 0.5 per step; one step either way.
  EXPECT_NEAR(h.Character().Position().z - z0, 50.0f, 0.51f);
}

// One world at a time: the game's singletons belong to the first live one.
TEST(RunControl, PressDuringDeathOrWalkNeverRuns) {
  struct Case {
    const char* name;
    const char* flag;
    bool walk;
  };
  for (const Case c : {Case{"death", "isDeath", false}, Case{"walk", "isWalk", true}}) {
    GameHarness g;
    g.Frames(2);
    g.Pc().PlayerAni->SetBool(c.flag, true);
    g.Gm().isWalk = c.walk;
    g.Gm().isThrow = true;
    g.Press();
    EXPECT_FALSE(g.Pc().isRun) << c.name;
    EXPECT_FALSE(g.Pc().PlayerAni->GetBool("isRun")) << c.name;
    EXPECT_EQ(g.Pc().PlayerAni->GetBool("isThrow"), c.walk) << c.name;
    EXPECT_EQ(g.Gm().isThrow, !c.walk) << c.name << ": only the walk clears the throw flag";
    EXPECT_EQ(g.Pc().gazeActiveTime, 0) << c.name << ": no gauge build-up";
    // The release is always the finger going up.
    g.Lift();
    EXPECT_TRUE(g.Pc().isHandicap) << c.name;
  }
}

TEST_F(RunControlTest, ShortPressesAddUpToTheGauge) {
  // Each press holds for eleven physics steps (the press's own frame runs one)
  // and the first run counts the press's frame; the build-up adds six times
  // each, and the gauge shows once the sum passes 3: after a little over
  // 0.5 s of holding.
  float kept = 0;
  for (int press = 1; press <= 2; ++press) {
    h.Press();
    h.Steps(10);
    h.Lift();
    EXPECT_GT(pc().gazeActiveTime, kept) << "press " << press;
    kept = pc().gazeActiveTime;
    EXPECT_FALSE(GaugeShown()) << "press " << press;
    h.Seconds(0.5);
    EXPECT_FLOAT_EQ(pc().gazeActiveTime, kept) << "the release keeps the build-up";
  }
  EXPECT_NEAR(kept, 2 * 6 * (11 * 0.02f + 1.0f / 60), 0.01f);
  EXPECT_FALSE(pc().isGaze);

  h.Press();
  h.Steps(8);
  EXPECT_TRUE(GaugeShown());
  EXPECT_TRUE(pc().isGaze);
  EXPECT_GT(Fill(), 0);
}

TEST_F(RunControlTest, VisibleGaugeDrainsWhenReleasedAndResumesWithTheSameRoutine) {
  h.Press();
  ASSERT_TRUE(h.RunUntil([&] { return Fill() >= 0.5f; }, 3.0));
  h.Lift();
  EXPECT_TRUE(pc().isGaze);
  const float atLift = Fill();
  h.Steps(50);
  EXPECT_NEAR(atLift - Fill(), 0.2f, 0.01f) << "drains at 0.2 per second";
  EXPECT_TRUE(GaugeShown());

  // The press finds the gauge routine still running and starts no second one:
  // two would fill at twice the rate.
  h.Press();
  const float atPress = Fill();
  h.Steps(25);
  EXPECT_NEAR(Fill() - atPress, 0.6f * 0.5f, 0.015f);
}

TEST_F(RunControlTest, GaugeDrainedToZeroHidesAndResetsThePitch) {
  h.Press();
  ASSERT_TRUE(h.RunUntil([&] { return Fill() >= 0.5f; }, 3.0));
  h.Lift();
  // Past the finger-up pitch reset, so only the empty gauge can reset it now.
  h.Seconds(1.6);
  h.Gm().blockSound->SetPitch(1.2f);
  pc().warningImage->SetActive(true);
  pc().feverGazeFill->SetFillAmount(0.01f);
  h.Seconds(0.1);
  EXPECT_FALSE(GaugeShown());
  EXPECT_FALSE(pc().warningImage->ActiveSelf());
  EXPECT_FALSE(pc().isGaze);
  EXPECT_EQ(pc().gazeActiveTime, 0);
  EXPECT_EQ(Fill(), 0) << "the drain is clamped at 0";
  EXPECT_FLOAT_EQ(h.Gm().blockSound->Pitch(), 0.4f);

  // The routine has ended: the gauge stays hidden and a new build-up starts
  // from nothing.
  h.Seconds(0.5);
  EXPECT_FALSE(GaugeShown());
  h.Press();
  h.Steps(10);
  EXPECT_FALSE(GaugeShown());
}

TEST_F(RunControlTest, PushBackMovesOneAndAHalfUnitsWhateverTheSpeed) {
  for (float speed : {0.5f, 1.2f}) {
    pc().Speed = speed;
    const float z0 = h.Character().Position().z;
    pc().HandicapMove();
    EXPECT_TRUE(pc().isBackMove);
    h.Seconds(0.3);
    EXPECT_FALSE(pc().isBackMove) << "speed " << speed;
    EXPECT_NEAR(h.Character().Position().z, z0 - 1.5f, 1e-4f) << "speed " << speed;
  }
}

TEST_F(RunControlTest, ResetClearsTheRunButKeepsTheGauge) {
  h.Press();
  ASSERT_TRUE(h.RunUntil([&] { return Fill() >= 0.2f; }, 3.0));
  pc().Speed = 0.9f;
  pc().Reset();
  EXPECT_FALSE(pc().isRun);
  EXPECT_FALSE(pc().isHandicap);
  for (const char* flag : {"isRun", "isDeath", "isFever", "isFeverRun", "isThrow", "isReady", "isWalk"}) {
    EXPECT_FALSE(ani().GetBool(flag)) << flag;
  }
  EXPECT_TRUE(h.Character().ActiveSelf());
  EXPECT_FLOAT_EQ(pc().Speed, 0.9f);
  EXPECT_TRUE(pc().isGaze);
  EXPECT_GE(Fill(), 0.2f);
}

}  // namespace
