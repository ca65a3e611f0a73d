// Fever on the game scene: the start from a full gauge, the drain and the
// warning, the end with the finger down or up, the walk line in fever, the
// rewarded fever and its run across a stage reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/game_manager.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/camera_brain.h"
#include "platform/haptics.h"
#include "platform/ui_image.h"
#include "platform/virtual_camera.h"
#include "player/camera_control.h"
#include "player/player_control.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;

class FeverTest : public ::testing::Test {
 protected:
  FeverTest() {
    h.Frames(2);
    // No walls: fever is about the gauge, the clock and the character.
    for (platform::SceneObject* pattern : h.Gm().wallList) pattern->SetActive(false);
  }
  // Keeps the ending out of reach for tests that run far.
  void HideEnding() {
    h.Scene().walkLine->SetActive(false);
    h.Scene().endLine->SetActive(false);
  }
  // Holds until the gauge fills and fever starts; the finger stays down.
  void HoldIntoFever() {
    ASSERT_TRUE(h.HoldUntil([&] { return h.Gm().isFever; }, 4.0));
    feverStartGame = h.world.Clock().GameTime();
  }
  PlayerControl& pc() { return h.Pc(); }
  platform::Animator& ani() { return *h.Pc().PlayerAni; }
  float Fill() { return pc().feverGazeFill->FillAmount(); }
  double Scale() { return h.world.Clock().Scale(); }
  double Step() { return h.world.Clock().PhysicsStep(); }
  float CharacterScale() { return h.Character().LocalScale().x; }

  GameHarness h;
  double feverStartGame = 0;
};

TEST_F(FeverTest, FullGaugeStartsFeverWithCameraSpeedClockAndEffects) {
  HideEnding();
  // A clip of our own, so that the fever sound shows in the trace.
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = "fever";
  clip->sampleRate = 44100;
  clip->channels = 1;
  clip->samples.assign(44100, 0);
  pc().feverSound->SetClip(clip);
  HoldIntoFever();
  int feverSounds = 0;
  for (const auto& e : h.Events("sound")) feverSounds += e["clip"] == "fever";
  EXPECT_EQ(feverSounds, 1);
  GameManager& gm = h.Gm();
  // Full, less the first drain of the step that started it.
  EXPECT_NEAR(Fill(), 1.0f, 0.3f * 0.024f + 1e-4f);
  EXPECT_FALSE(gm.defaultSmoke->ActiveSelf());
  for (platform::SceneObject* shown : {gm.feverWindParticle, gm.SmokeParticle, gm.FlameParticle}) {
    EXPECT_TRUE(shown->ActiveSelf()) << shown->Name();
  }
  EXPECT_FALSE(gm.GainParticle->ActiveSelf());
  EXPECT_EQ(h.LiveCameraIndex(), 3);
  EXPECT_EQ(h.Cam().CinemaCamList[3]->Priority(), 100);
  EXPECT_FALSE(ani().GetBool("isFever")) << "fever start sets the parameter false";
  EXPECT_TRUE(ani().GetBool("isFeverRun"));
  EXPECT_FLOAT_EQ(pc().Speed, 0.9f);
  EXPECT_DOUBLE_EQ(Scale(), 1.2);
  EXPECT_DOUBLE_EQ(Step(), 0.024);
  EXPECT_EQ(pc().feverGazeFill->GetSprite(), pc().defaultFeverImage);
  const auto& haptics = h.Haptics().Played();
  EXPECT_NE(std::find(haptics.begin(), haptics.end(), platform::HapticKind::kSuccess), haptics.end());

  // The fever shake runs in real time; the scale tween reaches 0.5.
  EXPECT_EQ(h.Cam().CinemaCamList[3]->NoiseGain(), 10);
  const float z0 = h.Character().Position().z;
  h.Seconds(0.35);
  EXPECT_EQ(h.Cam().CinemaCamList[3]->NoiseGain(), 0);
  EXPECT_FLOAT_EQ(CharacterScale(), 0.5f);
  // Still 50 steps per real second: 0.9 per step is 45 units per second.
  h.Seconds(0.65);
  EXPECT_NEAR(h.Character().Position().z - z0, 45.0f, 1.0f);
}

