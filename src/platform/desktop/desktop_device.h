#pragma once
// The desktop as a device. The device identifier is the SHA-256 (64 lowercase
// hex digits) of "<machine id>:<package id>", where the machine id is the first
// non-empty line of /etc/machine-id, else of /var/lib/dbus/machine-id, else the
// host name. It is stable across runs and reinstalls and says nothing of the
// machine id itself. Advertising identifiers do not exist here.
#include <string>
#include <vector>

#include "platform/device.h"

namespace platform {

class DesktopDevice : public Device {
 public:
  // `machineIdFiles` are tried in order; tests pass their own. `hostName`
  // stands in for the C library's host name where that library does not
  // know it (the headless program under node); empty: gethostname().
  explicit DesktopDevice(std::string packageId, std::vector<std::string> machineIdFiles = DefaultMachineIdFiles(),
                         std::string hostName = {});
  static std::vector<std::string> DefaultMachineIdFiles() { return {"/etc/machine-id", "/var/lib/dbus/machine-id"}; }

  PlatformKind Platform() const override { return PlatformKind::kDesktop; }
  std::string PackageId() const override { return packageId_; }
  std::string DeviceId() const override { return deviceId_; }
  // Refused at once: the desktop has no advertising identifier.
  bool RequestAdvertisingId(AdvertisingIdCallback) override { return false; }

 private:
  std::string packageId_;
  std::string deviceId_;
};

}  // namespace platform
