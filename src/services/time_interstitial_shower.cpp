#include "services/time_interstitial_shower.h"

#include "platform/float_text.h"
#include "platform/world.h"
#include "services/ads_manager.h"
#include "services/iap_manager.h"

void TimeInterstitialShower::OnFirstFrame() { lastShown = static_cast<float>(GetWorld().Clock().RealTime()); }

void TimeInterstitialShower::ResetTime() { lastShown = static_cast<float>(GetWorld().Clock().RealTime()); }

void TimeInterstitialShower::CheckTimeAndShowInterstitial() {
  const float elapsed = static_cast<float>(GetWorld().Clock().RealTime()) - lastShown;
  if (interval < elapsed && !IAPManager::instance()->GetIAPStatus()) {
    AdsManager::instance()->ShowInterstitial();
    // Measured again after the show request, as the pacing reports it.
    const float shownAfter = static_cast<float>(GetWorld().Clock().RealTime()) - lastShown;
    GetWorld().GetLog().Write("====Interval  " + platform::ShortestFloatText(shownAfter));
  }
}
