/*
 * Requests an interstitial when enough real time has passed since the last reset. The first frame
 * starts the clock, and the check itself does not restart it; that is left to ResetTime.
 */
#include "services/time_interstitial_shower.h"

#include "platform/float_text.h"
#include "platform/world.h"
#include "services/ads_manager.h"
#include "services/iap_manager.h"

namespace {
constexpr double kSameMoment = 1e-6;  // seconds
}  // namespace

void TimeInterstitialShower::OnFirstFrame() { ResetTime(); }

void TimeInterstitialShower::ResetTime() {
  lastShownAt = GetWorld().Clock().RealTime();
  lastShown = static_cast<float>(lastShownAt);
}

void TimeInterstitialShower::CheckTimeAndShowInterstitial() {
  const double elapsed = GetWorld().Clock().RealTime() - lastShownAt;
  // With an interval of 30, an elapsed 30.0000005 asks for nothing and 30.01 does.
  if (interval + kSameMoment < elapsed && !IAPManager::instance()->GetIAPStatus()) {
    AdsManager::instance()->ShowInterstitial();
    // Measured again after the show request, as the pacing reports it.
    const float shownAfter = static_cast<float>(GetWorld().Clock().RealTime()) - lastShown;
    GetWorld().GetLog().Write("====Interval  " + platform::ShortestFloatText(shownAfter));
  }
}
