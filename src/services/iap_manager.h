#pragma once
// Purchase status for the ad pacing and the banner. The game sells nothing
// yet, so the status is always false and no ad is ever skipped on its account.
#include "platform/component.h"
#include "platform/instance.h"

class IAPManager : public platform::Component, public platform::ClassInstance<IAPManager> {
 public:
  void OnCreate() override { RegisterInstance(); }
  bool GetIAPStatus() const { return false; }
};
