#pragma once
// The attribution network that brought the install. No lookup is made: the
// referrer is ready at once, and a network is known only when one was stored.
#include <functional>
#include <optional>
#include <string>

#include "services/reporting/network.h"

namespace platform {
class World;
}

namespace Quillon {

class Referrer {
 public:
  Referrer(platform::World& world, std::function<void()> onReferrerReady);

  void initialize();
  void CompleteFind();
  bool AlreadyHasReferrer() const;
  bool IsReferrerReady() const { return isReferrerReady; }
  // The stored network, which may lie outside the enumeration if the store says so.
  std::optional<Quillon::Network> Network() const;
  // Storing nothing changes nothing.
  void SetNetwork(std::optional<Quillon::Network> network);

  bool isReferrerReady = false;
  std::function<void()> onReferrerReady;
  std::string ReferrerContent;
  const std::string referrer = "PREF_REFERRER";
  // Seconds a referrer lookup may take; kept for a lookup to come.
  float findReferTimeOut = 30.0f;

 private:
  platform::World& world_;
};

}  // namespace Quillon
