#pragma once
// What every ad-mediation backend shares: the trace of requests and events,
// the queue that holds events until the next service phase, readiness of the
// loaded units, the full-screen cover with its sound pause, and the banner's
// state. A backend only decides what happens to each request: it posts the
// resulting events, and this base delivers them.
//
// Trace ("ad" events, `format` then `op`; never a unit or the SDK key):
//   requests: "init" (no format), "load", "show", "create", "hide";
//   events:   "initialized" (no format), "loaded", "load_failed", "displayed",
//             "display_failed", "clicked", "hidden", "reward".
// An event is traced at delivery, just before its handler runs.
//
// Delivery: at a frame's service phase, in the order posted. Events posted
// while handlers run (a reload from a hidden handler, say) wait for the next
// service phase, so no request is ever answered inside the call that made it.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ad_mediation.h"

namespace platform {

// "interstitial", "rewarded", "banner": the trace's names.
std::string_view AdFormatName(AdFormat format);

// Error codes our backends report. The game never reads them; they make
// traces and test failures readable.
namespace ad_error {
constexpr int kNoFill = 204;           // the network had no ad for the unit
constexpr int kNotReady = -1;          // show asked for a unit with no loaded ad
constexpr int kNotInitialized = -2;    // a load before the SDK reported itself initialised
constexpr int kAlreadyShowing = -3;    // another full-screen ad is on screen
}  // namespace ad_error

enum class AdEventKind { Initialized, Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Hidden, Reward };

struct AdEvent {
  AdEventKind kind = AdEventKind::Loaded;
  AdFormat format = AdFormat::Interstitial;
  std::string unit;
  int errorCode = 0;  // load and display failures only
  AdReward reward;    // rewards only
};

struct AdBannerState {
  bool created = false;
  bool visible = false;  // always at the bottom centre of the screen
};

class AdMediationBase : public AdMediation, public FrameHook {
 public:
  // Construct it for the world that will own it: it adds itself as a pump
  // and as the world's screen cover.
  explicit AdMediationBase(World& world);

  void SetSdkKey(const std::string& key) final;
  void SetUserId(const std::string& userId) final;
  void Initialize() final;
  void SetHasUserConsent(bool consent) final;

  void LoadInterstitial(const std::string& unit) final;
  bool IsInterstitialReady(const std::string& unit) const final;
  void ShowInterstitial(const std::string& unit) final;

  void LoadRewarded(const std::string& unit) final;
  bool IsRewardedReady(const std::string& unit) const final;
  void ShowRewarded(const std::string& unit) final;

  void CreateBanner(const std::string& unit) final;
  void ShowBanner(const std::string& unit) final;
  void HideBanner(const std::string& unit) final;

  // From the delivery of "displayed" to that of "hidden".
  bool IsCovering() const final { return covering_; }

  // True once the "initialized" event has been delivered.
  bool IsInitialized() const { return initialized_; }
  AdBannerState Banner(const std::string& unit) const;
  // Any created banner shown: what the frontend draws at the bottom centre.
  bool IsBannerVisible() const;
  bool HasUserConsent() const { return consent_; }

  // The service phase: Advance, then delivery.
  void RunHook() final;

 protected:
  // Backend decisions, each called after the request is traced.
  virtual void StartSdk() = 0;
  virtual void LoadUnit(AdFormat format, const std::string& unit) = 0;
  // `wasReady`: a loaded ad waited for the unit; the show has used it up.
  virtual void ShowUnit(AdFormat format, const std::string& unit, bool wasReady) = 0;
  // Time-driven backends post what fell due; `realNow` is the world's real time.
  virtual void Advance(double /*realNow*/) {}
  // Every call of the interface, by method name, with its argument as text
  // (the SDK key and unit ids included: fakes keep them, nothing traces them).
  virtual void Called(std::string_view /*method*/, const std::string& /*argument*/) {}

  void Post(AdEvent event);
  World& GetWorld() const { return world_; }
  // Present to backends that refuse to start without one; never logged.
  bool HasSdkKey() const { return !sdkKey_.empty(); }

 private:
  void TraceAd(const AdFormat* format, std::string_view op);
  void Load(AdFormat format, const std::string& unit, std::string_view method);
  void Show(AdFormat format, const std::string& unit, std::string_view method);
  void Deliver(const AdEvent& event);
  void SetCovering(bool covering);

  World& world_;
  std::string sdkKey_;
  std::string userId_;
  bool consent_ = false;
  bool initialized_ = false;
  bool covering_ = false;
  std::set<std::pair<AdFormat, std::string>> ready_;
  std::map<std::string, AdBannerState> banners_;
  std::vector<AdEvent> pending_;
};

}  // namespace platform
