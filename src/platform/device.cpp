/*
 * Names the platforms and queues the fake device's advertising requests until one call answers
 * them all.
 */
#include "platform/device.h"

namespace platform {

std::string_view PlatformName(PlatformKind kind) {
  switch (kind) {
    case PlatformKind::kAndroid: return "android";
    case PlatformKind::kIos: return "ios";
    case PlatformKind::kDesktop: return "desktop";
    case PlatformKind::kWeb: return "web";
  }
  return "unknown";
}

bool FakeDevice::RequestAdvertisingId(AdvertisingIdCallback answer) {
  // Refused requests count too: two calls with support off leave requests_ at 2 and pending_
  // empty.
  ++requests_;
  if (!advertisingSupported_) return false;
  pending_.push_back(std::move(answer));
  return true;
}

void FakeDevice::AnswerAdvertisingId(const std::string& id, bool trackingEnabled, const std::string& error) {
  // An answer may ask again; that request waits for the next answer.
  std::vector<AdvertisingIdCallback> answers;
  // Emptying pending_ first keeps a callback's new request from growing the vector being looped
  // over.
  answers.swap(pending_);
  for (auto& answer : answers) answer(id, trackingEnabled, error);
}

}  // namespace platform
