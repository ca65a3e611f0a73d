#include "services/reporting/identifier.h"

#include <openssl/evp.h>

#include <cmath>
#include <cstdio>

#include "platform/device.h"
#include "platform/world.h"

namespace Quillon {

Identifier::Identifier(platform::World& world, std::function<void()> ready)
    : onIdentifierReady(std::move(ready)), world_(world) {}

void Identifier::initialize() {
  platform::Device* device = world_.Service<platform::Device>();
  const bool asked = device && device->RequestAdvertisingId(
                                   [this](const std::string& id, bool tracking, const std::string& error) {
                                     RequestAdvertisingIDCallback(id, tracking, error);
                                   });
  if (!asked) RequestAdvertisingIDCallback("", false, "");
}

void Identifier::RequestAdvertisingIDCallback(const std::string& advertisingId, bool trackingEnabledNow,
                                              const std::string&) {
  forAdvertising = advertisingId;
  SetTrackingEnabled(trackingEnabledNow);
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
    const long long seconds = static_cast<long long>(std::floor(world_.Clock().UtcNow()));
    prefs.SetString(Idcu, HashMd5(ForVendor() + std::to_string(seconds)));
  }
  return prefs.GetString(Idcu);
}

bool Identifier::TrackingEnabled() const { return world_.Prefs().GetInt(trackingEnabled, 1) == 1; }

void Identifier::SetTrackingEnabled(bool enabled) { world_.Prefs().SetInt(trackingEnabled, enabled ? 1 : 0); }

std::string Identifier::HashMd5(const std::string& strToEncrypt) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1 &&
                  EVP_DigestUpdate(ctx, strToEncrypt.data(), strToEncrypt.size()) == 1 &&
                  EVP_DigestFinal_ex(ctx, digest, &length) == 1;
  EVP_MD_CTX_free(ctx);
  std::string hex;
  if (ok) {
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
      std::snprintf(pair, sizeof pair, "%02x", digest[i]);
      hex += pair;
    }
  }
  while (hex.size() < 32) hex.insert(hex.begin(), '0');
  return hex;
}

}  // namespace Quillon
