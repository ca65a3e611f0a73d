#include "services/time_interstitial_shower.h"

#include <sstream>

#include "platform/world.h"
#include "services/ads_manager.h"
#include "services/iap_manager.h"

void TimeInterstitialShower::OnFirstFrame() { lastShown = static_cast<float>(GetWorld().Clock().RealTime()); }

void TimeInterstitialShower::ResetTime() { lastShown = static_cast<float>(GetWorld().Clock().RealTime()); }

void TimeInterstitialShower::CheckTimeAndShowInterstitial() {
  const float elapsed = static_cast<float>(GetWorld().Clock().RealTime()) - lastShown;
  if (interval < elapsed && !IAPManager::instance()->GetIAPStatus()) {
    AdsManager::instance()->ShowInterstitial();
    std::ostringstream line;
    line << "====Interval  " << (static_cast<float>(GetWorld().Clock().RealTime()) - lastShown);
    GetWorld().GetLog().Write(line.str());
  }
}
