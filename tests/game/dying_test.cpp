// From a death until the stage reset the character belongs to the sharks:
// no block breaks, scores or buzzes, and no press or lift changes anything.
// Played with real presses into the real course, so the death jump, the
// deadly wall's pulse and the physics meet as they do in play.
#include <gtest/gtest.h>

#include <string>

#include "game/game_manager.h"
#include "platform/animator.h"
#include "player/player_control.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

// Stages 3 and 5 kill a runner who holds on from most moments.
HarnessOptions OnStage(int stage) {
  HarnessOptions o;
  o.prefs = {{"clear", 1}, {"stage", stage}};
  return o;
}

int64_t FrameOf(const nlohmann::ordered_json& e) { return e["f"].get<int64_t>(); }

// Holds from `waitFrames` after launch until the death; the finger stays down.
// The frame of the death, or -1.
int64_t HoldIntoDeath(GameHarness& h, int waitFrames) {
  h.Frames(waitFrames);
  if (!h.HoldUntil([&] { return !h.StageEvents("death").empty(); }, 15)) return -1;
  return FrameOf(h.StageEvents("death").front());
}

// The moment of the press decides where the character meets its deadly
// block. At each of these the deadly wall's pulse grows a passable
// neighbour into the character rising on its death jump.
TEST(Dying, FromTheDeathToTheResetNothingBreaksScoresOrBuzzes) {
  struct Case {
    int stage;
    int wait;  // frames from launch to the press
  };
  for (const Case c : {Case{3, 26}, Case{3, 149}, Case{3, 241}, Case{5, 120}}) {
    SCOPED_TRACE("stage " + std::to_string(c.stage) + ", pressed " + std::to_string(c.wait) + " frames after launch");
    GameHarness h(OnStage(c.stage));
    const int64_t death = HoldIntoDeath(h, c.wait);
    ASSERT_GE(death, 0);
    ASSERT_TRUE(h.RunUntil([&] { return h.StageEvents("start").size() == 2; }, 3));
    const int64_t restart = FrameOf(h.StageEvents("start").back());
    for (const auto& e : h.Events("pref")) {
      if (e["key"] != "score" || FrameOf(e) < death || FrameOf(e) > restart) continue;
      EXPECT_EQ(e["value"], 0) << "frame " << FrameOf(e);
    }
    for (const auto& e : h.Events("haptic")) {
      if (FrameOf(e) < death || FrameOf(e) > restart) continue;
      EXPECT_EQ(e["kind"], "failure") << "frame " << FrameOf(e);
    }
    EXPECT_EQ(h.StageEvents("start").back()["score"], 0) << "the next try starts at 0";
    EXPECT_EQ(h.Gm().score, 0);
  }
}

// After the death jump lands (0.7 s) "isDeath" is clear again, but the
// sharks keep the screen until the reset (1.4 s): a press there must not
// bring back the run camera, the smoke, the run or the gauge build-up.
TEST(Dying, APressLateInADeathDoesNothingUntilTheStageHasReset) {
  GameHarness h(OnStage(3));
  GameManager& gm = h.Gm();
  PlayerControl& pc = h.Pc();
  ASSERT_GE(HoldIntoDeath(h, 15), 0);
  const double died = h.StageEvents("death").front()["t"].get<double>();
  h.Lift();
  ASSERT_TRUE(h.RunUntil([&] { return h.world.Clock().GameTime() >= died + 0.85; }, 2));
  ASSERT_FALSE(pc.PlayerAni->GetBool("isDeath")) << "the jump has landed";
  const int sharkCamera = h.LiveCameraIndex();
  const float buildUp = pc.gazeActiveTime;
  const size_t cameraEvents = h.Events("camera").size();

  h.Press();
  EXPECT_FALSE(pc.isRun);
  EXPECT_FALSE(pc.PlayerAni->GetBool("isRun"));
  EXPECT_FALSE(gm.defaultSmoke->ActiveSelf());
  h.Frames(5);
  EXPECT_EQ(h.LiveCameraIndex(), sharkCamera);
  EXPECT_EQ(h.Events("camera").size(), cameraEvents) << "no camera call";
  EXPECT_EQ(pc.gazeActiveTime, buildUp) << "no gauge build-up behind the fade";
  h.Lift();
  EXPECT_EQ(h.Events("camera").size(), cameraEvents) << "nor on the lift";

  // The stage resets to its start screen; only a new press starts the try.
  ASSERT_TRUE(h.RunUntil([&] { return h.StageEvents("start").size() == 2; }, 2));
  const float z = h.Character().Position().z;
  h.Frames(10);
  EXPECT_FALSE(gm.isStart);
  EXPECT_FALSE(pc.isRun);
  EXPECT_EQ(h.Character().Position().z, z);
  h.Press();
  EXPECT_TRUE(gm.isStart);
  EXPECT_TRUE(pc.isRun);
}

}  // namespace
