/*
 * Checks the ad layer in a headless world through two networks driven by the same calls and
 * events: a scripted one whose answers each test queues, and a simulated one that works with
 * delays, fill rates and a card that can be closed. A fixture builds the world, adds the network
 * as a service and subscribes handlers that append event names to a list, so tests can compare
 * whole sequences. Requests are answered in the service phase of a later frame, so frames must be
 * run between asking and checking. A full-screen ad must be loaded before each show, and while it
 * is open it covers the game and pauses the sound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ad_mediation_base.h"
#include "platform/desktop/simulated_ad_network.h"
#include "platform/null_audio.h"
#include "platform/scripted_ad_mediation.h"
#include "platform/world.h"

namespace platform {
namespace {

// Shaped like the real build settings, and distinctive enough to search for.
const std::string kKey = "SDKKEY_" + std::string(79, 'Z');
// The three units differ only in their last digit, so a mix-up between formats shows in the
// recorded calls, and each can be searched for as a whole in the output.
const std::string kInterstitial = "a1b2c3d4e5f60001";
const std::string kRewarded = "a1b2c3d4e5f60002";
const std::string kBanner = "a1b2c3d4e5f60003";

using Scripted = ScriptedAdMediation;

// A headless world with a recording trace, a log capture, silent audio and
// every ad handler subscribed, each writing "<format>.<event>" into `seen`.
template <class Sdk>
struct AdFixture {
  // The two sinks are declared before the world and are therefore destroyed after it, as the world
  // is only given their addresses.
  RecordingTrace trace;
  CapturedLog log;
  World world;
  // Both pointers refer to services handed over to the world, so they are valid only as long as it
  // lives.
  NullAudio* audio = nullptr;
  Sdk* sdk = nullptr;
  // Event names in the order of delivery. Tests clear the list by hand to look at one stretch of
  // frames.
  std::vector<std::string> seen;
  // Codes of failed loads and failed shows of both formats together, in order of arrival. Clearing
  // `seen` does not clear these.
  std::vector<int> errorCodes;

  // The arguments are passed on to the network's constructor after the world: the simulated
  // network takes its settings this way, the scripted one takes nothing more.
  template <class... Args>
  explicit AdFixture(Args&&... args) {
    // The sinks go in before the services, so that what these write while being set up is captured
    // as well.
    world.GetTrace().AddSink(&trace);
    world.GetLog().AddSink(&log);
    // Audio is here only to be asked whether an ad has paused it, so the loader refuses every
    // clip.
    audio = &world.AddService(std::make_unique<NullAudio>(
        world, [](const std::string&, std::string& error) -> std::shared_ptr<AudioClip> {
          error = "no files in these tests";
          return nullptr;
        }));
    sdk = &world.AddService(std::make_unique<Sdk>(world, std::forward<Args>(args)...));
    AdEvents& on = sdk->events;
    // Builds a handler that notes a fixed name and ignores the unit. It keeps just the pointer to
    // the name, which is enough because each caller below passes a string literal.
    auto note = [this](const char* what) { return [this, what](const std::string&) { seen.push_back(what); }; };
    // Same as above for failures, with the code kept at the side, so that the codes line up with
    // the failure names in `seen`.
    auto noteCode = [this](const char* what) {
      return [this, what](const std::string&, int code) {
        seen.push_back(what);
        errorCodes.push_back(code);
      };
    };
    on.sdkInitialized = [this] { seen.push_back("sdk.initialized"); };
    on.interstitialLoaded = note("interstitial.loaded");
    on.interstitialLoadFailed = noteCode("interstitial.load_failed");
    on.interstitialDisplayFailed = noteCode("interstitial.display_failed");
    on.interstitialHidden = note("interstitial.hidden");
    on.rewardedLoaded = note("rewarded.loaded");
    on.rewardedLoadFailed = noteCode("rewarded.load_failed");
    on.rewardedDisplayFailed = noteCode("rewarded.display_failed");
    on.rewardedDisplayed = note("rewarded.displayed");
    on.rewardedClicked = note("rewarded.clicked");
    on.rewardedHidden = note("rewarded.hidden");
    on.rewardReceived = [this](const std::string&, const AdReward&) { seen.push_back("rewarded.reward"); };
  }
  // The destructor's body runs before the members are destroyed, so the world still exists when
  // the sinks are taken out.
  ~AdFixture() {
    world.GetLog().RemoveSink(&log);
    world.GetTrace().RemoveSink(&trace);
  }

  // Set-up as the game does it, run until the SDK has reported itself initialised.
  void StartSdk() {
    // The key has to be set before Initialize, because the simulated network stays off without
    // one.
    sdk->SetSdkKey(kKey);
    sdk->SetUserId("user-42");
    sdk->Initialize();
    // At most 600 frames of 1/60 s, or ten seconds, so a network that never starts ends in a
    // failed assertion and not in an endless loop.
    for (int i = 0; i < 600 && !sdk->IsInitialized(); ++i) world.RunFrame(1.0 / 60);
    ASSERT_TRUE(sdk->IsInitialized());
    // Drops "sdk.initialized", so that tests starting this way see only the events of their own
    // requests.
    seen.clear();
  }

  // Every "ad" trace event as "<format>.<op>" ("sdk.<op>" when it has no format).
  std::vector<std::string> AdTrace() const {
    std::vector<std::string> out;
    for (const auto& e : trace.OfKind("ad"))
      out.push_back((e.contains("format") ? e["format"].get<std::string>() : "sdk") + "." + e["op"].get<std::string>());
    return out;
  }

  // Frames until `what` is seen; -1 when it was not within `maxFrames`.
  int FramesUntil(const std::string& what, int maxFrames) {
    // A frame is run before each look, so the count starts at 1. Names already in the list match
    // too: an event noted before the call would give 1, so `what` must not have been seen yet.
    for (int i = 1; i <= maxFrames; ++i) {
      world.RunFrame(1.0 / 60);
      for (const auto& s : seen)
        if (s == what) return i;
    }
    return -1;
  }

  // Asks for this one reason only, so sound paused for something else does not count.
  bool Paused() const { return audio->IsPausedFor(AudioPauseReason::FullScreenAd); }
};

using ScriptedFixture = AdFixture<Scripted>;
using SimulatedFixture = AdFixture<SimulatedAdNetwork>;

// ---------------------------------------------------------------------------------
// Shared base: delivery and trace
// ---------------------------------------------------------------------------------

TEST(AdMediation, EventsArriveAtTheNextServicePhaseNeverInsideTheCall) {
  // Initialize is called directly here and not through StartSdk, which would run past the moment
  // between the call and its event.
  ScriptedFixture fx;
  fx.sdk->Initialize();
  EXPECT_TRUE(fx.seen.empty());
  EXPECT_FALSE(fx.sdk->IsInitialized());
  fx.world.RunFrame(1.0 / 60);
  EXPECT_EQ(fx.seen, std::vector<std::string>{"sdk.initialized"});

  // A failed load retried from its own handler is answered one phase later,
  // not in the same delivery loop.
  fx.seen.clear();
  // The queue holds a single failing answer, so the retry made from the handler finds it empty and
  // fills.
  fx.sdk->QueueLoad(AdFormat::Interstitial, {Scripted::LoadResult::Fail, 7});
  // This takes the place of the fixture's handler, so it has to note the name and the code itself
  // before it asks again.
  fx.sdk->events.interstitialLoadFailed = [&](const std::string& unit, int code) {
    fx.seen.push_back("interstitial.load_failed");
    fx.errorCodes.push_back(code);
    fx.sdk->LoadInterstitial(unit);
  };
  fx.sdk->LoadInterstitial(kInterstitial);
  EXPECT_TRUE(fx.seen.empty());
  EXPECT_FALSE(fx.sdk->IsInterstitialReady(kInterstitial));
  fx.world.RunFrame(1.0 / 60);
  EXPECT_EQ(fx.seen, std::vector<std::string>{"interstitial.load_failed"});
  EXPECT_EQ(fx.errorCodes, std::vector<int>{7});
  EXPECT_FALSE(fx.sdk->IsInterstitialReady(kInterstitial));
  // The retry is answered in this second frame. If it were answered within the same delivery loop,
  // a unit that kept failing would hold up one frame without end.
  fx.world.RunFrame(1.0 / 60);
  EXPECT_EQ(fx.seen, (std::vector<std::string>{"interstitial.load_failed", "interstitial.loaded"}));
  EXPECT_TRUE(fx.sdk->IsInterstitialReady(kInterstitial));

  // The trace shows each answer one frame after its request.
  const auto ads = fx.trace.OfKind("ad");
  // The six are init, initialized, load, load_failed, load and loaded, so the first request for an
  // ad is at index 2.
  ASSERT_EQ(ads.size(), 6u);
  EXPECT_EQ(ads[2]["op"], "load");
  EXPECT_EQ(ads[3]["op"], "load_failed");
  EXPECT_EQ(ads[3]["f"].get<int64_t>(), ads[2]["f"].get<int64_t>() + 1);
  EXPECT_EQ(ads[4]["op"], "load");
  EXPECT_EQ(ads[5]["op"], "loaded");
  EXPECT_EQ(ads[5]["f"].get<int64_t>(), ads[4]["f"].get<int64_t>() + 1);
}

TEST(AdMediation, TracesEveryRequestAndEventWithFormatAndOpOnly) {
  ScriptedFixture fx;
  fx.sdk->SetSdkKey(kKey);
  fx.sdk->SetUserId("user-42");
  fx.sdk->Initialize();
  fx.world.RunFrame(1.0 / 60);
  fx.sdk->SetHasUserConsent(true);
  fx.sdk->CreateBanner(kBanner);
  fx.sdk->ShowBanner(kBanner);
  fx.sdk->HideBanner(kBanner);
  fx.sdk->LoadInterstitial(kInterstitial);
  fx.sdk->LoadRewarded(kRewarded);
  fx.world.RunFrame(1.0 / 60);
  // Unscripted shows open and close within one service phase, so a single frame finishes each ad
  // and the rewarded one does not find the interstitial still open.
  fx.sdk->ShowInterstitial(kInterstitial);
  fx.world.RunFrame(1.0 / 60);
  fx.sdk->ShowRewarded(kRewarded);
  fx.world.RunFrame(1.0 / 60);
  fx.sdk->ShowRewarded(kRewarded);  // used up: fails to display
  fx.world.RunFrame(1.0 / 60);

  EXPECT_EQ(fx.AdTrace(), (std::vector<std::string>{
                              "sdk.init", "sdk.initialized", "banner.create", "banner.show", "banner.hide",
                              "interstitial.load", "rewarded.load", "interstitial.loaded", "rewarded.loaded",
                              "interstitial.show", "interstitial.displayed", "interstitial.hidden", "rewarded.show",
                              "rewarded.displayed", "rewarded.reward", "rewarded.hidden", "rewarded.show",
                              "rewarded.display_failed"}));
  for (const auto& e : fx.trace.OfKind("ad")) {
    // The names are compared as an ordered list, so a changed order fails as well as an additional
    // field, such as one holding the unit.
    std::vector<std::string> keys;
    for (auto it = e.begin(); it != e.end(); ++it) keys.push_back(it.key());
    const bool sdkWide = e["op"] == "init" || e["op"] == "initialized";
    const std::vector<std::string> expected =
        sdkWide ? std::vector<std::string>{"f", "t", "rt", "ev", "op"}
                : std::vector<std::string>{"f", "t", "rt", "ev", "format", "op"};
    EXPECT_EQ(keys, expected) << e.dump();
  }
  // The search runs over every line of the trace and not only the ad events, since a key or unit
  // could also turn up in another kind of event.
  for (const std::string& line : fx.trace.Lines()) {
    for (const std::string& secret : {kKey, kInterstitial, kRewarded, kBanner, std::string("user-42")})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

TEST(AdMediation, BannerIsShownOnlyOnceCreatedAndHidesOnRequest) {
  ScriptedFixture fx;
  // Showing a banner that does not exist is dropped, not remembered: after CreateBanner it is
  // still hidden until ShowBanner is called again.
  fx.sdk->ShowBanner(kBanner);
  EXPECT_FALSE(fx.sdk->Banner(kBanner).visible);
  EXPECT_FALSE(fx.sdk->IsBannerVisible());
  fx.sdk->CreateBanner(kBanner);
  EXPECT_TRUE(fx.sdk->Banner(kBanner).created);
  EXPECT_FALSE(fx.sdk->Banner(kBanner).visible);
  fx.sdk->ShowBanner(kBanner);
  EXPECT_TRUE(fx.sdk->IsBannerVisible());
  fx.sdk->HideBanner(kBanner);
  EXPECT_FALSE(fx.sdk->IsBannerVisible());
  // Hiding only takes the banner out of view and does not undo its creation.
  EXPECT_TRUE(fx.sdk->Banner(kBanner).created);
}

// ---------------------------------------------------------------------------------
// Scripted fake
// ---------------------------------------------------------------------------------

TEST(ScriptedAdMediation, RecordsEveryCallWithItsArgument) {
  ScriptedFixture fx;
  fx.sdk->SetSdkKey(kKey);
  fx.sdk->SetUserId("user-42");
  fx.sdk->Initialize();
  fx.sdk->SetHasUserConsent(true);
  fx.sdk->CreateBanner(kBanner);
  fx.sdk->LoadRewarded(kRewarded);
  // A query, not a request: it must be missing from the recorded list, which holds the seven other
  // calls.
  fx.sdk->IsRewardedReady(kRewarded);
  // No interstitial was loaded and no frame is run, yet the call is recorded: recording does not
  // depend on whether the show can succeed.
  fx.sdk->ShowInterstitial(kInterstitial);
  using Call = Scripted::Call;
  EXPECT_EQ(fx.sdk->Calls(), (std::vector<Call>{{"SetSdkKey", kKey},
                                                 {"SetUserId", "user-42"},
                                                 {"Initialize", ""},
                                                 {"SetHasUserConsent", "true"},
                                                 {"CreateBanner", kBanner},
                                                 {"LoadRewarded", kRewarded},
                                                 {"ShowInterstitial", kInterstitial}}));
  EXPECT_EQ(fx.sdk->ArgumentsOf("LoadRewarded"), std::vector<std::string>{kRewarded});
  EXPECT_TRUE(fx.sdk->HasUserConsent());
}

TEST(ScriptedAdMediation, NeverInitialisesWhenTold) {
  ScriptedFixture fx;
  fx.sdk->SetInitializes(false);
  fx.sdk->Initialize();
  fx.world.RunFrames(120);
  EXPECT_FALSE(fx.sdk->IsInitialized());
  EXPECT_TRUE(fx.seen.empty());
  // The request itself is still traced; only the answer stays away.
  EXPECT_EQ(fx.AdTrace(), std::vector<std::string>{"sdk.init"});
}

TEST(ScriptedAdMediation, LoadsFollowTheQueueAndHeldLoadsWaitForTheTest) {
  ScriptedFixture fx;
  using R = Scripted::LoadResult;
  // Each format has its own queue, and each load takes one entry: the first rewarded load fails
  // with 7, the next two are held, and the interstitial load takes the entry of its own format.
  fx.sdk->QueueLoad(AdFormat::Rewarded, {R::Fail, 7});
  fx.sdk->QueueLoad(AdFormat::Rewarded, {R::Hold});
  fx.sdk->QueueLoad(AdFormat::Rewarded, {R::Hold});
  fx.sdk->QueueLoad(AdFormat::Interstitial, {R::Hold});

  fx.sdk->LoadRewarded(kRewarded);
  fx.sdk->LoadRewarded(kRewarded);
  fx.sdk->LoadRewarded(kRewarded);
  fx.sdk->LoadRewarded(kRewarded);  // script used up: fills
  fx.sdk->LoadInterstitial(kInterstitial);
  fx.world.RunFrames(30);
  // Held loads do not block later ones: the fourth rewarded load fills while the second and third
  // are still waiting.
  EXPECT_EQ(fx.seen, (std::vector<std::string>{"rewarded.load_failed", "rewarded.loaded"}));
  EXPECT_EQ(fx.errorCodes, std::vector<int>{7});
  EXPECT_EQ(fx.sdk->HeldLoads(AdFormat::Rewarded), 2u);
  EXPECT_EQ(fx.sdk->HeldLoads(AdFormat::Interstitial), 1u);
  EXPECT_FALSE(fx.sdk->IsInterstitialReady(kInterstitial));

  fx.seen.clear();
  fx.errorCodes.clear();
  // Settles just one of the two held rewarded loads, here as a failure with code 9. The answer
  // still goes through the next service phase, so nothing has been seen yet below.
  EXPECT_TRUE(fx.sdk->ResolveLoad(AdFormat::Rewarded, false, 9));
  EXPECT_TRUE(fx.sdk->ResolveLoad(AdFormat::Interstitial, true));
  EXPECT_TRUE(fx.seen.empty());
  fx.world.RunFrame(1.0 / 60);
  EXPECT_EQ(fx.seen, (std::vector<std::string>{"rewarded.load_failed", "interstitial.loaded"}));
  EXPECT_EQ(fx.errorCodes, std::vector<int>{9});
  EXPECT_TRUE(fx.sdk->IsInterstitialReady(kInterstitial));
  EXPECT_EQ(fx.sdk->HeldLoads(AdFormat::Rewarded), 1u);
  // The only held interstitial load was settled above, so there is nothing left to resolve and the
  // call returns false.
  EXPECT_FALSE(fx.sdk->ResolveLoad(AdFormat::Interstitial, true));
}

TEST(ScriptedAdMediation, RewardComesBeforeCloseAfterItOrNever) {
  using T = Scripted::RewardTiming;
  struct Case {
    T timing;
    bool closesItself;
    std::vector<std::string> whileOpen;  // after the show's service phase
    std::vector<std::string> afterClose;  // after Close's service phase
  };
  // An ad that closes itself plays its whole sequence in one phase and leaves nothing for Close to
  // do. One that stays open gives "hidden" only after Close, and a reward timed after closing
  // follows behind it.
  const Case cases[] = {
      {T::BeforeClose, true, {"rewarded.displayed", "rewarded.reward", "rewarded.hidden"}, {}},
      {T::AfterClose, true, {"rewarded.displayed", "rewarded.hidden", "rewarded.reward"}, {}},
      {T::Never, true, {"rewarded.displayed", "rewarded.hidden"}, {}},
      {T::BeforeClose, false, {"rewarded.displayed", "rewarded.reward"}, {"rewarded.hidden"}},
      {T::AfterClose, false, {"rewarded.displayed"}, {"rewarded.hidden", "rewarded.reward"}},
      {T::Never, false, {"rewarded.displayed"}, {"rewarded.hidden"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "timing " << static_cast<int>(c.timing) << " closesItself " << c.closesItself);
    ScriptedFixture fx;
    fx.sdk->LoadRewarded(kRewarded);
    fx.world.RunFrame(1.0 / 60);
    ASSERT_TRUE(fx.sdk->IsRewardedReady(kRewarded));
    fx.seen.clear();
    Scripted::ShowOutcome outcome;
    outcome.reward = c.timing;
    outcome.closesItself = c.closesItself;
    // Queued before the show, which takes the next outcome scripted for its format.
    fx.sdk->QueueShow(AdFormat::Rewarded, outcome);

    fx.sdk->ShowRewarded(kRewarded);
    EXPECT_TRUE(fx.seen.empty());
    // The request itself uses up the ad, before the frame in which it is displayed.
    EXPECT_FALSE(fx.sdk->IsRewardedReady(kRewarded));
    fx.world.RunFrame(1.0 / 60);
    EXPECT_EQ(fx.seen, c.whileOpen);
    // An ad that closes itself has come and gone within that one frame, so neither its cover nor
    // its pause is left to be seen.
    EXPECT_EQ(fx.sdk->IsCovering(), !c.closesItself);
    EXPECT_EQ(fx.Paused(), !c.closesItself);

    fx.seen.clear();
    // Close returns true only if an ad was open to be closed.
    EXPECT_EQ(fx.sdk->Close(), !c.closesItself);
    fx.world.RunFrames(5);
    EXPECT_EQ(fx.seen, c.afterClose);
    EXPECT_FALSE(fx.sdk->IsCovering());
    EXPECT_FALSE(fx.Paused());
  }
}

TEST(ScriptedAdMediation, ShowsThatCannotDisplayFailWithTheirCode) {
  ScriptedFixture fx;
  // Not loaded at all.
  fx.sdk->ShowInterstitial(kInterstitial);
  fx.world.RunFrame(1.0 / 60);
  EXPECT_EQ(fx.seen, std::vector<std::string>{"interstitial.display_failed"});
  EXPECT_EQ(fx.errorCodes, std::vector<int>{ad_error::kNotReady});

  // Loaded, but scripted to fail: the loaded ad is used up all the same.
  fx.seen.clear();
  fx.errorCodes.clear();
  fx.sdk->LoadInterstitial(kInterstitial);
  fx.world.RunFrame(1.0 / 60);
  Scripted::ShowOutcome failing;
  failing.displays = false;
  failing.errorCode = 5;
  fx.sdk->QueueShow(AdFormat::Interstitial, failing);
  fx.sdk->ShowInterstitial(kInterstitial);
  fx.world.RunFrame(1.0 / 60);
  EXPECT_EQ(fx.seen, (std::vector<std::string>{"interstitial.loaded", "interstitial.display_failed"}));
  EXPECT_EQ(fx.errorCodes, std::vector<int>{5});
  EXPECT_FALSE(fx.sdk->IsInterstitialReady(kInterstitial));
  EXPECT_FALSE(fx.sdk->IsCovering());

  // A second full-screen ad while one is open fails and leaves the first one's cover.
  fx.seen.clear();
  fx.errorCodes.clear();
  fx.sdk->LoadInterstitial(kInterstitial);
  fx.sdk->LoadRewarded(kRewarded);
  fx.world.RunFrame(1.0 / 60);
  Scripted::ShowOutcome open;
  open.closesItself = false;
  fx.sdk->QueueShow(AdFormat::Rewarded, open);
  fx.sdk->ShowRewarded(kRewarded);
  fx.world.RunFrame(1.0 / 60);
  fx.sdk->ShowInterstitial(kInterstitial);
  fx.world.RunFrame(1.0 / 60);
  fx.sdk->ShowInterstitial(kInterstitial);  // used up by the failed show
  fx.world.RunFrame(1.0 / 60);
  // The interstitial was loaded, so the first show is refused only because the rewarded ad is
  // open. That refusal still uses it up, and the second show therefore reports not ready, although
  // the other ad is still open.
  EXPECT_EQ(fx.errorCodes, (std::vector<int>{ad_error::kAlreadyShowing, ad_error::kNotReady}));
  EXPECT_TRUE(fx.sdk->IsCovering());
  EXPECT_TRUE(fx.Paused());
  // Both are called before the next frame, which then delivers them in the order they were made:
  // clicked, then hidden.
  EXPECT_TRUE(fx.sdk->Click());
  EXPECT_TRUE(fx.sdk->Close());
  fx.world.RunFrame(1.0 / 60);
  EXPECT_EQ(fx.seen.back(), "rewarded.hidden");
  EXPECT_EQ(fx.seen[fx.seen.size() - 2], "rewarded.clicked");
  EXPECT_FALSE(fx.sdk->IsCovering());
}

// ---------------------------------------------------------------------------------
// Simulated network
// ---------------------------------------------------------------------------------

SimulatedAdSettings Quick() {
  // Takes out the start-up delay and keeps the other headless values. Tests below rely on those: a
  // load finished within one second, a watch of 5 seconds and a card that closes itself after 6.
  SimulatedAdSettings s = SimulatedAdSettings::Headless();
  s.initSeconds = 0;
  return s;
}

TEST(SimulatedAdNetwork, InitialisesAfterItsDelayAndOnlyWithAKey) {
  {
    SimulatedAdSettings s;
    s.initSeconds = 0.5;
    SimulatedFixture fx(s);
    fx.sdk->SetSdkKey(kKey);
    fx.sdk->Initialize();
    // Half a second at 60 frames per second is 30 frames, counted from Initialize.
    EXPECT_EQ(fx.FramesUntil("sdk.initialized", 120), 30);
  }
  {
    SimulatedFixture fx(Quick());
    fx.sdk->Initialize();
    // Without a key the load is still answered, with a failure, so a caller waiting for a result
    // is not left hanging.
    fx.sdk->LoadInterstitial(kInterstitial);
    fx.world.RunFrames(300);
    EXPECT_FALSE(fx.sdk->IsInitialized());
    EXPECT_EQ(fx.seen, std::vector<std::string>{"interstitial.load_failed"});
    EXPECT_EQ(fx.errorCodes, std::vector<int>{ad_error::kNotInitialized});
    // One line exactly, even after 300 frames: the message is not repeated.
    EXPECT_EQ(fx.log.lines, std::vector<std::string>{"Ad network: no SDK key set; ads stay off"});
  }
}

TEST(SimulatedAdNetwork, LoadsCompleteAfterTheRealTimeDelay) {
  // Each frame count is the delay times 60, so 0.25 s makes 15 frames.
  const std::pair<double, int> cases[] = {{0.5, 30}, {0.25, 15}, {2.0, 120}};
  for (const auto& [seconds, frames] : cases) {
    SCOPED_TRACE(seconds);
    SimulatedAdSettings s = Quick();
    s.loadSeconds = seconds;
    SimulatedFixture fx(s);
    fx.StartSdk();
    // Game time stopped (something else covers the game): the delay is real time.
    fx.world.Clock().SetScale(0);
    fx.sdk->LoadRewarded(kRewarded);
    EXPECT_EQ(fx.sdk->LoadsInFlight(), 1u);
    // Runs one frame less than the delay, 14 for 0.25 s, checking after each one, so that an
    // answer that comes early fails as well as one that comes late.
    for (int i = 1; i < frames; ++i) {
      fx.world.RunFrame(1.0 / 60);
      ASSERT_FALSE(fx.sdk->IsRewardedReady(kRewarded)) << "frame " << i;
    }
    fx.world.RunFrame(1.0 / 60);
    EXPECT_TRUE(fx.sdk->IsRewardedReady(kRewarded));
    EXPECT_EQ(fx.seen, std::vector<std::string>{"rewarded.loaded"});
    EXPECT_EQ(fx.sdk->LoadsInFlight(), 0u);
  }
}

TEST(SimulatedAdNetwork, LoadFailuresFollowThePatternOrTheFillRate) {
  // A pattern counts each format's loads on its own.
  {
    SimulatedAdSettings s = Quick();
    // A minus fails and a plus fills, and the pattern starts over when used up: six interstitial
    // loads give - - + - - +.
    s.loadPattern = "--+";
    s.failureCode = 3;
    SimulatedFixture fx(s);
    fx.StartSdk();
    for (int i = 0; i < 6; ++i) {
      fx.sdk->LoadInterstitial(kInterstitial);
      // Two rewarded loads are mixed in, and both must fail. With one count for both formats, the
      // second interstitial load would be the third overall and would wrongly fill.
      if (i < 2) fx.sdk->LoadRewarded(kRewarded);
      fx.world.RunSeconds(1);
    }
    EXPECT_EQ(fx.seen, (std::vector<std::string>{"interstitial.load_failed", "rewarded.load_failed",
                                                 "interstitial.load_failed", "rewarded.load_failed",
                                                 "interstitial.loaded", "interstitial.load_failed",
                                                 "interstitial.load_failed", "interstitial.loaded"}));
    // Four of the six interstitial loads and both rewarded ones fail, each with code 3.
    EXPECT_EQ(fx.errorCodes, std::vector<int>(6, 3));
  }
  // A fill rate draws from the network's own generator: the same seed gives
  // the same answers, and the world's generator is not touched.
  auto fills = [](double rate, uint64_t seed) {
    SimulatedAdSettings s = Quick();
    s.fillRate = rate;
    s.seed = seed;
    // Without a delay each answer is due in the very next frame, which the loop below counts on.
    s.loadSeconds = 0;
    SimulatedFixture fx(s);
    fx.StartSdk();
    std::string answers;
    for (int i = 0; i < 200; ++i) {
      fx.seen.clear();
      fx.sdk->LoadInterstitial(kInterstitial);
      fx.world.RunFrame(1.0 / 60);
      // at(0) throws if that frame brought no answer, so a late one fails the test here.
      answers += fx.seen.at(0) == "interstitial.loaded" ? '+' : '-';
    }
    // The world's generator must still give the first number of seed 1. A single draw by the
    // network would have moved it on.
    EXPECT_EQ(fx.world.Rng().NextU32(), Random(1).NextU32());
    return answers;
  };
  EXPECT_EQ(fills(0, 1), std::string(200, '-'));
  EXPECT_EQ(fills(1, 1), std::string(200, '+'));
  const std::string half = fills(0.5, 11);
  EXPECT_EQ(half, fills(0.5, 11));
  EXPECT_NE(half, fills(0.5, 12));
  const auto filled = std::count(half.begin(), half.end(), '+');
  // About 100 of 200 loads should fill at a rate of 0.5. The limits leave just under 30 either
  // way, some four standard deviations of about 7, and with a fixed seed the count does not change
  // from run to run.
  EXPECT_GT(filled, 70);
  EXPECT_LT(filled, 130);
}

// Loads the unit, waits for it and shows it; returns once the card is up.
void ShowLoaded(SimulatedFixture& fx, AdFormat format) {
  const std::string& unit = format == AdFormat::Rewarded ? kRewarded : kInterstitial;
  if (format == AdFormat::Rewarded) {
    fx.sdk->LoadRewarded(unit);
  } else {
    fx.sdk->LoadInterstitial(unit);
  }
  // This second has to outlast the load delay of the settings in use, or the show below would find
  // no ad.
  fx.world.RunSeconds(1);
  // Drops the load event, so that the list begins with what the show brings. The error codes are
  // not cleared.
  fx.seen.clear();
  if (format == AdFormat::Rewarded) {
    fx.sdk->ShowRewarded(unit);
  } else {
    fx.sdk->ShowInterstitial(unit);
  }
  // The show is only a request so far. Cover and card appear in the service phase of the frame run
  // at the end.
  EXPECT_FALSE(fx.sdk->IsCovering());
  EXPECT_FALSE(fx.sdk->Card().visible);
  fx.world.RunFrame(1.0 / 60);
}

TEST(SimulatedAdNetwork, RewardedAdCoversPausesSoundRewardsOnceAndClosesItself) {
  SimulatedFixture fx(Quick());  // watch 5 s, closes itself after 6 s
  fx.StartSdk();
  ShowLoaded(fx, AdFormat::Rewarded);
  EXPECT_EQ(fx.seen, std::vector<std::string>{"rewarded.displayed"});
  EXPECT_TRUE(fx.sdk->IsCovering());
  EXPECT_TRUE(fx.Paused());
  AdCardState card = fx.sdk->Card();
  EXPECT_TRUE(card.visible);
  EXPECT_EQ(card.format, AdFormat::Rewarded);
  EXPECT_EQ(card.title, "Ad");
  EXPECT_NEAR(card.secondsLeft, 5.0, 1e-6);
  // A rewarded ad may be closed from the first moment; doing so before the countdown ends costs
  // the reward. An interstitial, by contrast, holds its close button back.
  EXPECT_TRUE(card.closeAvailable);
  EXPECT_FALSE(card.rewardEarned);

  // 120 frames are 2 of the 5 seconds, which leaves 3, or the 180 frames counted next.
  fx.world.RunFrames(120);
  EXPECT_NEAR(fx.sdk->Card().secondsLeft, 3.0, 1e-6);
  EXPECT_EQ(fx.FramesUntil("rewarded.reward", 400), 180);  // 5 s after it appeared
  EXPECT_TRUE(fx.sdk->Card().rewardEarned);
  EXPECT_EQ(fx.sdk->Card().secondsLeft, 0.0);
  EXPECT_TRUE(fx.sdk->IsCovering());

  // The card stays up for one more second after the reward, 60 frames, before it closes itself.
  EXPECT_EQ(fx.FramesUntil("rewarded.hidden", 400), 60);  // 6 s after it appeared
  EXPECT_FALSE(fx.sdk->IsCovering());
  EXPECT_FALSE(fx.Paused());
  EXPECT_FALSE(fx.sdk->Card().visible);
  // Ten further seconds would bring out a second reward or a second "hidden".
  fx.world.RunSeconds(10);
  EXPECT_EQ(fx.seen, (std::vector<std::string>{"rewarded.displayed", "rewarded.reward", "rewarded.hidden"}));
}

TEST(SimulatedAdNetwork, ClosingARewardedAdBeforeItsEndGivesNoReward) {
  SimulatedAdSettings s = Quick();
  // A negative value switches self-closing off, so only the press can end the ad.
  s.autoCloseSeconds = -1;
  SimulatedFixture fx(s);
  fx.StartSdk();
  ShowLoaded(fx, AdFormat::Rewarded);
  // Just short of the 5-second watch, so the reward has not been earned.
  fx.world.RunSeconds(4.9);
  EXPECT_TRUE(fx.sdk->PressClose());
  EXPECT_FALSE(fx.sdk->Card().visible);
  fx.world.RunSeconds(10);
  EXPECT_EQ(fx.seen, (std::vector<std::string>{"rewarded.displayed", "rewarded.hidden"}));
  EXPECT_FALSE(fx.sdk->IsCovering());
  EXPECT_FALSE(fx.Paused());
}

// A misbehaving network: the reward after "hidden" or never, whether the card
// closes itself or the player closes it after the watch; shows that fail.
TEST(SimulatedAdNetwork, RewardTimingAndDisplayFailuresRehearseABrokenNetwork) {
  using Timing = SimulatedAdSettings::RewardTiming;
  struct Case {
    const char* name;
    Timing timing;
    bool pressClose;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"after close, closing itself", Timing::AfterClose, false,
       {"rewarded.displayed", "rewarded.hidden", "rewarded.reward"}},
      {"after close, pressed", Timing::AfterClose, true, {"rewarded.displayed", "rewarded.hidden", "rewarded.reward"}},
      {"never, closing itself", Timing::Never, false, {"rewarded.displayed", "rewarded.hidden"}},
      {"never, pressed", Timing::Never, true, {"rewarded.displayed", "rewarded.hidden"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedAdSettings s = Quick();
    s.rewardTiming = c.timing;
    if (c.pressClose) s.autoCloseSeconds = -1;
    SimulatedFixture fx(s);
    fx.StartSdk();
    ShowLoaded(fx, AdFormat::Rewarded);
    // 5.5 s lies after the end of the watch at 5 and before self-closing at 6, so the card is
    // still up in each row.
    fx.world.RunSeconds(5.5);
    // The card's flag follows the watch and not the delivery of the reward, so it is set even
    // where the reward never comes.
    EXPECT_TRUE(fx.sdk->Card().rewardEarned) << "the card still says the watch is done";
    if (c.pressClose) {
      EXPECT_TRUE(fx.sdk->PressClose());
    }
    fx.world.RunSeconds(10);
    EXPECT_EQ(fx.seen, c.seen);
    EXPECT_FALSE(fx.sdk->IsCovering());
  }

  SimulatedAdSettings s = Quick();
  // With this code set, loads go on filling but each show fails with it, in both formats.
  s.displayFailureCode = 5601;
  SimulatedFixture fx(s);
  fx.StartSdk();
  for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    ShowLoaded(fx, format);
    fx.world.RunSeconds(1);
    EXPECT_FALSE(fx.sdk->Card().visible);
    EXPECT_FALSE(fx.sdk->IsCovering());
  }
  // ShowLoaded cleared the interstitial's entry when the second round began, but not the codes, so
  // one name stands against two codes.
  EXPECT_EQ(fx.seen, std::vector<std::string>{"rewarded.display_failed"});
  EXPECT_EQ(fx.errorCodes, (std::vector<int>{5601, 5601}));
}

// The frontend's press arrives with the frame's input, before the network's
// service phase has seen the countdown run out.
struct PressWhenCountdownEnds : FrameHook {
  // Must be set before the first frame runs, because RunHook uses it without a null check.
  SimulatedAdNetwork* sdk = nullptr;
  bool pressed = false;
  // Starts as true, so the false expected by the test can only come from a card seen at the moment
  // of the press.
  bool rewardShownAsEarned = true;
  void RunHook() override {
    const AdCardState card = sdk->Card();
    // An exact comparison works because the card reports exactly 0 once its time is up. Once a
    // press has been accepted, `pressed` keeps later frames from trying again.
    if (!pressed && card.visible && card.secondsLeft == 0) {
      rewardShownAsEarned = card.rewardEarned;
      pressed = sdk->PressClose();
    }
  }
};

TEST(SimulatedAdNetwork, PressingCloseAsTheCountdownEndsStillRewards) {
  World world;
  PressWhenCountdownEnds presser;
  // Added before the network, so in each frame it looks at the card before the network's own
  // phase. In the other order the reward would already be marked as earned.
  world.AddServicePump(&presser);
  SimulatedAdSettings s = Quick();
  // With self-closing off, "hidden" can only come from the hook's press.
  s.autoCloseSeconds = -1;
  auto& sdk = world.AddService(std::make_unique<SimulatedAdNetwork>(world, s));
  presser.sdk = &sdk;
  std::vector<std::string> seen;
  sdk.events.rewardReceived = [&](const std::string&, const AdReward&) { seen.push_back("reward"); };
  sdk.events.rewardedHidden = [&](const std::string&) { seen.push_back("hidden"); };
  sdk.SetSdkKey(kKey);
  sdk.Initialize();
  world.RunFrame(1.0 / 60);
  sdk.LoadRewarded(kRewarded);
  world.RunSeconds(1);
  sdk.ShowRewarded(kRewarded);
  // One second longer than the watch, so the countdown ends, the press happens and its events are
  // delivered within this time.
  world.RunSeconds(6);
  EXPECT_TRUE(presser.pressed);
  EXPECT_FALSE(presser.rewardShownAsEarned);
  // The press came before the network had marked the reward as earned, yet the full watch counts,
  // and the reward is delivered ahead of "hidden".
  EXPECT_EQ(seen, (std::vector<std::string>{"reward", "hidden"}));
}

TEST(SimulatedAdNetwork, InterstitialCloseButtonAppearsAfterItsCountdown) {
  SimulatedAdSettings s = Quick();
  s.autoCloseSeconds = -1;
  s.interstitialCloseSeconds = 3;
  SimulatedFixture fx(s);
  fx.StartSdk();
  fx.sdk->CreateBanner(kBanner);
  fx.sdk->ShowBanner(kBanner);
  ShowLoaded(fx, AdFormat::Interstitial);
  EXPECT_TRUE(fx.sdk->IsCovering());
  EXPECT_TRUE(fx.Paused());
  EXPECT_FALSE(fx.sdk->Card().closeAvailable);
  EXPECT_NEAR(fx.sdk->Card().secondsLeft, 3.0, 1e-6);
  fx.world.RunSeconds(2.5);
  // After 2.5 of the 3 seconds the press is refused and the card stays.
  EXPECT_FALSE(fx.sdk->PressClose());
  EXPECT_TRUE(fx.sdk->Card().visible);

  // Another full-screen ad cannot push in front of this one.
  fx.sdk->LoadRewarded(kRewarded);
  // Brings the total to 3.1 s, past the countdown, so the close button is available for the checks
  // below.
  fx.world.RunSeconds(0.6);
  fx.sdk->ShowRewarded(kRewarded);
  fx.world.RunFrame(1.0 / 60);
  EXPECT_EQ(fx.errorCodes, std::vector<int>{ad_error::kAlreadyShowing});
  EXPECT_EQ(fx.sdk->Card().format, AdFormat::Interstitial);
  EXPECT_TRUE(fx.sdk->IsCovering());

  EXPECT_TRUE(fx.sdk->Card().closeAvailable);
  EXPECT_EQ(fx.sdk->Card().secondsLeft, 0.0);
  EXPECT_TRUE(fx.sdk->PressClose());
  EXPECT_TRUE(fx.sdk->IsCovering());  // until "hidden" is delivered
  fx.world.RunFrame(1.0 / 60);
  EXPECT_EQ(fx.seen.back(), "interstitial.hidden");
  EXPECT_FALSE(fx.sdk->IsCovering());
  EXPECT_FALSE(fx.Paused());
  // No card is up any more, so there is nothing to close and the press returns false.
  EXPECT_FALSE(fx.sdk->PressClose());
  // The banner was left alone by the full-screen ad.
  EXPECT_TRUE(fx.sdk->IsBannerVisible());
}

TEST(SimulatedAdNetwork, NeitherKeyNorUnitsReachTraceOrLog) {
  SimulatedFixture fx(Quick());
  fx.sdk->SetSdkKey(kKey);
  fx.sdk->SetUserId("user-42");
  fx.sdk->Initialize();
  fx.world.RunFrame(1.0 / 60);
  fx.sdk->SetHasUserConsent(true);
  fx.sdk->CreateBanner(kBanner);
  fx.sdk->ShowBanner(kBanner);
  fx.sdk->LoadInterstitial(kInterstitial);
  fx.sdk->LoadRewarded(kRewarded);
  fx.world.RunSeconds(1);
  fx.sdk->ShowInterstitial(kInterstitial);
  // Seven seconds outlast the card's self-closing, so the interstitial is gone before the rewarded
  // ad is shown.
  fx.world.RunSeconds(7);
  fx.sdk->ShowRewarded(kRewarded);
  fx.world.RunSeconds(7);
  fx.sdk->HideBanner(kBanner);
  // Makes sure the captured log holds at least one line for the search below to go through.
  fx.world.GetLog().Write("a line of the game's own");

  // Setting the key, the user id and the consent leaves no entry at all, so the list begins with
  // the init request.
  EXPECT_EQ(fx.AdTrace(), (std::vector<std::string>{
                              "sdk.init", "sdk.initialized", "banner.create", "banner.show", "interstitial.load",
                              "rewarded.load", "interstitial.loaded", "rewarded.loaded", "interstitial.show",
                              "interstitial.displayed", "interstitial.hidden", "rewarded.show", "rewarded.displayed",
                              "rewarded.reward", "rewarded.hidden", "banner.hide"}));
  // Trace and log are searched together, so a key, unit or user id in either one fails the test.
  std::vector<std::string> everything = fx.trace.Lines();
  everything.insert(everything.end(), fx.log.lines.begin(), fx.log.lines.end());
  for (const std::string& line : everything) {
    for (const std::string& secret : {kKey, kInterstitial, kRewarded, kBanner, std::string("user-42")})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace platform
