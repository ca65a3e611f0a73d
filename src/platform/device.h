#pragma once
// The device: which platform the game runs on, the application's package
// identifier, a stable identifier of this device for this application, and the
// advertising identifier request.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/world.h"

namespace platform {

enum class PlatformKind { kAndroid, kIos, kDesktop, kWeb };

// "android", "ios", "desktop", "web".
std::string_view PlatformName(PlatformKind kind);

// The answer to an advertising identifier request: the identifier (empty when
// the platform has none), whether the user allows tracking, and an error text
// (empty on success). Always called on the main thread.
using AdvertisingIdCallback =
    std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;

class Device : public WorldService {
 public:
  virtual PlatformKind Platform() const = 0;
  // Reverse domain name, e.g. "com.example.burstrun".
  virtual std::string PackageId() const = 0;
  // The same text at every call and every run on this device; differs between
  // applications (package identifiers) on the same device.
  virtual std::string DeviceId() const = 0;
  // Asks for the advertising identifier. False at once, and `answer` is never
  // called, when the platform does not support one; otherwise true, and
  // `answer` is called later, on the main thread.
  virtual bool RequestAdvertisingId(AdvertisingIdCallback answer) = 0;
};

// A device that the test or the headless harness sets up as it likes: any
// platform, and an advertising identifier answered when the test says so.
class FakeDevice : public Device {
 public:
  FakeDevice(PlatformKind platform = PlatformKind::kAndroid, std::string packageId = "com.example.burstrun",
             std::string deviceId = "fake-device-id")
      : platform_(platform), packageId_(std::move(packageId)), deviceId_(std::move(deviceId)) {}

  PlatformKind Platform() const override { return platform_; }
  std::string PackageId() const override { return packageId_; }
  std::string DeviceId() const override { return deviceId_; }
  bool RequestAdvertisingId(AdvertisingIdCallback answer) override;

  void SetDeviceId(std::string id) { deviceId_ = std::move(id); }
  // When false, requests are refused at once as on a desktop. True by default.
  void SetAdvertisingSupported(bool supported) { advertisingSupported_ = supported; }
  int AdvertisingRequests() const { return requests_; }
  // Answers every request made so far, oldest first.
  void AnswerAdvertisingId(const std::string& id, bool trackingEnabled, const std::string& error = "");

 private:
  PlatformKind platform_;
  std::string packageId_;
  std::string deviceId_;
  bool advertisingSupported_ = true;
  int requests_ = 0;
  std::vector<AdvertisingIdCallback> pending_;
};

}  // namespace platform
