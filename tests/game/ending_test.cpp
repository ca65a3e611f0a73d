// The ending on the game scene: the walk line, the end line with its dance and
// stage close, ball hits on the score tower and the multiplier slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/game_manager.h"
#include "platform/animator.h"
#include "platform/camera_brain.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "platform/ui_text.h"
#include "platform/virtual_camera.h"
#include "player/camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/score.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;

// "clear" analytics events, in order.
std::vector<nlohmann::ordered_json> Clears(GameHarness& h) {
  std::vector<nlohmann::ordered_json> out;
  for (const auto& e : h.Events("analytics")) {
    if (e["name"] == "clear") out.push_back(e);
  }
  return out;
}

class EndingTest : public ::testing::Test {
 protected:
  EndingTest() {
    h.Frames(2);
    for (platform::SceneObject* pattern : h.Gm().wallList) pattern->SetActive(false);
  }
  // Puts the character a few units before the walk line and runs into it.
  void RunToTheWalkLine() {
    platform::Vec3 p = h.Character().Position();
    p.z = 296;
    h.Character().SetPosition(p);
    ASSERT_TRUE(h.HoldUntil([&] { return h.Gm().isWalk; }, 2.0));
  }
  double Blend() { return h.Cam().Cam->DefaultBlend(); }

  GameHarness h;
};

TEST_F(EndingTest, WalkLineSlowsToAWalkWithItsCameraAndBlend) {
  RunToTheWalkLine();
  PlayerControl& pc = h.Pc();
  EXPECT_FLOAT_EQ(pc.Speed, 0.1f);
  EXPECT_FALSE(pc.isRun);
  EXPECT_TRUE(pc.PlayerAni->GetBool("isWalk"));
  EXPECT_EQ(pc.feverGazeFill->FillAmount(), 0);
  EXPECT_FALSE(h.Gm().defaultSmoke->ActiveSelf());
  EXPECT_TRUE(h.Scene().player->endingCelebration->ActiveSelf());
  EXPECT_DOUBLE_EQ(Blend(), 3.0);
  EXPECT_EQ(h.LiveCameraIndex(), 4);

  // Walking with the finger up; a tap throws and clears the game's throw flag.
  h.Lift();
  h.Gm().isThrow = true;
  h.Press();
  EXPECT_TRUE(pc.PlayerAni->GetBool("isThrow"));
  EXPECT_FALSE(h.Gm().isThrow);
  EXPECT_FALSE(pc.isRun);
}

// The stage close without any throw: the dance and the close happen all the
// same and nothing is scored.
TEST_F(EndingTest, EndLineDancesAndClosesTheStageOnItsGameTimeSchedule) {
  ASSERT_EQ(h.Gm().Stage, 1);
  const size_t clearsBefore = Clears(h).size();
  RunToTheWalkLine();
  h.Lift();
  ASSERT_TRUE(h.RunUntil([&] { return !h.Scene().endLine->ActiveSelf(); }, 2.0));
  const double endAt = h.world.Clock().GameTime();
  EXPECT_FLOAT_EQ(h.Pc().Speed, 0);
  const int dance = h.Pc().PlayerAni->LastDance();
  EXPECT_GE(dance, 0);
  EXPECT_LE(dance, 13);
  EXPECT_DOUBLE_EQ(Blend(), 5.0);
  EXPECT_EQ(h.LiveCameraIndex(), 1);
  const float zStopped = h.Character().Position().z;

  // 2 s of game time: blend 0.4, the success sound at pitch 1, "clear" with
  // the stage just played, the raised stage stored.
  ASSERT_TRUE(h.RunUntil([&] { return Clears(h).size() > clearsBefore; }, 3.0));
  EXPECT_NEAR(h.world.Clock().GameTime() - endAt, 2.0, 0.03);
  EXPECT_FLOAT_EQ(h.Character().Position().z, zStopped);
  EXPECT_EQ(Clears(h).back()["params"]["stage"], 1);
  EXPECT_NEAR(Blend(), 0.4, 1e-6);
  EXPECT_FLOAT_EQ(h.Gm().blockSound->Pitch(), 1.0f);
  EXPECT_EQ(h.Gm().Stage, 2);
  EXPECT_EQ(h.world.Prefs().GetInt("stage", 1), 2);
  EXPECT_EQ(h.Gm().targetScore, 0);

  // 0.7 s later the next stage is laid out and the celebration goes away.
  const double closedAt = h.world.Clock().GameTime();
  const size_t startsBefore = h.StageEvents("start").size();
  ASSERT_TRUE(h.RunUntil([&] { return h.StageEvents("start").size() > startsBefore; }, 1.5));
  EXPECT_NEAR(h.world.Clock().GameTime() - closedAt, 0.7, 0.03);
  EXPECT_EQ(h.StageEvents("start").back()["stage"], 2);
  h.Frames(1);
  EXPECT_FALSE(h.Scene().player->endingCelebration->ActiveSelf());
  EXPECT_TRUE(h.Scene().endLine->ActiveSelf()) << "shown again for the next ending";
  EXPECT_FALSE(h.Gm().isWalk);
  EXPECT_EQ(h.LiveCameraIndex(), 6);
  EXPECT_NEAR(Blend(), 0.4, 1e-6) << "kept through the next course";
}

