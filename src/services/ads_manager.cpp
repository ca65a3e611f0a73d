/*
 * Runs the ad cycle on SDK callbacks: creation starts the SDK, its initialized event installs the
 * ad handlers and begins the staggered first loads, and from then on closing an ad or failing to
 * show it requests the next one. Failed loads go through LoadAfter with a growing delay, and a
 * successful load resets that delay. The interstitial and rewarded formats keep separate retry
 * counters and separate totals, and the totals are stored in the preferences so that they carry
 * over between launches.
 */
#include "services/ads_manager.h"

#include <cmath>

#include "build_settings.h"
#include "game/game_manager.h"
#include "platform/counter.h"
#include "platform/world.h"
#include "services/facebook_manager.h"
#include "services/iap_manager.h"
#include "services/reporting/tallybeat.h"
#include "services/time_interstitial_shower.h"

AdsManager::AdsManager()
    : interstitialAdUnitId(build_settings::kAdInterstitialUnit),
      rewardedAdUnitId(build_settings::kAdRewardedUnit),
      bannerAdUnitId(build_settings::kAdBannerUnit) {}

platform::AdMediation& AdsManager::Sdk() { return GetWorld().Require<platform::AdMediation>("AdsManager"); }

void AdsManager::OnCreate() {
  platform::AdMediation& sdk = Sdk();
  // Set before Initialize(), so the completion event finds its handler; the first loads depend on
  // it.
  sdk.events.sdkInitialized = [this] { OnSdkInitialized(); };
  sdk.SetSdkKey(build_settings::kAdSdkKey);
  sdk.SetUserId(Quillon::Tallybeat::CustomUserID());
  sdk.Initialize();
  platform::Preferences& prefs = GetWorld().Prefs();
  IS_totalCount = prefs.GetInt("istotal", 0);
  RV_totalCount = prefs.GetInt("rvtotal", 0);
  RegisterInstance();
}

void AdsManager::OnSdkInitialized() {
  Sdk().SetHasUserConsent(true);
  // Both sets of handlers go in before AdLoad makes its requests, since load results are only seen
  // through them.
  InitializeInterstitialAds();
  InitializeRewardedAds();
  StartRoutine(AdLoad());
}

void AdsManager::InitializeInterstitialAds() {
  platform::AdEvents& e = Sdk().events;
  e.interstitialLoaded = [this](const std::string&) { OnInterstitialLoaded(); };
  e.interstitialLoadFailed = [this](const std::string&, int) { OnInterstitialLoadFailed(); };
  e.interstitialDisplayFailed = [this](const std::string&, int) { OnInterstitialDisplayFailed(); };
  e.interstitialHidden = [this](const std::string&) { OnInterstitialHidden(); };
}

void AdsManager::InitializeRewardedAds() {
  platform::AdEvents& e = Sdk().events;
  e.rewardedLoaded = [this](const std::string&) { OnRewardedLoaded(); };
  e.rewardedLoadFailed = [this](const std::string&, int) { OnRewardedLoadFailed(); };
  e.rewardedDisplayFailed = [this](const std::string&, int) { OnRewardedDisplayFailed(); };
  // Being displayed or clicked changes nothing here; the reload hangs on the hidden event and the
  // count on the reward.
  e.rewardedDisplayed = [](const std::string&) {};
  e.rewardedClicked = [](const std::string&) {};
  e.rewardedHidden = [this](const std::string&) { OnRewardedHidden(); };
  e.rewardReceived = [this](const std::string&, const platform::AdReward&) { OnRewardReceived(); };
}

platform::Routine AdsManager::AdLoad() {
  // The first requests are staggered one real second apart.
  InitializeBannerAds();
  co_await platform::RealSeconds(1.0);
  LoadRewardedAd();
  co_await platform::RealSeconds(1.0);
  LoadInterstitial();
  co_await platform::RealSeconds(1.0);
  ShowBanner();
}

void AdsManager::ShowRewardedVideo() {
  // With no video loaded the request is dropped, not queued, so the player has to ask again.
  if (Sdk().IsRewardedReady(rewardedAdUnitId)) Sdk().ShowRewarded(rewardedAdUnitId);
}

