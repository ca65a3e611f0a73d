#pragma once
// Attribution ad networks, as stored under "PREF_REFERRER". There is no 0.
#include <cstdint>

namespace Quillon {

enum class Network : int32_t {
  Facebook = 1,
  EngineNetwork = 2,
  YouAppi = 3,
  MediationNetwork = 4,
  Mintegral = 5,
  Vungle = 6,
  Admob = 7,
  IronSource = 8,
  AdColony = 9,
  Chartboost = 10,
  Fyber = 11,
  InMobi = 12,
  Tapjoy = 13,
};

}  // namespace Quillon