TEST_F(EndingTest, DanceTriggerNamesAndTheirFallback) {
  struct Case {
    int value;
    const char* trigger;
  };
  for (const Case c : {Case{0, "DANCE00"}, Case{7, "DANCE07"}, Case{13, "DANCE13"}, Case{14, "DANCE00"},
                       Case{-1, "DANCE00"}}) {
    h.Scene().player->EndingDance(c.value);
    EXPECT_TRUE(h.Pc().PlayerAni->IsTriggerSet(c.trigger)) << c.value;
    h.Pc().PlayerAni->ResetTrigger(c.trigger);
  }
}

TEST_F(EndingTest, BallHitScoresTheLevelSlowsTimeAndShakesTheEndingCamera) {
  platform::SceneObject& level = *h.Scene().towerLevels[2];  // SCORE300
  Score& score = *level.GetComponent<Score>();
  const size_t pieces = score.scorePieceList.size();
  ASSERT_GT(pieces, 0u);
  const platform::Vec3 pose0 = score.scorePieceList[0]->Object().LocalPosition();
  const size_t heavyBefore = static_cast<size_t>(
      std::count(h.Haptics().Played().begin(), h.Haptics().Played().end(), platform::HapticKind::kHeavy));

  h.Scene().balls[0]->SetActive(true);
  h.world.DispatchTriggerContact(level, *h.Scene().balls[0]);
  EXPECT_EQ(h.Gm().targetScore, 300);
  platform::Text& text = *h.Gm().TargetScoreEffectText;
  EXPECT_EQ(text.GetText(), "+ 300");
  EXPECT_FLOAT_EQ(text.GetColor().g, 150.0f / 255);
  EXPECT_FLOAT_EQ(text.Object().LocalPosition().y, 400);
  EXPECT_GE(text.Object().LocalPosition().x, -150);
  EXPECT_LE(text.Object().LocalPosition().x, 149);
  EXPECT_TRUE(text.Object().ActiveSelf());
  for (platform::Rigidbody* piece : score.scorePieceList) EXPECT_FALSE(piece->IsKinematic());
  const size_t heavy = static_cast<size_t>(
      std::count(h.Haptics().Played().begin(), h.Haptics().Played().end(), platform::HapticKind::kHeavy));
  EXPECT_EQ(heavy - heavyBefore, pieces) << "one heavy impact per piece";

  // Slow motion keeps 50 steps per real second and lasts 0.2 s of real time.
  EXPECT_DOUBLE_EQ(h.world.Clock().Scale(), 0.2);
  EXPECT_DOUBLE_EQ(h.world.Clock().PhysicsStep(), 0.004);
  EXPECT_EQ(h.Cam().CinemaCamList[1]->NoiseGain(), 10);
  h.Seconds(0.15);
  EXPECT_DOUBLE_EQ(h.world.Clock().Scale(), 0.2);
  h.Seconds(0.1);
  EXPECT_DOUBLE_EQ(h.world.Clock().Scale(), 1.0);
  EXPECT_DOUBLE_EQ(h.world.Clock().PhysicsStep(), 0.02);
  EXPECT_EQ(h.Cam().CinemaCamList[1]->NoiseGain(), 0);

  // A second later (real time) the pieces are back in place, hidden and kinematic.
  h.Seconds(0.8);
  for (platform::Rigidbody* piece : score.scorePieceList) {
    EXPECT_TRUE(piece->IsKinematic());
    EXPECT_FALSE(piece->Object().ActiveSelf());
  }
  EXPECT_FLOAT_EQ(score.scorePieceList[0]->Object().LocalPosition().x, pose0.x);
  EXPECT_FLOAT_EQ(score.scorePieceList[0]->Object().LocalPosition().y, pose0.y);
  EXPECT_FLOAT_EQ(score.scorePieceList[0]->Object().LocalPosition().z, pose0.z);
}

