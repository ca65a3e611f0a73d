/*
 * Exercises the ads by hand; the interstitial button goes through TimeInterstitialShower, while
 * the other requests go straight to AdsManager.
 */
#include "services/ad_test_script.h"

#include "services/ads_manager.h"
#include "services/time_interstitial_shower.h"

void AdTestScript::OnEnable() {
  AdsManager* ads = AdsManager::instance();
  ads->InitializeBannerAds();
  ads->LoadInterstitial();
  ads->LoadRewardedAd();
  ads->ShowBanner();
}

void AdTestScript::OnClickIS() { TimeInterstitialShower::instance()->CheckTimeAndShowInterstitial(); }
void AdTestScript::OnClickRV() { AdsManager::instance()->ShowRewardedVideo(); }
