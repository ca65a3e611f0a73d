// The stage flow of the game manager in the real scene: launch, labels and
// the first-launch event, the stage-type cycle, reset, the progress bar, the
// store wipe, and stored values a damaged store may hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "game/game_manager.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "player/player.h"
#include "player/player_control.h"
#include "services/ads_manager.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

// Matches names exactly and ignores the parameters, so 0 means the event was never recorded and 2
// would show it sent twice.
int CountEvents(const platform::RecordingAnalytics& a, const std::string& name) {
  int n = 0;
  for (const auto& e : a.events) n += e.name == name ? 1 : 0;
  return n;
}

// The values replace the options' own preferences and must be in place before the harness is
// built, because tests read the stage and the labels straight after construction.
HarnessOptions Stored(std::vector<std::pair<std::string, platform::PrefValue>> prefs) {
  HarnessOptions o;
  o.prefs = std::move(prefs);
  return o;
}

TEST(StageFlow, FirstLaunchStartsStageOneAndSendsTheClearEventOnce) {
  GameHarness h;
  h.Frames(2);
  GameManager& gm = h.Gm();
  EXPECT_EQ(gm.Stage, 1);
  EXPECT_EQ(gm.stageType, 1);
  EXPECT_EQ(gm.score, 0);
  EXPECT_EQ(gm.CurrentStageText->GetText(), "1");
  EXPECT_EQ(gm.NextStageText->GetText(), "2");
  EXPECT_EQ(gm.bestScoreText->GetText(), "BEST : 0");
  EXPECT_EQ(gm.scoreText->GetText(), "0");
  EXPECT_EQ(CountEvents(h.Analytics(), "clear"), 1);
  for (const auto& e : h.Analytics().events) {
    if (e.name == "clear") {
      // front() on an empty list is undefined behaviour, so the test stops here if the event
      // carries no parameter.
      ASSERT_FALSE(e.params.empty());
      EXPECT_EQ(e.params.front().second, 0) << "the first-launch clear names stage 0";
    }
  }
  // This stored 1 is what keeps the event from being sent again: the second harness below starts
  // with it and must record none.
  EXPECT_EQ(h.world.Prefs().GetInt("clear", 0), 1);
  ASSERT_EQ(h.StageEvents("start").size(), 1u);
  EXPECT_EQ(h.StageEvents("start")[0]["stage"], 1);

  // The next launch of the same installation sends none.
  GameHarness second(Stored({{"clear", 1}}));
  second.Frames(2);
  EXPECT_EQ(CountEvents(second.Analytics(), "clear"), 0);
}

TEST(StageFlow, LabelsShowTheStoredProgress) {
  GameHarness h(Stored({{"stage", 7}, {"score", 41}, {"bestscore", 120}, {"clear", 1}}));
  GameManager& gm = h.Gm();
  EXPECT_EQ(gm.Stage, 7);
  EXPECT_EQ(gm.CurrentStageText->GetText(), "7");
  EXPECT_EQ(gm.NextStageText->GetText(), "8");
  EXPECT_EQ(gm.bestScoreText->GetText(), "BEST : 120");
  EXPECT_EQ(gm.scoreText->GetText(), "41");
}

// "bestscore" follows the highest wall score reached: written only as the
// score passes it, and the label follows at once.
TEST(StageFlow, TheBestScoreIsStoredAndShownAsTheScorePassesIt) {
  GameHarness h(Stored({{"bestscore", 5}, {"clear", 1}}));
  GameManager& gm = h.Gm();
  // Reads the writes back from the trace in order, so a repeated or skipped value shows up, which
  // the final stored value alone would hide.
  const auto bestWrites = [&] {
    std::vector<int> values;
    for (const auto& e : h.Events("pref")) {
      if (e["key"] == "bestscore") values.push_back(e["value"].get<int>());
    }
    return values;
  };
  // The predicate is polled throughout the run, so a mistake seen at some moment is kept in a flag
  // and judged once the run is over.
  bool writtenBelowTheBest = false, labelWrong = false;
  ASSERT_TRUE(h.HoldUntil(
      [&] {
        // A score of 5 only equals the old best and must cause no write; the first one is due at
        // 6.
        if (gm.score <= 5 && !bestWrites().empty()) writtenBelowTheBest = true;
        // Up to 5 the label keeps the old best: at score 3 it reads "BEST : 5", at score 7 "BEST :
        // 7".
        const int shown = std::max(gm.score, 5);
        if (gm.bestScoreText->GetText() != "BEST : " + std::to_string(shown)) labelWrong = true;
        return gm.score >= 8;
      },
      10.0));
  EXPECT_FALSE(writtenBelowTheBest);
  EXPECT_FALSE(labelWrong);
  // One write per point gained past the old best.
  std::vector<int> expected;
  // If the run stops at score 8, the writes must be exactly 6, 7, 8.
  for (int v = 6; v <= gm.score; ++v) expected.push_back(v);
  EXPECT_EQ(bestWrites(), expected);
  EXPECT_EQ(h.world.Prefs().GetInt("bestscore", 0), gm.score);
  EXPECT_EQ(gm.bestScoreText->GetText(), "BEST : " + std::to_string(gm.score));
  EXPECT_EQ(h.world.Prefs().GetInt("score", 0), gm.score) << "the score itself is stored as before";
}

