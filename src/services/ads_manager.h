#pragma once
// The one place that talks to the ad-mediation SDK: starts it, keeps one
// interstitial and one rewarded video loaded (retrying failed loads after 2^n
// seconds of game time), counts the ads seen, reports them to analytics and
// routes a granted reward to the game.
#include <cstdint>
#include <string>

#include "platform/ad_mediation.h"
#include "platform/component.h"
#include "platform/instance.h"
#include "platform/routine.h"

class AdsManager : public platform::Component, public platform::ClassInstance<AdsManager> {
 public:
  // Unit identifiers (build settings; never logged).
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string bannerAdUnitId;
  // Full-screen cover shown while an interstitial is about to appear; optional.
  platform::SceneObject* pannelLoading = nullptr;
  int32_t IS_totalCount = 0;
  int32_t RV_totalCount = 0;
  int32_t retryAttempt_IS = 0;
  int32_t retryAttempt_RV = 0;

  AdsManager();
  void OnCreate() override;

  void ShowRewardedVideo();
  void ShowInterstitial();
  void ShowBanner();
  void DestroyBanner();
  void InitializeBannerAds();
  void LoadInterstitial();
  void LoadRewardedAd();
  void LoadInterstitialAtFirst();
  void LoadRewardedAdAtFirst();
  void LoadBannerAtFirst();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  platform::Routine AdLoad();

  // Event handlers.
  void OnSdkInitialized();
  void OnInterstitialLoaded();
  void OnInterstitialLoadFailed();
  void OnInterstitialDisplayFailed();
  void OnInterstitialHidden();
  void OnRewardedLoaded();
  void OnRewardedLoadFailed();
  void OnRewardedDisplayFailed();
  void OnRewardedHidden();
  void OnRewardReceived();

 private:
  platform::AdMediation& Sdk();
  platform::Routine LoadAfter(double gameSeconds, bool interstitial);
};
