/*
 * Gives the browser a lasting identifier: the constructor keeps the stored entry if it has the
 * right form, and otherwise draws a new one and tries to store it.
 */
#include "platform/web/web_device.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/log.h"
#include "platform/web/web_storage.h"

namespace platform {

namespace {
constexpr const char* kEntry = "device-id";

EM_JS(char*, js_random_hex, (int bytes), {
  var values = new Uint8Array(bytes);
  crypto.getRandomValues(values);
  var hex = "";
  for (var i = 0; i < values.length; ++i) hex += (values[i] < 16 ? "0" : "") + values[i].toString(16);
  return allocateUTF8(hex);
});
}  // namespace

std::string RandomDeviceId() {
  // 16 bytes make 32 digits, since a byte below 16 gets a leading zero; the text is allocated on
  // the C heap, so it is freed here once copied.
  char* text = js_random_hex(16);
  std::string id(text);
  std::free(text);
  return id;
}

bool IsDeviceId(const std::string& id) {
  if (id.size() != 32) return false;
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

WebDevice::WebDevice(std::string packageId, Log& log) : packageId_(std::move(packageId)) {
  const std::optional<std::string> kept = web_storage::Get(kEntry);
  if (kept && IsDeviceId(*kept)) {
    deviceId_ = *kept;
    return;
  }
  deviceId_ = RandomDeviceId();
  // A first run has no entry and logs nothing here.
  if (kept) log.Write("device: the kept device identifier is not one this game made; a new one replaces it");
  if (!web_storage::Set(kEntry, deviceId_)) log.Write("device: the device identifier cannot be kept; it lasts for this run");
}

}  // namespace platform
