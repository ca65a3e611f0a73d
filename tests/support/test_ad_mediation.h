#pragma once
// A small ad-mediation double for the game tests: the SDK initialises, every
// load succeeds and every shown ad plays to its end, each step delivered at
// the next service phase as the real SDK would. A rewarded ad grants its
// reward just before it closes. Tests may hold loads back or make shows fail,
// or keep a shown ad on screen until Close(), as a player watching it would.
// It is the world's screen cover while an ad shows (screen_cover.h).
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ad_mediation.h"
#include "platform/world.h"

namespace testing_support {

class TestAdMediation : public platform::AdMediation, public platform::FrameHook {
 public:
  explicit TestAdMediation(platform::World& world) : world_(world) {
    world.AddServicePump(this);
    world.AddScreenCover(this);
  }

  // When false, loads stay pending and nothing becomes ready.
  bool loadsSucceed = true;
  // When false, a show reports a display failure instead of playing.
  bool showsSucceed = true;
  // When false, a shown ad stays on screen until Close(); a rewarded one
  // still grants its reward at once, as at the end of its watch.
  bool closesItself = true;
  // Closes the ad on screen ("hidden" at the next service phase); false when
  // none waits for it.
  bool Close();

  struct Call {
    std::string op;  // "init", "load", "show", "banner_create", "banner_show", "banner_hide"
    platform::AdFormat format = platform::AdFormat::Interstitial;
  };
  const std::vector<Call>& Calls() const { return calls_; }
  int Count(const std::string& op, platform::AdFormat format) const;

  void SetSdkKey(const std::string&) override {}
  void SetUserId(const std::string&) override {}
  void Initialize() override;
  void SetHasUserConsent(bool) override {}

  void LoadInterstitial(const std::string& unit) override;
  bool IsInterstitialReady(const std::string&) const override { return interstitialReady_; }
  void ShowInterstitial(const std::string& unit) override;

  void LoadRewarded(const std::string& unit) override;
  bool IsRewardedReady(const std::string&) const override { return rewardedReady_; }
  void ShowRewarded(const std::string& unit) override;

  void CreateBanner(const std::string&) override;
  void ShowBanner(const std::string&) override;
  void HideBanner(const std::string&) override;

  bool IsCovering() const override { return covering_; }

  void RunHook() override;

 private:
  void Trace(platform::AdFormat format, const char* op);
  void Later(std::function<void()> step) { pending_.push_back(std::move(step)); }
  // The step that ends a shown ad: next in line, or kept for Close().
  void Hide(std::function<void()> step);

  platform::World& world_;
  std::vector<Call> calls_;
  std::deque<std::function<void()>> pending_;
  bool interstitialReady_ = false;
  bool rewardedReady_ = false;
  bool covering_ = false;
  std::function<void()> close_;  // the shown ad's "hidden" step, until Close()
};

}  // namespace testing_support
