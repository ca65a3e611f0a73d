#pragma once
// The ad-mediation SDK as the game sees it: set-up, and per ad unit loads,
// readiness, shows and events. All events arrive on the main thread (at a
// frame's service phase). Every request and event is an "ad" trace event with
// its `format` and `op`; unit identifiers and the SDK key never reach the
// trace or the log.
#include <functional>
#include <string>

#include "platform/screen_cover.h"
#include "platform/world.h"

namespace platform {

enum class AdFormat { Interstitial, Rewarded, Banner };

struct AdReward {
  std::string label;
  int amount = 0;
};

// Handlers the game subscribes; any may be left empty.
struct AdEvents {
  std::function<void()> sdkInitialized;
  // Interstitial
  std::function<void(const std::string& unit)> interstitialLoaded;
  std::function<void(const std::string& unit, int errorCode)> interstitialLoadFailed;
  std::function<void(const std::string& unit, int errorCode)> interstitialDisplayFailed;
  std::function<void(const std::string& unit)> interstitialHidden;
  // Rewarded video
  std::function<void(const std::string& unit)> rewardedLoaded;
  std::function<void(const std::string& unit, int errorCode)> rewardedLoadFailed;
  std::function<void(const std::string& unit, int errorCode)> rewardedDisplayFailed;
  std::function<void(const std::string& unit)> rewardedDisplayed;
  std::function<void(const std::string& unit)> rewardedClicked;
  std::function<void(const std::string& unit)> rewardedHidden;
  std::function<void(const std::string& unit, const AdReward& reward)> rewardReceived;
};

// A shown full-screen ad is the world's screen cover (screen_cover.h): while
// it covers the game no game time passes, and presses go to the ad.
class AdMediation : public WorldService, public ScreenCover {
 public:
  // The game fills these before Initialize (set-up) or when the SDK reports
  // itself initialised (the per-format handlers).
  AdEvents events;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void Initialize() = 0;
  virtual void SetHasUserConsent(bool consent) = 0;

  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual void ShowInterstitial(const std::string& unit) = 0;

  virtual void LoadRewarded(const std::string& unit) = 0;
  virtual bool IsRewardedReady(const std::string& unit) const = 0;
  virtual void ShowRewarded(const std::string& unit) = 0;

  // Bottom centre of the screen.
  virtual void CreateBanner(const std::string& unit) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;

  // IsCovering(): true while a full-screen ad covers the game (the frontend
  // draws it); TakePress: a press on the ad (ScreenCover).
};

}  // namespace platform