void AdsManager::ShowInterstitial() {
  if (!Sdk().IsInterstitialReady(interstitialAdUnitId)) return;
  // The cover goes up only once an ad is known to be ready. OnInterstitialHidden and
  // OnInterstitialDisplayFailed each take it down; a new way for an ad to end must do the same, or
  // the cover stays over the game.
  if (pannelLoading) pannelLoading->SetActive(true);
  Sdk().ShowInterstitial(interstitialAdUnitId);
}

void AdsManager::ShowBanner() {
  if (!IAPManager::instance()->GetIAPStatus()) Sdk().ShowBanner(bannerAdUnitId);
}

// The banner is hidden, not released, whatever the method's name says.
void AdsManager::DestroyBanner() { Sdk().HideBanner(bannerAdUnitId); }
void AdsManager::InitializeBannerAds() { Sdk().CreateBanner(bannerAdUnitId); }
void AdsManager::LoadInterstitial() { Sdk().LoadInterstitial(interstitialAdUnitId); }
void AdsManager::LoadRewardedAd() { Sdk().LoadRewarded(rewardedAdUnitId); }
void AdsManager::LoadInterstitialAtFirst() { LoadInterstitial(); }
void AdsManager::LoadRewardedAdAtFirst() { LoadRewardedAd(); }
void AdsManager::LoadBannerAtFirst() { InitializeBannerAds(); }

platform::Routine AdsManager::LoadAfter(double gameSeconds, bool interstitial) {
  // Game time: while something stops the game, the reload waits too.
  co_await platform::GameSeconds(gameSeconds);
  if (interstitial) {
    LoadInterstitial();
  } else {
    LoadRewardedAd();
  }
}

void AdsManager::OnInterstitialLoaded() { retryAttempt_IS = 0; }

void AdsManager::OnInterstitialLoadFailed() {
  retryAttempt_IS += 1;
  // The counter is raised first, so the waits run 2, 4, 8 seconds and so on until a load succeeds;
  // the next failure after that waits 2 again.
  StartRoutine(LoadAfter(std::pow(2.0, retryAttempt_IS), true));
}

void AdsManager::OnInterstitialDisplayFailed() {
  if (pannelLoading) pannelLoading->SetActive(false);
  // Asks again at once, without the back-off, which is kept for failed loads. The ad is not
  // counted, as only a closed interstitial adds to the total.
  LoadInterstitial();
}

void AdsManager::OnInterstitialHidden() {
  if (pannelLoading) pannelLoading->SetActive(false);
  TimeInterstitialShower::instance()->ResetTime();
  LoadInterstitial();
  // Raised before it is saved and reported, so the stored total and the event both include this
  // ad.
  IS_totalCount = platform::CountUp(IS_totalCount);
  GetWorld().Prefs().SetInt("istotal", IS_totalCount);
  FacebookManager::instance()->Ads_IS(GameManager::Instance()->Stage, IS_totalCount);
}

void AdsManager::OnRewardedLoaded() { retryAttempt_RV = 0; }

void AdsManager::OnRewardedLoadFailed() {
  retryAttempt_RV += 1;
  StartRoutine(LoadAfter(std::pow(2.0, retryAttempt_RV), false));
}

void AdsManager::OnRewardedDisplayFailed() { LoadRewardedAd(); }
void AdsManager::OnRewardedHidden() { LoadRewardedAd(); }

void AdsManager::OnRewardReceived() {
  // A granted reward resets the interstitial timer as well, just as a closed interstitial does.
  TimeInterstitialShower::instance()->ResetTime();
  // Counts rewards granted, not videos closed; the next load is left to OnRewardedHidden.
  RV_totalCount = platform::CountUp(RV_totalCount);
  GetWorld().Prefs().SetInt("rvtotal", RV_totalCount);
  GameManager* gm = GameManager::Instance();
  FacebookManager::instance()->Ads_RV(gm->Stage, RV_totalCount);
  // Routed by the flag alone: the fever button raised it before asking.
  if (!gm->isStartFever) gm->KeepScore();
  gm->StartFeverReward();
  gm->isStartFever = false;
}
