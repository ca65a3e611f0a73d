// Real play on the game scene while the ad network or the access report's
// endpoint misbehaves: each fault gets one long run of holding and lifting
// through tries and stages, taking every rewarded offer, and the game must
// keep going with every reward paid at most once per ad on screen.
//
// The ads run on the desktop's simulated network (the program's own), set up
// to fail; the report goes through the real HTTP client to loopback servers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/curl/curl_http_client.h"
#include "platform/desktop/simulated_ad_network.h"
#include "services/reporting/accessor.h"
#include "support/fault_play.h"
#include "support/form_server.h"
#include "support/game_harness.h"
#include "support/slow_server.h"

namespace {

using platform::SimulatedAdSettings;
using testing_support::FaultPlay;
using testing_support::FaultPlayOptions;
using testing_support::FaultPlayStats;
using testing_support::GameHarness;
using testing_support::HarnessOptions;
using Timing = SimulatedAdSettings::RewardTiming;

// Stage 5 shows the fever offer at every try; a stored score above 50 000
// makes the first death offer to keep it.
HarnessOptions OfferingBoth() {
  HarnessOptions o;
  o.prefs = {{"stage", 5}, {"score", 60000}};
  return o;
}

std::string Describe(const FaultPlayStats& s) {
  return "starts " + std::to_string(s.starts) + ", deaths " + std::to_string(s.deaths) + ", clears " +
         std::to_string(s.clears) + ", late " + std::to_string(s.lateStageEvents) + ", offers " +
         std::to_string(s.offersTaken) + ", rewarded shown " + std::to_string(s.rewardedDisplayed) +
         ", rewards routed " + std::to_string(s.rewardsRouted) + ", interstitials " +
         std::to_string(s.interstitialsShown) + (s.stuck.empty() ? "" : ", stuck: " + s.stuck);
}

struct AdFault {
  const char* name;
  std::function<void(SimulatedAdSettings&)> configure;
  bool adsReachTheScreen;
  bool rewardsPaid;  // each rewarded ad on screen pays exactly once
  // Whether the first death's keep-score offer brings the score back: not
  // when ads do not pay; when they do, only if one is loaded by then.
  enum class Kept { Yes, No, DependsOnLoads } kept;
};

TEST(FaultRuns, AdFaultsLeavePlayGoingAndPayEachRewardAtMostOnce) {
  using Kept = AdFault::Kept;
  const AdFault faults[] = {
      {"no fault", [](SimulatedAdSettings&) {}, true, true, Kept::Yes},
      {"no fill", [](SimulatedAdSettings& s) { s.fillRate = 0; }, false, false, Kept::No},
      {"load failures in a row", [](SimulatedAdSettings& s) { s.loadPattern = "---+"; }, true, true,
       Kept::DependsOnLoads},
      {"display failure", [](SimulatedAdSettings& s) { s.displayFailureCode = 5601; }, false, false, Kept::No},
      {"reward after close", [](SimulatedAdSettings& s) { s.rewardTiming = Timing::AfterClose; }, true, true,
       Kept::Yes},
      {"reward never", [](SimulatedAdSettings& s) { s.rewardTiming = Timing::Never; }, true, false, Kept::No},
      {"close without reward", [](SimulatedAdSettings& s) { s.autoCloseSeconds = 2; }, true, false, Kept::No},
  };
  for (const AdFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    HarnessOptions o = OfferingBoth();
    o.installAds = [&fault](platform::World& world) -> platform::AdMediation& {
      SimulatedAdSettings settings = SimulatedAdSettings::Headless();
      fault.configure(settings);
      return world.AddService(std::make_unique<platform::SimulatedAdNetwork>(world, settings));
    };
    GameHarness h(o);
    FaultPlay play(h.world, h.Scene(), h.Trace());
    const FaultPlayStats s = play.Run(FaultPlayOptions{});

    EXPECT_TRUE(s.PlayContinued()) << Describe(s);
    EXPECT_GE(s.offersTaken, 2) << Describe(s);
    EXPECT_EQ(s.keepScoreTaken, 1) << Describe(s);
    if (fault.kept != Kept::DependsOnLoads) {
      EXPECT_EQ(s.scoreKeptAfterDeath, fault.kept == Kept::Yes) << Describe(s);
    }
    EXPECT_LE(s.mostRewardsPerAd, 1) << Describe(s);
    EXPECT_EQ(s.rewardsRouted, s.rewardEvents) << "every reward the SDK sent is routed once: " << Describe(s);
    if (fault.adsReachTheScreen) {
      EXPECT_GT(s.rewardedDisplayed, 0) << Describe(s);
      EXPECT_GT(s.interstitialsShown, 0) << Describe(s);
    } else {
      EXPECT_EQ(s.rewardedDisplayed + s.interstitialsShown, 0) << Describe(s);
    }
    EXPECT_EQ(s.rewardsRouted, fault.rewardsPaid ? s.rewardedDisplayed : 0) << Describe(s);
  }
}

// Game-time gaps between a failed rewarded load and the next load.
std::vector<double> RetryGaps(const GameHarness& h) {
  std::vector<double> gaps;
  double failedAt = -1;
  for (const auto& e : h.Events("ad")) {
    // The SDK's own events carry no format; a const json has no operator[]
    // for a missing key.
    if (e.value("format", "") != "rewarded") continue;
    if (e["op"] == "load_failed") failedAt = e["t"];
    if (e["op"] == "load" && failedAt >= 0) {
      gaps.push_back(e["t"].get<double>() - failedAt);
      failedAt = -1;
    }
  }
  return gaps;
}

TEST(FaultRuns, FailedLoadsDuringPlayWaitTwoToTheNGameSeconds) {
  struct Case {
    const char* pattern;
    std::vector<double> gaps;
  };
  // A fill resets the count: "---+" waits 2, 4, 8, then 2, 4, 8 again.
  for (const Case& c : {Case{"-", {2, 4, 8, 16, 32}}, Case{"---+", {2, 4, 8, 2, 4, 8}}}) {
    SCOPED_TRACE(c.pattern);
    HarnessOptions o = OfferingBoth();
    o.installAds = [&c](platform::World& world) -> platform::AdMediation& {
      SimulatedAdSettings settings = SimulatedAdSettings::Headless();
      settings.loadPattern = c.pattern;
      return world.AddService(std::make_unique<platform::SimulatedAdNetwork>(world, settings));
    };
    GameHarness h(o);
    FaultPlay play(h.world, h.Scene(), h.Trace());
    FaultPlayOptions options;
    options.seconds = 70;
    const FaultPlayStats s = play.Run(options);
    EXPECT_TRUE(s.PlayContinued()) << Describe(s);
    const std::vector<double> gaps = RetryGaps(h);
    ASSERT_GE(gaps.size(), c.gaps.size());
    for (size_t i = 0; i < c.gaps.size(); ++i) {
      // Both ends are game times; a reload runs in the frame its wait ends
      // in, so up to one frame late.
      EXPECT_NEAR(gaps[i], c.gaps[i], 0.05) << "retry " << i;
    }
  }
}

// The report through the real HTTP client, its frames never waiting on the
// network (as in a window), against loopback endpoints that fail.
struct ReportFault {
  const char* name;
  // Starts the endpoint and returns its URL; the holder keeps it alive.
  std::function<std::string(std::shared_ptr<void>&)> endpoint;
  bool succeeds;
  int errorStatus;  // in the "[TALLYBEAT] ERROR: " line when it fails
};

TEST(FaultRuns, AccessReportFaultsNeverHoldUpPlay) {
  const ReportFault faults[] = {
      {"refused", [](std::shared_ptr<void>&) { return testsupport::RefusingUrl(); }, false, 0},
      {"HTTP 500",
       [](std::shared_ptr<void>& keep) {
         auto server = std::make_shared<testsupport::FormServer>();
         server->AlwaysAnswer(500);
         keep = server;
         return server->Url();
       },
       false, 500},
      {"timeout",
       [](std::shared_ptr<void>& keep) {
         auto server = std::make_shared<testsupport::SlowServer>(200, -1);
         keep = server;
         return server->Url();
       },
       false, 0},
      {"slow answer",
       [](std::shared_ptr<void>& keep) {
         auto server = std::make_shared<testsupport::SlowServer>(200, 600);
         keep = server;
         return server->Url();
       },
       true, 0},
  };
  for (const ReportFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    std::shared_ptr<void> server;
    Quillon::Accessor::endpointSetting = fault.endpoint(server);
    platform::CurlHttpClient* http = nullptr;
    HarnessOptions o = OfferingBoth();
    o.installHttp = [&http](platform::World& world) -> platform::HttpClient& {
      http = &world.AddService(std::make_unique<platform::CurlHttpClient>(
          world, /*headless=*/false, platform::HttpSettings{300, 1000}));
      return *http;
    };
    GameHarness h(o);
    FaultPlay play(h.world, h.Scene(), h.Trace());
    FaultPlayOptions options;
    options.seconds = 40;
    const FaultPlayStats first = play.Run(options);
    // Then at the pace of a window until the report has its outcome.
    options.seconds = 4;
    options.paceRealTime = true;
    const FaultPlayStats paced = play.Run(options);
    Quillon::Accessor::endpointSetting.clear();

    EXPECT_TRUE(first.PlayContinued()) << Describe(first);
    EXPECT_TRUE(paced.stuck.empty()) << Describe(paced);
    EXPECT_EQ(http->Outstanding(), 0u) << "every post has been answered";
    std::vector<std::string> lines;
    for (const auto& e : h.Events("log")) {
      const std::string text = e["text"];
      if (text.rfind("[TALLYBEAT] ", 0) == 0 && text != "[TALLYBEAT] INIT") lines.push_back(text);
    }
    const auto posts = h.Events("http");
    int sent = 0;
    for (const auto& e : posts) sent += e["op"] == "post";
    if (fault.succeeds) {
      EXPECT_EQ(lines, std::vector<std::string>{"[TALLYBEAT] SUCCESSFUL: 200"});
      EXPECT_EQ(sent, 1);
      EXPECT_TRUE(h.world.Prefs().HasKey("PREF_LAST_ACCESS_DATE"));
    } else {
      // A desktop repeats once; the second failure is not logged.
      EXPECT_EQ(lines, std::vector<std::string>{"[TALLYBEAT] ERROR: " + std::to_string(fault.errorStatus)});
      EXPECT_EQ(sent, 2);
      EXPECT_FALSE(h.world.Prefs().HasKey("PREF_LAST_ACCESS_DATE"));
    }
  }
}

}  // namespace
