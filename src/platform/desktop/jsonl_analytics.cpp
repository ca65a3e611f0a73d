/*
 * Writes analytics events as JSON lines, to a file opened at the first event or to a stream given
 * by the caller. Initialize only records the callback and registers for the service phase; RunHook
 * later settles the outcome and reports it. Both kinds of event go through Append, which owns
 * opening, prefixing and flushing.
 */
#include "platform/desktop/jsonl_analytics.h"

#include <filesystem>

namespace platform {

JsonlAnalytics::JsonlAnalytics(World& world, std::string dataDir, bool failStartup)
    : AnalyticsSdk(world), path_(std::move(dataDir) + "/analytics.jsonl"), failStartup_(failStartup) {}

// file_ is set from the start, so Append never tries to open the empty path_.
JsonlAnalytics::JsonlAnalytics(World& world, std::FILE* stream, std::string linePrefix)
    : AnalyticsSdk(world), failStartup_(false), file_(stream), ownsFile_(false), linePrefix_(std::move(linePrefix)) {}

JsonlAnalytics::~JsonlAnalytics() {
  if (file_ && ownsFile_) std::fclose(file_);
}

void JsonlAnalytics::Initialize(std::function<void()> onInitialized, std::function<void(bool)>) {
  // No screen of ours ever covers the game, so the hide-game callback is never called.
  onInitialized_ = std::move(onInitialized);
  pending_ = true;
  if (!pumpAdded_) {
    world_.AddServicePump(this);
    pumpAdded_ = true;
  }
}

// The callback runs even when start-up fails; the caller learns the result from IsInitialized.
void JsonlAnalytics::RunHook() {
  if (!pending_) return;
  pending_ = false;
  if (!failStartup_) initialized_ = true;
  // Moved out first, so a callback that calls Initialize again keeps its new request.
  auto callback = std::move(onInitialized_);
  onInitialized_ = nullptr;
  if (callback) callback();
}

void JsonlAnalytics::Append(const nlohmann::ordered_json& line) {
  if (!file_) {
    std::error_code ec;
    // An error here is ignored because the fopen below decides.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
      // Opening is tried again for each event, but logged once.
      if (!openFailedLogged_) world_.GetLog().Write("analytics: cannot write " + path_ + "; events are dropped");
      openFailedLogged_ = true;
      return;
    }
  }
  const std::string text = line.dump();
  std::fprintf(file_, "%s%s\n", linePrefix_.c_str(), text.c_str());
  std::fflush(file_);
}

void JsonlAnalytics::SendActivation() {
  nlohmann::ordered_json line;
  line["name"] = "activate_app";
  line["time"] = world_.Clock().UtcNow();
  Append(line);
}

void JsonlAnalytics::SendEvent(const std::string& name, float value, const AnalyticsParams& params) {
  nlohmann::ordered_json line;
  line["name"] = name;
  line["value"] = value;
  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  for (const auto& [key, v] : params) p[key] = v;
  line["params"] = p;
  line["time"] = world_.Clock().UtcNow();
  Append(line);
}

}  // namespace platform
