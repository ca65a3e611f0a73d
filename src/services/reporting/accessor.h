#pragma once
// The daily access report: at most one successful post per UTC day, telling
// the publisher's endpoint that this installation was used today.
#include <cstdint>
#include <string>

#include "platform/http_client.h"

namespace platform {
class World;
}

namespace Quillon {

class Accessor {
 public:
  explicit Accessor(platform::World& world);

  // Posts the report unless one succeeded today (UTC).
  void Access();
  bool DidAccessToday();
  void CreateFormAndPost();
  void PostAccess();
  void onWebRequestComplete(const platform::HttpResult& operation);

  // The device's region, e.g. "US", read when the form is built.
  std::string CountryCode() const;
  // "android", "ios", or "unknown" elsewhere.
  std::string Platform() const;

  // Today's UTC date as the short date text "MM/DD/YYYY".
  std::string TodayShortDate() const;

  // Where reports go unless the endpoint setting says otherwise. Tests point
  // it at their own server; empty means the platform's endpoint.
  static inline std::string endpointSetting;

  int32_t RETRY_THRESHOLD;
  std::string url;
  const std::string lastAccess = "PREF_LAST_ACCESS_DATE";
  bool isInstall = false;
  int32_t retryCount = 0;
  platform::FormFields form;

 private:
  platform::World& world_;
};

}  // namespace Quillon
