#pragma once
// The browser as a device. The device identifier is 32 random lowercase hex
// digits drawn at the first run (crypto.getRandomValues) and kept in the
// page's localStorage under "device-id", beside the preferences but not among
// them: clearing every preference leaves it, as reinstalling nothing on a
// phone keeps its vendor identifier. Two browsers, or two profiles, never
// share one. Where localStorage is refused the identifier lasts for the run.
// Browsers give pages no advertising identifier.
#include <string>

#include "platform/device.h"

namespace platform {

class WebDevice : public Device {
 public:
  WebDevice(std::string packageId, Log& log);

  PlatformKind Platform() const override { return PlatformKind::kWeb; }
  std::string PackageId() const override { return packageId_; }
  std::string DeviceId() const override { return deviceId_; }
  bool RequestAdvertisingId(AdvertisingIdCallback) override { return false; }

 private:
  std::string packageId_;
  std::string deviceId_;
};

// 32 lowercase hex digits from the browser's cryptographic generator.
std::string RandomDeviceId();
// Whether `id` is what RandomDeviceId makes: anything else in the entry is replaced.
bool IsDeviceId(const std::string& id);

}  // namespace platform
