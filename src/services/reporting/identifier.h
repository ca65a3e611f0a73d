#pragma once
// The report's identifiers: the custom user id (made once per installation),
// the device's own identifier, and the advertising identifier with the user's
// tracking choice, which arrive asynchronously.
#include <functional>
#include <string>

namespace platform {
class World;
}

namespace Quillon {

class Identifier {
 public:
  Identifier(platform::World& world, std::function<void()> onIdentifierReady);

  // Asks the platform for the advertising identifier; a platform without one
  // answers at once with no identifier and tracking off.
  void initialize();
  void RequestAdvertisingIDCallback(const std::string& advertisingId, bool trackingEnabledNow,
                                    const std::string& errorMsg);

  bool IsIdentifierReady() const { return isIdentifierReady; }
  // The device's unique identifier as the platform reports it.
  std::string ForVendor() const;
  std::string ForAdvertising() const { return forAdvertising; }
  // MD5 of the device identifier and the UTC seconds of the first read, stored
  // under "PREF_IDCU" and the same from then on.
  std::string CustomUser();
  bool TrackingEnabled() const;
  void SetTrackingEnabled(bool enabled);

  // RFC 1321 MD5 of the text's bytes as 32 lowercase hexadecimal digits.
  static std::string HashMd5(const std::string& strToEncrypt);

  bool isIdentifierReady = false;
  std::function<void()> onIdentifierReady;
  std::string forAdvertising;
  const std::string Idcu = "PREF_IDCU";
  const std::string trackingEnabled = "PREF_TRACKING_ENABLED";

 private:
  platform::World& world_;
};

}  // namespace Quillon
