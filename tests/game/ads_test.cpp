// Ads on the game scene: interstitial pacing, load retries on game time, the
// persisted counters and their analytics events, the loading cover, and the
// routing of a granted reward.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/game_manager.h"
#include "player/player_control.h"
#include "services/ads_manager.h"
#include "services/time_interstitial_shower.h"
#include "support/game_harness.h"

namespace {

using platform::AdFormat;
using testing_support::GameHarness;
using testing_support::HarnessOptions;

std::vector<nlohmann::ordered_json> AnalyticsNamed(GameHarness& h, const std::string& name) {
  std::vector<nlohmann::ordered_json> out;
  for (const auto& e : h.Events("analytics")) {
    if (e["name"] == name) out.push_back(e);
  }
  return out;
}

std::vector<std::string> IntervalLines(GameHarness& h) {
  std::vector<std::string> out;
  for (const auto& e : h.Events("log")) {
    const std::string text = e["text"];
    if (text.rfind("====Interval  ", 0) == 0) out.push_back(text);
  }
  return out;
}

// Lets the start-up staggering load both full-screen formats.
void WaitForAdsLoaded(GameHarness& h) {
  ASSERT_TRUE(h.RunUntil(
      [&] { return h.Ads().IsInterstitialReady("") && h.Ads().IsRewardedReady(""); }, 5.0));
}

TEST(Ads, InterstitialPacingCountsRealTimeFromTheLastClose) {
  HarnessOptions o;
  o.prefs = {{"istotal", 5}};  // five closed in earlier runs
  GameHarness h(o);
  ASSERT_FLOAT_EQ(h.Scene().interstitialShower->interval, 30);
  WaitForAdsLoaded(h);

  // Well inside the interval nothing is asked for.
  h.Gm().Reset();
  EXPECT_EQ(h.Ads().Count("show", AdFormat::Interstitial), 0);
  EXPECT_TRUE(IntervalLines(h).empty());

  h.Seconds(31 - h.world.Clock().RealTime());
  h.Gm().Reset();
  EXPECT_EQ(h.Ads().Count("show", AdFormat::Interstitial), 1);
  EXPECT_TRUE(h.Scene().ads->pannelLoading->ActiveSelf()) << "the cover goes up with the show request";
  ASSERT_TRUE(h.RunUntil([&] { return !h.Ads().IsCovering() && !h.Scene().ads->pannelLoading->ActiveSelf(); }, 1.0));
  const double closedAt = h.world.Clock().RealTime();
  int64_t closeFrame = h.world.Clock().FrameCount();

  // Closing counts on from the stored total and reports it with the stage.
  EXPECT_EQ(h.Scene().ads->IS_totalCount, 6);
  EXPECT_EQ(h.world.Prefs().GetInt("istotal", 0), 6);
  const auto reports = AnalyticsNamed(h, "Ads_IS");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["params"]["stage"], h.Gm().Stage);
  EXPECT_EQ(reports[0]["params"]["IS_totalCount"], 6);
  ASSERT_EQ(h.Scene().interstitialShower->lastShown, static_cast<float>(closedAt))
      << "the pacing clock restarts in the frame of the close";
  h.Frames(3);
  EXPECT_TRUE(h.Ads().IsInterstitialReady("")) << "the next one is loaded after the close";

  // Resets counted in frames from the last close. The interval must be passed
  // strictly: exactly 1800 frames (30.0 s) shows nothing, one frame more does.
  // A shown ad is closed before the next row, which then counts from that close.
  const struct {
    int framesAfterClose;
    bool shows;
  } resets[] = {{29 * 60, false}, {1800, false}, {31 * 60, true}, {1800, false}, {1801, true}};
  int shown = 1;
  for (const auto& r : resets) {
    SCOPED_TRACE(r.framesAfterClose);
    h.Frames(static_cast<int>(closeFrame + r.framesAfterClose - h.world.Clock().FrameCount()));
    const size_t linesBefore = IntervalLines(h).size();
    h.Gm().Reset();
    if (r.shows) ++shown;
    EXPECT_EQ(h.Ads().Count("show", AdFormat::Interstitial), shown);
    const auto lines = IntervalLines(h);
    ASSERT_EQ(lines.size(), linesBefore + (r.shows ? 1 : 0));
    if (!r.shows) continue;
    EXPECT_NEAR(std::stod(lines.back().substr(14)), r.framesAfterClose / 60.0, 0.001) << lines.back();
    // The logged figure is the pacing's float itself, not a six-digit rounding of it.
    const float elapsed = static_cast<float>(h.world.Clock().RealTime()) - h.Scene().interstitialShower->lastShown;
    EXPECT_EQ(std::strtof(lines.back().c_str() + 14, nullptr), elapsed) << lines.back();
    ASSERT_TRUE(h.RunUntil([&] { return !h.Ads().IsCovering(); }, 1.0));
    closeFrame = h.world.Clock().FrameCount();
    ASSERT_EQ(h.Scene().interstitialShower->lastShown, static_cast<float>(h.world.Clock().RealTime()))
        << "the pacing clock restarts in the frame of the close";
    h.Frames(3);  // the next one loads after the close
    ASSERT_TRUE(h.Ads().IsInterstitialReady(""));
  }
}

