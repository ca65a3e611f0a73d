#pragma once
// The analytics SDK as the game sees it: start-up with an init-complete
// callback and a hide-game callback, app activations and app events with
// integer parameters. Every event is also an "analytics" trace event.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/world.h"

namespace platform {

// Parameter keys and values, in the order they are sent.
using AnalyticsParams = std::vector<std::pair<std::string, int>>;

class AnalyticsSdk : public WorldService {
 public:
  explicit AnalyticsSdk(World& world) : world_(world) {}

  virtual bool IsInitialized() const = 0;
  // `onInitialized` is called once when start-up ends, whether or not it
  // worked; `onHideGame` (may be empty) with true when the SDK's own screens
  // uncover the game and false when they cover it. Both on the main thread.
  virtual void Initialize(std::function<void()> onInitialized, std::function<void(bool)> onHideGame) = 0;

  void ActivateApp();
  void LogAppEvent(const std::string& name, float value, const AnalyticsParams& params);

 protected:
  virtual void SendActivation() = 0;
  virtual void SendEvent(const std::string& name, float value, const AnalyticsParams& params) = 0;
  World& world_;
};

// Records everything; start-up succeeds or fails as told, and completes at once
// or when the test calls CompleteStartup().
class RecordingAnalytics : public AnalyticsSdk {
 public:
  struct Event {
    std::string name;
    float value;
    AnalyticsParams params;
  };
  explicit RecordingAnalytics(World& world) : AnalyticsSdk(world) {}

  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void()> onInitialized, std::function<void(bool)> onHideGame) override;
  void CompleteStartup();
  // The SDK's screen covering (false) or uncovering (true) the game.
  void HideGame(bool isGameShown);

  bool startupSucceeds = true;
  bool completeAtOnce = true;
  int initializeCalls = 0;
  int activations = 0;
  std::vector<Event> events;

 protected:
  void SendActivation() override { ++activations; }
  void SendEvent(const std::string& name, float value, const AnalyticsParams& params) override {
    events.push_back({name, value, params});
  }

 private:
  bool initialized_ = false;
  std::function<void()> pendingInit_;
  std::function<void(bool)> onHideGame_;
};

}  // namespace platform