TEST_F(FeverTest, NormalFeverDrainsInAboutThreeAndAThirdGameSecondsWithALateWarning) {
  HideEnding();
  HoldIntoFever();
  double warnedAt = -1;
  ASSERT_TRUE(h.RunUntil(
      [&] {
        if (warnedAt < 0 && pc().warningImage->ActiveSelf()) warnedAt = h.world.Clock().GameTime();
        return !h.Gm().isFever;
      },
      4.0));
  const double length = h.world.Clock().GameTime() - feverStartGame;
  EXPECT_NEAR(length, 1.0 / 0.3, 0.06);
  // The warning comes once the fill is below 0.3: the last second of game time.
  ASSERT_GE(warnedAt, 0);
  EXPECT_NEAR(h.world.Clock().GameTime() - warnedAt, 1.0, 0.06);
}

TEST_F(FeverTest, EndWithTheFingerDownRestoresTheRunAndBeginsANewBuildUp) {
  HideEnding();
  HoldIntoFever();
  ASSERT_TRUE(h.RunUntil([&] { return !h.Gm().isFever; }, 4.0));
  EXPECT_DOUBLE_EQ(Scale(), 1.0);
  EXPECT_DOUBLE_EQ(Step(), 0.02);
  EXPECT_FLOAT_EQ(pc().Speed, 0.5f);
  EXPECT_EQ(h.LiveCameraIndex(), 5);
  EXPECT_TRUE(h.Gm().defaultSmoke->ActiveSelf());
  EXPECT_FALSE(ani().GetBool("isFeverRun"));
  EXPECT_FALSE(pc().feverGaze->Object().ActiveSelf());
  EXPECT_FALSE(pc().warningImage->ActiveSelf());
  for (platform::SceneObject* hidden : {h.Gm().feverWindParticle, h.Gm().SmokeParticle, h.Gm().FlameParticle}) {
    EXPECT_FALSE(hidden->ActiveSelf()) << hidden->Name();
  }
  EXPECT_EQ(pc().feverGazeFill->GetSprite(), pc().defaultGazeImage);

  // A new build-up: hidden for its first half second, then the gauge again.
  h.Steps(5);
  EXPECT_GT(pc().gazeActiveTime, 0);
  EXPECT_FALSE(pc().feverGaze->Object().ActiveSelf());
  h.Seconds(0.6);
  EXPECT_TRUE(pc().feverGaze->Object().ActiveSelf());
  EXPECT_FLOAT_EQ(CharacterScale(), 0.3f);
}

TEST_F(FeverTest, FingerUpStopsTheCharacterButNotTheFever) {
  HideEnding();
  HoldIntoFever();
  h.Lift();
  EXPECT_FALSE(pc().isRun);
  EXPECT_TRUE(h.Gm().isFever);
  EXPECT_TRUE(ani().GetBool("isFeverRun"));
  EXPECT_EQ(h.LiveCameraIndex(), 3) << "no stand camera in fever";
  const float z0 = h.Character().Position().z;
  const float fill0 = Fill();
  h.Seconds(1.0);
  EXPECT_FLOAT_EQ(h.Character().Position().z, z0);
  EXPECT_NEAR(fill0 - Fill(), 0.3f * 1.2f, 0.02f) << "drains 0.3 per game second anyway";

  // A press in fever runs again but brings no run camera or smoke.
  h.Press();
  EXPECT_TRUE(pc().isRun);
  EXPECT_EQ(h.LiveCameraIndex(), 3);
  EXPECT_FALSE(h.Gm().defaultSmoke->ActiveSelf());
  h.Lift();

  // The end with the finger up: run camera and run smoke although it stands,
  // and no new build-up.
  ASSERT_TRUE(h.RunUntil([&] { return !h.Gm().isFever; }, 4.0));
  EXPECT_EQ(h.LiveCameraIndex(), 5);
  EXPECT_TRUE(h.Gm().defaultSmoke->ActiveSelf());
  EXPECT_FALSE(pc().isRun);
  for (int i = 0; i < 10; ++i) {
    h.Seconds(0.1);
    EXPECT_EQ(pc().gazeActiveTime, 0) << "after " << 0.1 * (i + 1) << " s";
  }
  EXPECT_FALSE(pc().isGaze);
}

