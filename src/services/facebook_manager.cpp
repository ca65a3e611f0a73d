/*
 * Starts the analytics SDK, signals an app activation at launch and on each resume, and turns game
 * milestones into logged events. Initialization finishes through a callback, so activation happens
 * either directly, when the SDK is already up, or in InitCallback. The event methods share one
 * shape: the retention day, then the stage and ad total where they apply.
 */
#include "services/facebook_manager.h"

#include "platform/analytics.h"
#include "platform/world.h"

namespace {
platform::AnalyticsSdk& Sdk(platform::World& world) { return world.Require<platform::AnalyticsSdk>("FacebookManager"); }
}  // namespace

void FacebookManager::OnCreate() {
  platform::AnalyticsSdk& sdk = Sdk(GetWorld());
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
  } else {
    sdk.Initialize([this] { InitCallback(); }, [this](bool shown) { OnHideGame(shown); });
  }
  RegisterInstance();
}

void FacebookManager::InitCallback() {
  platform::AnalyticsSdk& sdk = Sdk(GetWorld());
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
  } else {
    GetWorld().GetLog().Write("Failed to Initialize the Facebook SDK");
  }
}

// A scale of 0 stops game time while the game is hidden, so waits in GameSeconds, such as
// AdsManager's reload delays, stand still as well.
void FacebookManager::OnHideGame(bool isGameShown) { GetWorld().Clock().SetScale(isGameShown ? 1 : 0); }

void FacebookManager::OnApplicationPause(bool isPaused) {
  // Going into the background needs no work; only the resume signals an activation.
  if (isPaused) return;
  platform::AnalyticsSdk& sdk = Sdk(GetWorld());
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
  } else {
    sdk.Initialize([this] { Sdk(GetWorld()).ActivateApp(); }, nullptr);
  }
}

// Retention is dereferenced by every event method here, so it must be set before the first event
// is logged.
void FacebookManager::TryStage(int32_t stageNum) {
  Sdk(GetWorld()).LogAppEvent("try", 1.0f, {{"retention", Retention->Day()}, {"stage", stageNum}});
}

void FacebookManager::ClearStage(int32_t stageNum) {
  Sdk(GetWorld()).LogAppEvent("clear", 1.0f, {{"retention", Retention->Day()}, {"stage", stageNum}});
}

void FacebookManager::Launch() { Sdk(GetWorld()).LogAppEvent("launch", 1.0f, {{"retention", Retention->Day()}}); }

void FacebookManager::Ads_IS(int32_t stageNum, int32_t IS_totalCount) {
  Sdk(GetWorld()).LogAppEvent(
      "Ads_IS", 1.0f, {{"retention", Retention->Day()}, {"stage", stageNum}, {"IS_totalCount", IS_totalCount}});
}

void FacebookManager::Ads_RV(int32_t stageNum, int32_t RV_totalCount) {
  Sdk(GetWorld()).LogAppEvent(
      "Ads_RV", 1.0f, {{"retention", Retention->Day()}, {"stage", stageNum}, {"RV_totalCount", RV_totalCount}});
}