TEST(StageFlow, NextStageBtnCyclesTheStageTypeAndStoresIt) {
  struct Case {
    int stored;
    int readBack;  // the value in use after launch
    int advanced;  // stored by one NextStageBtn
  };
  // Types 1 and 2 advance by one and 3 goes back to 1. A stored 5 is used as it stands at launch,
  // and one step takes it to 1, not 6. Only type 3 is the bonus stage.
  const Case cases[] = {{1, 1, 2}, {2, 2, 3}, {3, 3, 1}, {5, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stored stagetype " + std::to_string(c.stored));
    GameHarness h(Stored({{"stagetype", c.stored}, {"clear", 1}}));
    EXPECT_EQ(h.Gm().stageType, c.readBack);
    EXPECT_EQ(h.Gm().isBonus, c.readBack == 3);
    h.Gm().NextStageBtn();
    // The default of -1 is none of the expected values, so a key that was never written cannot
    // pass.
    EXPECT_EQ(h.world.Prefs().GetInt("stagetype", -1), c.advanced);
    EXPECT_EQ(h.Gm().stageType, c.advanced);
    EXPECT_EQ(h.Gm().isBonus, c.advanced == 3);
  }
}

TEST(StageFlow, ResetShowsTheFeverOfferFromStageFiveAndLeavesItOtherwise) {
  GameHarness h(Stored({{"stage", 4}, {"clear", 1}}));
  GameManager& gm = h.Gm();
  // Both starting states are needed: a Reset that hid the button would pass with false alone, and
  // one that showed it would pass with true alone.
  for (bool shownBefore : {false, true}) {
    gm.feverRvBtn->SetActive(shownBefore);
    gm.Reset();
    EXPECT_EQ(gm.Stage, 4);
    EXPECT_EQ(gm.feverRvBtn->ActiveSelf(), shownBefore) << "stage 4 leaves the offer as it was";
  }
  // Hidden first, so that finding it active afterwards can only be the work of Reset.
  gm.feverRvBtn->SetActive(false);
  // Reset takes the stage from the store, so writing the preference is enough to move the manager
  // to stage 5.
  h.world.Prefs().SetInt("stage", 5);
  gm.Reset();
  EXPECT_EQ(gm.Stage, 5);
  EXPECT_TRUE(gm.feverRvBtn->ActiveSelf());
  // Reset puts the start screen back.
  EXPECT_TRUE(gm.settingPanel->ActiveSelf());
  EXPECT_TRUE(gm.cp->ActiveSelf());
  EXPECT_TRUE(gm.touchToStart->ActiveSelf());
  EXPECT_EQ(gm.touchToStart->LocalPosition(), platform::Vec3(0, -600, 0));
  EXPECT_EQ(gm.cp->LocalPosition(), platform::Vec3(-330, 400, 0));
  EXPECT_EQ(gm.progressBar->FillAmount(), 0.0f);
}

TEST(StageFlow, TheProgressBarMovesOnlyWhenAWallBreaks) {
  GameHarness h(Stored({{"clear", 1}}));
  GameManager& gm = h.Gm();
  h.Press();
  // Five steps carry the character more than one unit past startPos without breaking a wall, so
  // the bar must still be at exactly 0.
  h.Steps(5);
  EXPECT_GT(h.Character().Position().z, gm.startPos + 1.0f) << "the character runs";
  EXPECT_EQ(gm.progressBar->FillAmount(), 0.0f) << "running alone leaves the bar";

  ASSERT_TRUE(h.RunUntil([&] { return gm.score > 0; }, 3.0));
  const int afterFirstWall = gm.score;
  const float atBreak = gm.progressBar->FillAmount();
  EXPECT_GT(atBreak, 0.0f);
  // The fill is the distance run from startPos divided by currentProgressPoint; 6 units of 60
  // would give 0.1. The position is read after the break, hence the small tolerance.
  EXPECT_NEAR(atBreak, (h.Character().Position().z - gm.startPos) / gm.currentProgressPoint, 0.02f);
  h.Steps(3);
  // A wall broken within these steps would rightly move the bar, and the comparison below would
  // then mean nothing, so the test stops instead.
  ASSERT_EQ(gm.score, afterFirstWall) << "the next wall is further than three steps";
  EXPECT_EQ(gm.progressBar->FillAmount(), atBreak) << "the bar stands between breaks";
  ASSERT_TRUE(h.RunUntil([&] { return gm.score > afterFirstWall; }, 3.0));
  EXPECT_GT(gm.progressBar->FillAmount(), atBreak);
}

TEST(StageFlow, StageResetDeletesEveryStoredKey) {
  GameHarness h(Stored({{"clear", 1}, {"stage", 3}, {"vibration", 0}, {"sound", 0}, {"istotal", 4}, {"rvtotal", 2}}));
  h.Gm().StageReset();
  // "score" and "PREF_IDCU" are not among the values stored above; they must be absent as well,
  // even if the launch wrote them.
  for (const char* key : {"clear", "stage", "vibration", "sound", "istotal", "rvtotal", "score", "PREF_IDCU"}) {
    EXPECT_FALSE(h.world.Prefs().HasKey(key)) << key;
  }
  const auto prefs = h.Events("pref");
  ASSERT_FALSE(prefs.empty());
  // The deletion has to be the last store event, since any write after it would put a key back
  // into the emptied store.
  EXPECT_EQ(prefs.back()["op"], "delete_all");
  // Each key reads its default afterwards: a reset lays out stage 1 again.
  h.Gm().Reset();
  EXPECT_EQ(h.Gm().Stage, 1);
}

TEST(StageFlow, DamagedStoredValuesStillGiveAPlayableStage) {
  struct Case {
    const char* key;
    int value;
    int patterns;  // wallCount + 1 of the course laid out
    // Read only for the "stage" rows, so the others leave it out.
    const char* nextStage = "";
  };
  // Stages 0 and -12 are shown as stored but laid out with 3 patterns, just like the last two
  // rows, which store no stage at all. The largest int gets 9 patterns.
  const Case cases[] = {
      {"stage", 0, 3, "1"},
      {"stage", -12, 3, "-11"},
      // The largest int is followed by itself: a clear never wraps the stage.
      {"stage", std::numeric_limits<int>::max(), 9, "2147483647"},
      {"stagetype", 5, 3},
      {"score", -7, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    GameHarness h(Stored({{c.key, c.value}, {"clear", 1}}));
    GameManager& gm = h.Gm();
    EXPECT_EQ(static_cast<int>(gm.wallList.size()), c.patterns);
    EXPECT_EQ(gm.wallCount + 1, c.patterns);
    if (std::string(c.key) == "score") {
      EXPECT_EQ(gm.scoreText->GetText(), "-7");
    }
    if (std::string(c.key) == "stage") {
      EXPECT_EQ(gm.CurrentStageText->GetText(), std::to_string(c.value));
      EXPECT_EQ(gm.NextStageText->GetText(), c.nextStage);
    }
    h.Press();
    h.Seconds(1.5);
    h.Lift();
    h.Frames(5);
    // A loose bound: the character may stand at the start or slightly behind it, but not more than
    // 2 units back.
    EXPECT_GT(h.Character().Position().z, gm.startPos - 2.0f);
  }
}

// Each value starts at the largest int, where adding one would be signed overflow, undefined
// behaviour in C++. Every part sets off one more count along the game's own path and expects
// 2147483647 to stay.
TEST(StageFlow, CountersAndTheStageStopAtTheLargestInt) {
  constexpr int kMax = std::numeric_limits<int>::max();
  GameHarness h(Stored({{"clear", 1}, {"stage", kMax}, {"score", kMax}, {"istotal", kMax}, {"rvtotal", kMax}}));
  GameManager& gm = h.Gm();
  platform::Preferences& prefs = h.world.Prefs();

  // A wall burst by running into it adds a point to the stored score.
  const size_t writesBefore = h.Events("pref").size();
  // The score cannot show that a wall broke, because it does not change here, so the wait is for
  // any new preference write.
  ASSERT_TRUE(h.HoldUntil([&] { return h.Events("pref").size() > writesBefore; }, 20.0));
  h.Lift();
  EXPECT_EQ(gm.score, kMax);
  EXPECT_EQ(prefs.GetInt("score"), kMax);
  EXPECT_EQ(gm.scoreText->GetText(), "2147483647");

  // A closed interstitial and a granted reward each count one more.
  ASSERT_TRUE(h.RunUntil([&] { return h.Ads().IsInterstitialReady("") && h.Ads().IsRewardedReady(""); }, 5.0));
  h.Scene().ads->ShowInterstitial();
  ASSERT_TRUE(h.RunUntil([&] { return h.Ads().Count("show", platform::AdFormat::Interstitial) == 1 &&
                                      !h.Ads().IsCovering(); }, 2.0));
  h.Scene().ads->ShowRewardedVideo();
  ASSERT_TRUE(h.RunUntil([&] { return h.Ads().Count("show", platform::AdFormat::Rewarded) == 1 &&
                                      !h.Ads().IsCovering(); }, 2.0));
  EXPECT_EQ(prefs.GetInt("istotal"), kMax);
  EXPECT_EQ(prefs.GetInt("rvtotal"), kMax);

  // The clear raises the stored stage.
  h.Scene().player->StartRoutine(h.Scene().player->ActiveEndPanel());
  ASSERT_TRUE(h.RunUntil([&] { return !h.StageEvents("clear").empty(); }, 3.0));
  // The stage is read a little after the clear event, so that a raise coming later than the event
  // is caught too.
  h.Seconds(0.2);
  EXPECT_EQ(gm.Stage, kMax);
  EXPECT_EQ(prefs.GetInt("stage"), kMax);
}

}  // namespace