TEST_F(FeverTest, WalkLineInFeverEndsItOnTheNextStepAtWalkingSpeed) {
  h.Scene().endLine->SetActive(false);
  HoldIntoFever();
  // Just before the walk line at 45 units per second.
  platform::Vec3 p = h.Character().Position();
  p.z = 290;
  h.Character().SetPosition(p);
  bool warned = false;
  ASSERT_TRUE(h.RunUntil(
      [&] {
        warned = warned || pc().warningImage->ActiveSelf();
        return h.Gm().isWalk;
      },
      1.0));
  h.Steps(2);
  EXPECT_FALSE(h.Gm().isFever);
  EXPECT_FALSE(warned) << "the warning test and the end fall in the same run";
  EXPECT_FLOAT_EQ(pc().Speed, 0.1f);
  EXPECT_EQ(h.LiveCameraIndex(), 4) << "the walk camera stays; no run camera";
  EXPECT_FALSE(h.Gm().defaultSmoke->ActiveSelf());
  EXPECT_DOUBLE_EQ(Scale(), 1.0);
  EXPECT_DOUBLE_EQ(Step(), 0.02);

  // The walk goes on at 5 units per second whatever the finger does.
  h.Lift();
  const float z0 = h.Character().Position().z;
  h.Seconds(1.0);
  EXPECT_NEAR(h.Character().Position().z - z0, 5.0f, 0.11f);
}

TEST_F(FeverTest, RewardedFeverKeepsAFullGaugeAndRunsAtOnePointTwo) {
  HideEnding();
  h.Gm().StartFeverReward();
  EXPECT_FALSE(h.Gm().settingPanel->ActiveSelf());
  EXPECT_FLOAT_EQ(pc().Speed, 1.2f);
  h.Seconds(0.3);
  EXPECT_FLOAT_EQ(CharacterScale(), 1.0f);
  h.Press();
  const float z0 = h.Character().Position().z;
  h.Seconds(1.0);
  EXPECT_NEAR(h.Character().Position().z - z0, 60.0f, 1.3f);
  h.Lift();
  h.Seconds(4.0);
  EXPECT_TRUE(h.Gm().isFever);
  EXPECT_FLOAT_EQ(Fill(), 1.0f);
  EXPECT_FALSE(pc().warningImage->ActiveSelf());
  EXPECT_FALSE(pc().feverGaze->Object().ActiveSelf()) << "only the build-up shows the gauge frame";
}

// The keep-score reward starts a rewarded fever during the death sequence; the
// stage reset that follows does not stop its routine.
TEST_F(FeverTest, RewardedFeverRoutineOutlivesTheStageResetUntilTheWalkLine) {
  h.Scene().endLine->SetActive(false);
  h.Gm().StartFeverReward();
  h.Frames(2);
  h.Gm().Reset();
  for (platform::SceneObject* pattern : h.Gm().wallList) pattern->SetActive(false);
  h.Frames(2);
  EXPECT_FALSE(h.Gm().isFever) << "walls are deadly again";
  EXPECT_FLOAT_EQ(pc().Speed, 0.5f);
  EXPECT_EQ(h.LiveCameraIndex(), 6);
  EXPECT_DOUBLE_EQ(Scale(), 1.2);
  EXPECT_DOUBLE_EQ(Step(), 0.024);
  EXPECT_TRUE(h.Gm().FlameParticle->ActiveSelf());

  // Running at 0.5 per step to the walk line empties the gauge.
  platform::Vec3 p = h.Character().Position();
  p.z = 295;
  h.Character().SetPosition(p);
  ASSERT_TRUE(h.HoldUntil([&] { return h.Gm().isWalk; }, 2.0));
  h.Steps(2);
  EXPECT_DOUBLE_EQ(Scale(), 1.0);
  EXPECT_DOUBLE_EQ(Step(), 0.02);
  EXPECT_FALSE(h.Gm().FlameParticle->ActiveSelf());
  EXPECT_FLOAT_EQ(pc().Speed, 0.1f);
}

}  // namespace
