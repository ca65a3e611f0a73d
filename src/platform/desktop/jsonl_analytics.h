#pragma once
// The desktop analytics SDK: appends each event as one JSON line (name, value,
// parameters, time) to analytics.jsonl in the data folder. Start-up finishes
// at the next frame's service phase; `failStartup` makes it fail, to exercise
// the game's failure path. The browser has no data folder: there the lines go
// to a stream (the page's console), each after a fixed prefix.
#include <cstdio>
#include <string>

#include "platform/analytics.h"

namespace platform {

class JsonlAnalytics : public AnalyticsSdk, public FrameHook {
 public:
  JsonlAnalytics(World& world, std::string dataDir, bool failStartup);
  // Writes to `stream`, which stays open; each line starts with `linePrefix`.
  JsonlAnalytics(World& world, std::FILE* stream, std::string linePrefix);
  ~JsonlAnalytics() override;

  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void()> onInitialized, std::function<void(bool)> onHideGame) override;
  void RunHook() override;

 protected:
  void SendActivation() override;
  void SendEvent(const std::string& name, float value, const AnalyticsParams& params) override;

 private:
  void Append(const nlohmann::ordered_json& line);

  std::string path_;
  bool failStartup_;
  bool initialized_ = false;
  bool pending_ = false;
  bool pumpAdded_ = false;
  std::function<void()> onInitialized_;
  std::FILE* file_ = nullptr;
  bool ownsFile_ = true;
  std::string linePrefix_;
  bool openFailedLogged_ = false;
};

}  // namespace platform
