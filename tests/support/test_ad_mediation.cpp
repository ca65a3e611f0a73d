/*
 * Plays the part of an ad SDK with a queue of delayed steps. Each load or show call is logged at
 * once, then queues closures that change the ready and covering flags, write the trace and fire
 * the event handlers the game has set. RunHook takes one closure per service phase, so events
 * arrive in the order they were queued, across both ad formats. Banner calls are only logged and
 * traced.
 */
#include "support/test_ad_mediation.h"

namespace testing_support {

namespace {
const char* FormatName(platform::AdFormat format) {
  switch (format) {
    case platform::AdFormat::Interstitial: return "interstitial";
    case platform::AdFormat::Rewarded: return "rewarded";
    case platform::AdFormat::Banner: return "banner";
  }
  return "interstitial";
}
}  // namespace

int TestAdMediation::Count(const std::string& op, platform::AdFormat format) const {
  int n = 0;
  for (const Call& c : calls_) n += (c.op == op && c.format == format) ? 1 : 0;
  return n;
}

void TestAdMediation::Trace(platform::AdFormat format, const char* op) {
  if (world_.GetTrace().Enabled()) world_.GetTrace().Emit("ad", {{"format", FormatName(format)}, {"op", op}});
}

void TestAdMediation::Initialize() {
  // A log entry needs a format, so start-up is filed under Interstitial and Count finds it only
  // with that one.
  calls_.push_back({"init", platform::AdFormat::Interstitial});
  Later([this] {
    if (events.sdkInitialized) events.sdkInitialized();
  });
}

void TestAdMediation::LoadInterstitial(const std::string& unit) {
  calls_.push_back({"load", platform::AdFormat::Interstitial});
  Trace(platform::AdFormat::Interstitial, "load");
  // The switch is read at the time of the call and no failure event follows. Turning it on later
  // does not complete this load; the game has to ask again.
  if (!loadsSucceed) return;
  Later([this, unit] {
    interstitialReady_ = true;
    Trace(platform::AdFormat::Interstitial, "loaded");
    if (events.interstitialLoaded) events.interstitialLoaded(unit);
  });
}

void TestAdMediation::ShowInterstitial(const std::string& unit) {
  calls_.push_back({"show", platform::AdFormat::Interstitial});
  Trace(platform::AdFormat::Interstitial, "show");
  // Readiness is read before it is cleared. Every show uses up the loaded ad, even one made to
  // fail, so the next show needs a new load first.
  const bool plays = showsSucceed && interstitialReady_;
  interstitialReady_ = false;
  if (!plays) {
    Later([this, unit] {
      Trace(platform::AdFormat::Interstitial, "display_failed");
      if (events.interstitialDisplayFailed) events.interstitialDisplayFailed(unit, -1);
    });
    return;
  }
  // Covering starts within the call itself, ahead of the "displayed" step, and lasts until the
  // hidden step runs.
  covering_ = true;
  Later([this] { Trace(platform::AdFormat::Interstitial, "displayed"); });
  Hide([this, unit] {
    covering_ = false;
    Trace(platform::AdFormat::Interstitial, "hidden");
    if (events.interstitialHidden) events.interstitialHidden(unit);
  });
}

void TestAdMediation::LoadRewarded(const std::string& unit) {
  calls_.push_back({"load", platform::AdFormat::Rewarded});
  Trace(platform::AdFormat::Rewarded, "load");
  if (!loadsSucceed) return;
  Later([this, unit] {
    rewardedReady_ = true;
    Trace(platform::AdFormat::Rewarded, "loaded");
    if (events.rewardedLoaded) events.rewardedLoaded(unit);
  });
}

void TestAdMediation::ShowRewarded(const std::string& unit) {
  calls_.push_back({"show", platform::AdFormat::Rewarded});
  Trace(platform::AdFormat::Rewarded, "show");
  const bool plays = showsSucceed && rewardedReady_;
  rewardedReady_ = false;
  if (!plays) {
    Later([this, unit] {
      Trace(platform::AdFormat::Rewarded, "display_failed");
      if (events.rewardedDisplayFailed) events.rewardedDisplayFailed(unit, -1);
    });
    return;
  }
  covering_ = true;
  // With nothing else queued and closesItself true, "displayed" comes at the first service phase,
  // "reward" at the second and "hidden" at the third. With closesItself false the first two still
  // run, and the third waits for Close().
  Later([this, unit] {
    Trace(platform::AdFormat::Rewarded, "displayed");
    if (events.rewardedDisplayed) events.rewardedDisplayed(unit);
  });
  Later([this, unit] {
    Trace(platform::AdFormat::Rewarded, "reward");
    if (events.rewardReceived) events.rewardReceived(unit, platform::AdReward{"reward", 1});
  });
  Hide([this, unit] {
    covering_ = false;
    Trace(platform::AdFormat::Rewarded, "hidden");
    if (events.rewardedHidden) events.rewardedHidden(unit);
  });
}

// closesItself is read when the ad is shown, so changing it afterwards does not affect an ad
// already on screen.
void TestAdMediation::Hide(std::function<void()> step) {
  if (closesItself) {
    Later(std::move(step));
  } else {
    close_ = std::move(step);
  }
}

bool TestAdMediation::Close() {
  if (!close_) return false;
  Later(std::move(close_));
  // A moved-from std::function may still hold something; clearing it makes a second Close() return
  // false.
  close_ = nullptr;
  return true;
}

void TestAdMediation::CreateBanner(const std::string&) {
  calls_.push_back({"banner_create", platform::AdFormat::Banner});
  Trace(platform::AdFormat::Banner, "create");
}

void TestAdMediation::ShowBanner(const std::string&) {
  calls_.push_back({"banner_show", platform::AdFormat::Banner});
  Trace(platform::AdFormat::Banner, "show");
}

void TestAdMediation::HideBanner(const std::string&) {
  calls_.push_back({"banner_hide", platform::AdFormat::Banner});
  Trace(platform::AdFormat::Banner, "hide");
}

void TestAdMediation::RunHook() {
  // One step per service phase, so a shown ad covers the game for a frame or
  // two and a load completes one frame after it was asked for.
  if (pending_.empty()) return;
  // Moved out before the pop, which destroys the queue's element. A handler that loads or shows
  // another ad while the step runs adds to the back of the queue, for later phases.
  std::function<void()> step = std::move(pending_.front());
  pending_.pop_front();
  step();
}

}  // namespace testing_support
