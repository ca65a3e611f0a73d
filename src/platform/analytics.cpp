/*
 * Sends each activation and event to the backend first, then mirrors it to the trace; the
 * recording backend holds its start-up callback until CompleteStartup runs.
 */
#include "platform/analytics.h"

namespace platform {

void AnalyticsSdk::ActivateApp() {
  SendActivation();
  if (world_.GetTrace().Enabled()) world_.GetTrace().Emit("analytics", {{"name", "activate_app"}});
}

void AnalyticsSdk::LogAppEvent(const std::string& name, float value, const AnalyticsParams& params) {
  SendEvent(name, value, params);
  if (!world_.GetTrace().Enabled()) return;
  TraceFields p = TraceFields::object();
  for (const auto& [key, v] : params) p[key] = v;
  world_.GetTrace().Emit("analytics", {{"name", name}, {"value", value}, {"params", p}});
}

void RecordingAnalytics::Initialize(std::function<void()> onInitialized, std::function<void(bool)> onHideGame) {
  ++initializeCalls;
  pendingInit_ = std::move(onInitialized);
  // An empty handler leaves one given earlier in place.
  if (onHideGame) onHideGame_ = std::move(onHideGame);
  if (completeAtOnce) CompleteStartup();
}

void RecordingAnalytics::CompleteStartup() {
  if (startupSucceeds) initialized_ = true;
  // Taken out before the call, so a second CompleteStartup calls nothing, and a callback that
  // starts Initialize again does not lose its new one.
  auto callback = std::move(pendingInit_);
  pendingInit_ = nullptr;
  if (callback) callback();
}

void RecordingAnalytics::HideGame(bool isGameShown) {
  if (onHideGame_) onHideGame_(isGameShown);
}

}  // namespace platform