// The pacing clock restarted at frames where a float span of exactly 1,800
// frames comes out above 30 s (30.000002 after frame 128, 30.000015 after
// frame 14,990): a reset exactly 30 s later still shows nothing, one frame
// later it does.
TEST(Ads, InterstitialPacingBoundaryHoldsWheneverTheCloseCame) {
  for (const int restartFrame : {128, 2000, 14990}) {
    SCOPED_TRACE(restartFrame);
    GameHarness h;
    h.Frames(restartFrame - static_cast<int>(h.world.Clock().FrameCount()));
    WaitForAdsLoaded(h);
    ASSERT_EQ(h.world.Clock().FrameCount(), restartFrame) << "the ads load well before the restart";
    h.Scene().interstitialShower->ResetTime();
    h.Frames(1800);
    h.Gm().Reset();
    EXPECT_EQ(h.Ads().Count("show", AdFormat::Interstitial), 0) << "exactly 30 s after the restart";
    h.Frames(1);
    h.Gm().Reset();
    EXPECT_EQ(h.Ads().Count("show", AdFormat::Interstitial), 1) << "one frame past 30 s";
  }
}

TEST(Ads, NotReadyInterstitialIsAskedForAgainAtEveryLateCheck) {
  GameHarness h;
  h.Ads().loadsSucceed = false;
  h.Seconds(31);
  h.Gm().Reset();
  h.Gm().Reset();
  EXPECT_EQ(h.Ads().Count("show", AdFormat::Interstitial), 0) << "nothing ready, nothing shown";
  EXPECT_EQ(IntervalLines(h).size(), 2u) << "but every check past the interval writes its line";
  EXPECT_FALSE(h.Scene().ads->pannelLoading->ActiveSelf());
}

// Consecutive failures wait 2, 4, 8 s of game time; a load resets the count.
TEST(Ads, FailedLoadsRetryAfterDoublingGameTimeDelays) {
  struct Format {
    const char* name;
    AdFormat format;
    std::function<void(platform::AdEvents&)> fail;
    std::function<void(platform::AdEvents&)> loaded;
  };
  const Format formats[] = {
      {"interstitial", AdFormat::Interstitial, [](platform::AdEvents& e) { e.interstitialLoadFailed("u", 2); },
       [](platform::AdEvents& e) { e.interstitialLoaded("u"); }},
      {"rewarded", AdFormat::Rewarded, [](platform::AdEvents& e) { e.rewardedLoadFailed("u", 2); },
       [](platform::AdEvents& e) { e.rewardedLoaded("u"); }},
  };
  for (const Format& f : formats) {
    GameHarness h;
    h.Seconds(3.5);  // past the start-up loads
    h.Ads().loadsSucceed = false;
    auto delayOfNextFailure = [&]() {
      const int loads = h.Ads().Count("load", f.format);
      const double t0 = h.world.Clock().GameTime();
      f.fail(h.Ads().events);
      if (!h.RunUntil([&] { return h.Ads().Count("load", f.format) > loads; }, 20.0)) return -1.0;
      return h.world.Clock().GameTime() - t0;
    };
    for (double expected : {2.0, 4.0, 8.0}) {
      EXPECT_NEAR(delayOfNextFailure(), expected, 0.04) << f.name;
    }
    f.loaded(h.Ads().events);
    EXPECT_NEAR(delayOfNextFailure(), 2.0, 0.04) << f.name << ": a success resets the count";

    // The wait is game time: stopped while the game is stopped.
    const int loads = h.Ads().Count("load", f.format);
    f.fail(h.Ads().events);
    h.world.Clock().SetScale(0);
    h.Seconds(10);
    EXPECT_EQ(h.Ads().Count("load", f.format), loads) << f.name;
    h.world.Clock().SetScale(1);
    h.Seconds(4.1);
    EXPECT_EQ(h.Ads().Count("load", f.format), loads + 1) << f.name;
  }
}

