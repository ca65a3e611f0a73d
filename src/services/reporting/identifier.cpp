/*
 * Supplies the ids the access form carries and signals when they can be read. The device's answer,
 * or the substitute for it, passes through one callback that stores the results and then notifies
 * the owner. The custom user id is derived on its first read and kept in the preferences, so it
 * does not depend on that callback.
 */
#include "services/reporting/identifier.h"

#include <cmath>

#include "platform/device.h"
#include "platform/world.h"
#include "services/reporting/md5.h"

namespace Quillon {

Identifier::Identifier(platform::World& world, std::function<void()> ready)
    : onIdentifierReady(std::move(ready)), world_(world) {}

void Identifier::initialize() {
  platform::Device* device = world_.Service<platform::Device>();
  const bool asked = device && device->RequestAdvertisingId(
                                   [this](const std::string& id, bool tracking, const std::string& error) {
                                     RequestAdvertisingIDCallback(id, tracking, error);
                                   });
  // Takes the same callback path, so the owner is still told and the report is not left waiting.
  // Here that happens before initialize returns.
  if (!asked) RequestAdvertisingIDCallback("", false, "");
}

void Identifier::RequestAdvertisingIDCallback(const std::string& advertisingId, bool trackingEnabledNow,
                                              const std::string&) {
  forAdvertising = advertisingId;
  SetTrackingEnabled(trackingEnabledNow);
  // Flag and notification come last, because the notification can lead straight to building the
  // form, which reads the values stored above.
  isIdentifierReady = true;
  if (onIdentifierReady) onIdentifierReady();
}

std::string Identifier::ForVendor() const {
  const platform::Device* device = world_.Service<platform::Device>();
  return device ? device->DeviceId() : std::string();
}

std::string Identifier::CustomUser() {
  platform::Preferences& prefs = world_.Prefs();
  if (!prefs.HasKey(Idcu)) {
    // Whole seconds only: device id "abc" at 1700000000.7 hashes the text "abc1700000000".
    const long long seconds = static_cast<long long>(std::floor(world_.Clock().UtcNow()));
    prefs.SetString(Idcu, HashMd5(ForVendor() + std::to_string(seconds)));
  }
  return prefs.GetString(Idcu);
}

bool Identifier::TrackingEnabled() const { return world_.Prefs().GetInt(trackingEnabled, 1) == 1; }

void Identifier::SetTrackingEnabled(bool enabled) { world_.Prefs().SetInt(trackingEnabled, enabled ? 1 : 0); }

std::string Identifier::HashMd5(const std::string& strToEncrypt) { return Md5Hex(strToEncrypt); }

}  // namespace Quillon
