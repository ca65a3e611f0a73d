/*
 * Builds the device identifier once, in the constructor, by hashing; an unreadable file and a
 * blank first line both come back as an empty string, which moves the search on to its next
 * source.
 */
#include "platform/desktop/desktop_device.h"

#include <unistd.h>

#include <climits>
#include <fstream>

#include "platform/sha256.h"

namespace platform {

namespace {
std::string Trimmed(const std::string& line) {
  const size_t begin = line.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  const size_t end = line.find_last_not_of(" \t\r\n");
  return line.substr(begin, end - begin + 1);
}

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  return Trimmed(line);
}

std::string HostName(const std::string& given) {
  if (!given.empty()) return given;
  // The spare zeroed byte keeps the name terminated even if gethostname truncates it.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof(name) - 1) != 0) return "localhost";
  return name;
}

std::string MachineId(const std::vector<std::string>& files, const std::string& hostName) {
  for (const std::string& path : files) {
    std::string id = FirstLine(path);
    if (!id.empty()) return id;
  }
  return HostName(hostName);
}
}  // namespace

// The hash reads packageId_, not the moved-from parameter, so packageId_ must stay declared before
// deviceId_.
DesktopDevice::DesktopDevice(std::string packageId, std::vector<std::string> machineIdFiles, std::string hostName)
    : packageId_(std::move(packageId)), deviceId_(Sha256Hex(MachineId(machineIdFiles, hostName) + ":" + packageId_)) {}

}  // namespace platform