// The "+ N" pops up, drifts up while it fades, and is gone within a second of
// real time, slow motion or not; a hit in the last moment of the stage close
// does not carry it over the next start screen.
TEST_F(EndingTest, TheTowerTextRisesFadesAndHidesItself) {
  platform::Text& text = *h.Gm().TargetScoreEffectText;
  h.world.DispatchTriggerContact(*h.Scene().towerLevels[0], *h.Scene().balls[0]);
  ASSERT_TRUE(text.Object().ActiveSelf());
  h.Frames(1);
  const float shownY = text.Object().LocalPosition().y;
  EXPECT_FLOAT_EQ(shownY, 400);
  h.Seconds(0.5);
  EXPECT_TRUE(text.Object().ActiveSelf());
  EXPECT_GT(text.Object().LocalPosition().y, shownY + 50);
  EXPECT_LT(text.GetColor().a, 1.0f);
  EXPECT_GT(text.GetColor().a, 0.0f);
  h.Seconds(0.5);
  EXPECT_FALSE(text.Object().ActiveSelf());

  // A hit 0.1 s before the next stage is laid out.
  RunToTheWalkLine();
  h.Lift();
  ASSERT_TRUE(h.RunUntil([&] { return h.StageEvents("clear").size() == 1; }, 4.0));
  h.Seconds(0.6);
  h.world.DispatchTriggerContact(*h.Scene().towerLevels[2], *h.Scene().balls[0]);
  ASSERT_TRUE(text.Object().ActiveSelf());
  ASSERT_TRUE(h.RunUntil([&] { return h.StageEvents("start").size() == 2; }, 1.0));
  EXPECT_FALSE(text.Object().ActiveSelf());
}

TEST_F(EndingTest, EveryLevelAddsItsPointsAndOtherTagsAreIgnored) {
  struct Case {
    size_t level;
    int points;
    float green;
  };
  const Case cases[] = {{0, 100, 1.0f}, {1, 200, 180.0f / 255}, {3, 400, 100.0f / 255}, {4, 500, 50.0f / 255}};
  int total = 0;
  for (const Case& c : cases) {
    h.world.DispatchTriggerContact(*h.Scene().towerLevels[c.level], *h.Scene().balls[0]);
    total += c.points;
    EXPECT_EQ(h.Gm().targetScore, total) << c.points;
    EXPECT_EQ(h.Gm().TargetScoreEffectText->GetText(), "+ " + std::to_string(c.points));
    EXPECT_FLOAT_EQ(h.Gm().TargetScoreEffectText->GetColor().g, c.green) << c.points;
  }
  // The same level twice before its reset counts twice.
  h.world.DispatchTriggerContact(*h.Scene().towerLevels[4], *h.Scene().balls[0]);
  EXPECT_EQ(h.Gm().targetScore, total + 500);

  // The character touching a level is not a hit.
  h.world.DispatchTriggerContact(*h.Scene().towerLevels[0], h.Character());
  EXPECT_EQ(h.Gm().targetScore, total + 500);
}

TEST_F(EndingTest, SlotsSetTheMultiplierAndTheLastEntryWins) {
  const int expected[4] = {10, 7, 3, 2};  // X10, X7, X3, X2
  h.Scene().balls[0]->SetActive(true);  // shown while it flies
  for (size_t i : {size_t{2}, size_t{0}, size_t{3}, size_t{1}}) {
    h.world.DispatchTriggerContact(*h.Scene().balls[0], *h.Scene().slots[i]);
    EXPECT_EQ(h.Gm().rouletteScore, expected[i]) << h.Scene().slots[i]->Tag();
  }
  // Anything else the ball passes leaves it alone.
  h.world.DispatchTriggerContact(*h.Scene().balls[0], *h.Scene().walkLine);
  EXPECT_EQ(h.Gm().rouletteScore, 7);
}

}  // namespace
