#pragma once
// Haptic feedback. Callers decide whether to play (the "vibration" preference);
// this service only plays and traces. Every play is a "haptic" trace event with
// its `kind`, whatever the backend does with it.
#include <string_view>
#include <vector>

#include "platform/world.h"

namespace platform {

enum class HapticKind { kFailure, kSuccess, kLight, kMedium, kHeavy };

// "failure", "success", "light", "medium", "heavy": the trace's names.
std::string_view HapticKindName(HapticKind kind);

class Haptics : public WorldService {
 public:
  explicit Haptics(Trace& trace) : trace_(trace) {}
  // Traces the kind, then hands it to the device.
  void Play(HapticKind kind);

 protected:
  virtual void PlayOnDevice(HapticKind kind) = 0;

 private:
  Trace& trace_;
};

// Keeps every kind played, for tests and the headless harness.
class RecordingHaptics : public Haptics {
 public:
  using Haptics::Haptics;
  const std::vector<HapticKind>& Played() const { return played_; }

 protected:
  void PlayOnDevice(HapticKind kind) override { played_.push_back(kind); }

 private:
  std::vector<HapticKind> played_;
};

}  // namespace platform
