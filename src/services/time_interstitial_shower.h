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
  // The same moment at the clock's own precision. The pacing compares with
  // it: two real times a float apart can differ by a few microseconds from
  // their true span, which put a reset exactly `interval` after a close on
  // either side of the rule depending on when the close came.
  double lastShownAt = 0;

  void OnCreate() override { RegisterInstance(); }
  void OnFirstFrame() override;

  // Asks for an interstitial once more than `interval` real seconds have
  // passed; spans within a microsecond of it count as equal (the clock adds
  // frame lengths that binary fractions cannot hold exactly).
  void CheckTimeAndShowInterstitial();
  void ResetTime();
  void SetInterval(float remoteInterval) { interval = remoteInterval; }
};
