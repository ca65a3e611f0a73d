// Deadly blocks and the death sequence in the real scene: the timeline from
// the sharks to the reset, knock-back inside the real-time grace, the
// keep-score offer's threshold, and deadly blocks in fever.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "course/wall_parents.h"
#include "game/game_manager.h"
#include "platform/physics.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "player/player_control.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

// Stage 4's course holds deadly blocks.
constexpr int kStage = 4;

HarnessOptions Launched() {
  HarnessOptions o;
  o.prefs = {{"clear", 1}, {"stage", kStage}};
  return o;
}

struct DeathRun {
  GameHarness h{Launched()};
  platform::SceneObject* deadly = nullptr;

  DeathRun() {
    deadly = h.FindBlock("DEATH");
    if (deadly == nullptr) ADD_FAILURE() << "no deadly block in the course";
  }
  void Touch() { h.world.DispatchTriggerContact(*deadly, h.Character()); }
  double Now() const { return h.world.Clock().GameTime(); }
  // Game time of the death, from its trace event; negative when none.
  double DeathTime() const {
    const auto deaths = h.StageEvents("death");
    return deaths.empty() ? -1 : deaths.front()["t"].get<double>();
  }
};

TEST(Death, TheSequenceRunsOnItsTimelineAndRestartsTheStage) {
  DeathRun run;
  GameHarness& h = run.h;
  GameManager& gm = h.Gm();
  gm.score = 37;
  h.Press();
  run.Touch();
  EXPECT_FALSE(h.Pc().isRun) << "the touch stops the run at once";
  ASSERT_TRUE(h.RunUntil([&] { return run.DeathTime() >= 0; }, 0.2));
  const double t0 = run.DeathTime();
  EXPECT_EQ(gm.score, 0);
  EXPECT_EQ(h.world.Prefs().GetInt("score", -1), 0);
  EXPECT_EQ(h.world.Prefs().GetInt("keepscore", -1), 37);
  EXPECT_TRUE(gm.WaterParticle->ActiveSelf());
  EXPECT_FALSE(gm.KeepScoreParent->ActiveSelf()) << "37 is no score to keep";
  EXPECT_EQ(h.Pc().feverGazeFill->FillAmount(), 0.0f);
  EXPECT_TRUE(h.Pc().PlayerAni->GetBool("isDeath"));

  // First game time (after the death) at which each event was seen.
  std::map<std::string, double> seen;
  auto mark = [&](const std::string& what, bool now) {
    if (now && !seen.count(what)) seen[what] = run.Now() - t0;
  };
  const auto& sprites = gm.keepScoreCountList;
  const size_t startsBefore = h.StageEvents("start").size();
  while (run.Now() < t0 + 1.6) {
    h.Frames(1);
    mark("sharks", gm.SharkParents->ActiveSelf());
    mark("overlay", gm.gameoverPanel->ActiveSelf());
    mark("text", gm.keepScoreText->GetText() == "score : 37");
    mark("hidden", !h.Character().ActiveSelf());
    mark("sprite 1", gm.keepScoreCountImage->GetSprite().name == sprites.at(1).name);
    mark("sprite 0", gm.keepScoreCountImage->GetSprite().name == sprites.at(0).name);
    mark("landed", !h.Pc().PlayerAni->GetBool("isDeath"));
    mark("reset", h.StageEvents("start").size() > startsBefore);
  }
  const std::pair<const char*, double> timeline[] = {
      {"sharks", 0.3}, {"overlay", 0.3}, {"text", 0.3},  {"hidden", 0.4},
      {"sprite 1", 0.65}, {"landed", 0.7}, {"sprite 0", 1.0}, {"reset", 1.4},
  };
  // Frames are 1/60 s; a tween made by a routine already advances in that
  // routine's frame, so tween ends may come one frame early.
  for (const auto& [what, at] : timeline) {
    ASSERT_TRUE(seen.count(what)) << what << " never happened";
    EXPECT_GE(seen[what], at - 1.0 / 60 - 1e-6) << what;
    EXPECT_LE(seen[what], at + 2.5 / 60) << what;
  }
  // Two failure haptics: at the death and with the sharks.
  int failures = 0;
  for (const auto& e : h.Events("haptic")) failures += e["kind"] == "failure" ? 1 : 0;
  EXPECT_EQ(failures, 2);

  // The same stage again, with the score cleared and the overlay put away.
  const auto starts = h.StageEvents("start");
  EXPECT_EQ(starts.back()["stage"], kStage);
  EXPECT_EQ(starts.back()["score"], 0);
  EXPECT_EQ(gm.Stage, kStage);
  EXPECT_FALSE(gm.gameoverPanel->ActiveSelf());
  EXPECT_FALSE(gm.SharkParents->ActiveSelf());
  EXPECT_TRUE(h.Character().ActiveSelf());
  EXPECT_EQ(gm.gameoverPanel->GetComponent<platform::Image>()->GetColor(), platform::Color(0, 0, 0, 0.39215687f));
  EXPECT_EQ(gm.keepScoreCount, 2);
}

