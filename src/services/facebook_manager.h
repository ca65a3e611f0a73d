#pragma once
// Analytics: starts the social-network analytics SDK, records app activations
// and sends the game's five events, each with the installation's retention day.
#include <cstdint>

#include "platform/component.h"
#include "platform/instance.h"
#include "services/retention.h"

class FacebookManager : public platform::Component, public platform::ClassInstance<FacebookManager> {
 public:
  // Scene setting: the installation's retention day, read by every event.
  ::Retention* Retention = nullptr;

  void OnCreate() override;
  void OnApplicationPause(bool isPaused) override;

  // Start-up finished (successfully or not).
  void InitCallback();
  // The SDK's own screens cover (false) or uncover (true) the game.
  void OnHideGame(bool isGameShown);

  void TryStage(int32_t stageNum);
  void ClearStage(int32_t stageNum);
  void Launch();
  void Ads_IS(int32_t stageNum, int32_t IS_totalCount);
  void Ads_RV(int32_t stageNum, int32_t RV_totalCount);
};
