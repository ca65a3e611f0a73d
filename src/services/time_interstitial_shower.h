#pragma once
// Interstitial pacing: an interstitial may be asked for only after `interval`
// seconds of real time since the last full-screen ad closed or paid out.
#include "platform/component.h"
#include "platform/instance.h"

class TimeInterstitialShower : public platform::Component, public platform::ClassInstance<TimeInterstitialShower> {
 public:
  // Minimum real seconds between full-screen ads (scene setting).
  float interval = 0;
  // Real time at which the pacing clock was last reset.
  float lastShown = 0;

  void OnCreate() override { RegisterInstance(); }
  void OnFirstFrame() override;

  void CheckTimeAndShowInterstitial();
  void ResetTime();
  void SetInterval(float remoteInterval) { interval = remoteInterval; }
};