// Touched with the finger down, the character dies 0.1 s of real time later
// unless the finger is lifted meanwhile; then it is only knocked back 1.5.
TEST(Death, LiftingWithinTheGraceTurnsDeathIntoAKnockBack) {
  struct Case {
    const char* name;
    int liftAfterFrames;  // -1: the finger is already up at the touch
    bool dies;
  };
  const Case cases[] = {{"finger up", -1, false}, {"lifted after 0.05 s", 3, false}, {"lifted after 0.15 s", 9, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeathRun run;
    GameHarness& h = run.h;
    h.Gm().score = 5;
    h.Press();
    if (c.liftAfterFrames < 0) h.Lift();
    const float z = h.Character().Position().z;
    run.Touch();
    if (c.liftAfterFrames >= 0) {
      h.Frames(c.liftAfterFrames);
      h.Lift();
    }
    h.Seconds(0.4);
    EXPECT_EQ(run.DeathTime() >= 0, c.dies);
    if (c.dies) {
      EXPECT_EQ(h.Gm().score, 0);
    } else {
      EXPECT_EQ(h.Gm().score, 5);
      EXPECT_EQ(h.Gm().Stage, kStage);
      EXPECT_NEAR(h.Character().Position().z, z - 1.5f, 1e-4);
      EXPECT_FALSE(h.Pc().isBackMove);
    }
  }
}

TEST(Death, ASecondTouchOfTheSameDeadlyBlockWithin0_2SecondsIsIgnored) {
  DeathRun run;
  GameHarness& h = run.h;
  h.Press();
  h.Lift();
  const float z = h.Character().Position().z;
  run.Touch();
  h.Frames(6);  // 0.1 s
  run.Touch();
  h.Seconds(0.3);
  EXPECT_NEAR(h.Character().Position().z, z - 1.5f, 1e-4) << "one knock-back only";
  run.Touch();  // armed again
  h.Seconds(0.3);
  EXPECT_NEAR(h.Character().Position().z, z - 3.0f, 1e-4);
}

// The capsule can meet two deadly blocks of one ring in the same step; that
// is one death, and the score kept for the offer is the score before it.
TEST(Death, TwoDeadlyBlocksTouchedTogetherKillOnce) {
  DeathRun run;
  GameHarness& h = run.h;
  platform::SceneObject* other = nullptr;
  for (platform::SceneObject* pattern : h.Gm().wallList) {
    for (size_t w = 1; w < pattern->ChildCount() && other == nullptr; ++w) {
      for (platform::SceneObject* block : pattern->Child(w)->Children()) {
        if (block != run.deadly && block->CompareTag("DEATH")) other = block;
      }
    }
  }
  ASSERT_NE(other, nullptr) << "the course holds one deadly block only";
  h.Gm().score = 37;
  h.Press();
  run.Touch();
  h.world.DispatchTriggerContact(*other, h.Character());
  h.Seconds(2.0);
  EXPECT_EQ(h.StageEvents("death").size(), 1u);
  EXPECT_EQ(h.world.Prefs().GetInt("keepscore", -1), 37);
  EXPECT_EQ(h.StageEvents("start").size(), 2u) << "the launch and one restart";
  EXPECT_EQ(h.Gm().Stage, kStage);
}

TEST(Death, TheKeepScoreOfferNeedsMoreThan50000) {
  for (int score : {50000, 50001}) {
    SCOPED_TRACE(score);
    DeathRun run;
    GameHarness& h = run.h;
    h.Gm().score = score;
    h.Press();
    run.Touch();
    ASSERT_TRUE(h.RunUntil([&] { return run.DeathTime() >= 0; }, 0.2));
    EXPECT_EQ(h.Gm().KeepScoreParent->ActiveSelf(), score > 50000);
    EXPECT_EQ(h.world.Prefs().GetInt("keepscore", -1), score);
    h.Seconds(0.35);
    EXPECT_EQ(h.Gm().keepScoreText->GetText(), "score : " + std::to_string(score));
  }
}

TEST(Death, InFeverADeadlyBlockBreaksItsWallAndScores) {
  DeathRun run;
  GameHarness& h = run.h;
  GameManager& gm = h.Gm();
  h.Press();
  gm.isFever = true;
  const int soundCount = gm.soundCount;
  run.Touch();
  EXPECT_EQ(gm.score, 1);
  EXPECT_EQ(gm.soundCount, soundCount + 1);
  EXPECT_TRUE(h.Pc().isRun) << "the run goes on";
  for (platform::SceneObject* block : run.deadly->Parent()->Children()) {
    EXPECT_FALSE(block->GetComponent<platform::Rigidbody>()->IsKinematic());
  }
  h.Seconds(0.5);
  EXPECT_LT(run.DeathTime(), 0);
  EXPECT_TRUE(h.Character().ActiveSelf());
}

}  // namespace