TEST(Ads, RewardRoutingFollowsTheStartFeverFlag) {
  struct Case {
    const char* name;
    bool startFever;
    int scoreAfter;
  };
  for (const Case c : {Case{"keep-score reward", false, 42}, Case{"fever reward", true, 3}}) {
    HarnessOptions o;
    o.prefs = {{"keepscore", 42}, {"rvtotal", 2}};
    GameHarness h(o);
    WaitForAdsLoaded(h);
    GameManager& gm = h.Gm();
    gm.score = 3;
    gm.isStartFever = c.startFever;
    h.Scene().ads->ShowRewardedVideo();
    ASSERT_TRUE(h.RunUntil([&] { return !h.Ads().IsCovering(); }, 1.0)) << c.name;
    EXPECT_EQ(gm.score, c.scoreAfter) << c.name;
    EXPECT_TRUE(gm.isFever) << c.name << ": every reward starts the rewarded fever";
    EXPECT_FLOAT_EQ(h.Pc().Speed, 1.2f) << c.name;
    EXPECT_FALSE(gm.isStartFever) << c.name;
    EXPECT_EQ(h.world.Prefs().GetInt("rvtotal", 0), 3) << c.name;
    const auto reports = AnalyticsNamed(h, "Ads_RV");
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_EQ(reports[0]["params"]["RV_totalCount"], 3) << c.name;
    EXPECT_EQ(reports[0]["params"]["stage"], 1) << c.name;
    EXPECT_NEAR(h.Scene().interstitialShower->lastShown, h.world.Clock().RealTime(), 0.1)
        << c.name << ": a reward restarts the pacing clock";
  }
}

TEST(Ads, VideoClosedBeforeTheRewardChangesNothing) {
  GameHarness h;
  WaitForAdsLoaded(h);
  const float lastShown = h.Scene().interstitialShower->lastShown;
  const int loads = h.Ads().Count("load", AdFormat::Rewarded);
  h.Gm().isStartFever = true;
  h.Ads().events.rewardedHidden("u");
  h.Frames(2);
  EXPECT_EQ(h.Scene().ads->RV_totalCount, 0);
  EXPECT_FALSE(h.world.Prefs().HasKey("rvtotal")) << "nothing stored";
  EXPECT_TRUE(AnalyticsNamed(h, "Ads_RV").empty());
  EXPECT_TRUE(h.Gm().isStartFever) << "the flag waits for a reward";
  EXPECT_FALSE(h.Gm().isFever);
  EXPECT_FLOAT_EQ(h.Scene().interstitialShower->lastShown, lastShown);
  EXPECT_EQ(h.Ads().Count("load", AdFormat::Rewarded), loads + 1) << "reloaded at once";
}

TEST(Ads, InterstitialWorksTheSameWithoutTheLoadingCover) {
  for (bool cover : {true, false}) {
    GameHarness h;
    AdsManager& ads = *h.Scene().ads;
    if (!cover) ads.pannelLoading = nullptr;
    WaitForAdsLoaded(h);

    // A failed display reloads at once and takes the cover down.
    h.Ads().showsSucceed = false;
    const int loads = h.Ads().Count("load", AdFormat::Interstitial);
    ads.ShowInterstitial();
    h.Frames(3);
    EXPECT_EQ(h.Ads().Count("load", AdFormat::Interstitial), loads + 1) << "cover " << cover;
    if (cover) {
      EXPECT_FALSE(ads.pannelLoading->ActiveSelf());
    }
    EXPECT_EQ(ads.IS_totalCount, 0);

    h.Ads().showsSucceed = true;
    ASSERT_TRUE(h.RunUntil([&] { return h.Ads().IsInterstitialReady(""); }, 1.0));
    ads.ShowInterstitial();
    ASSERT_TRUE(h.RunUntil([&] { return !h.Ads().IsCovering(); }, 1.0));
    h.Frames(1);
    EXPECT_EQ(ads.IS_totalCount, 1) << "cover " << cover;
    if (cover) {
      EXPECT_FALSE(ads.pannelLoading->ActiveSelf());
    }
  }
}

}  // namespace
