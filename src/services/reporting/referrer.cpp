/*
 * Keeps the attribution network as an integer preference and reports readiness without waiting.
 * The ready callback runs inside initialize, so whatever it uses must exist before that call.
 */
#include "services/reporting/referrer.h"

#include "platform/world.h"

namespace Quillon {

Referrer::Referrer(platform::World& world, std::function<void()> ready)
    : onReferrerReady(std::move(ready)), world_(world) {}

void Referrer::initialize() { CompleteFind(); }

void Referrer::CompleteFind() {
  isReferrerReady = true;
  if (onReferrerReady) onReferrerReady();
}

bool Referrer::AlreadyHasReferrer() const { return Network().has_value(); }

std::optional<Quillon::Network> Referrer::Network() const {
  // Testing the key tells "nothing stored" apart from any stored number, so the default 0 below
  // never stands for a missing network.
  if (!world_.Prefs().HasKey(referrer)) return std::nullopt;
  return static_cast<Quillon::Network>(world_.Prefs().GetInt(referrer, 0));
}

void Referrer::SetNetwork(std::optional<Quillon::Network> network) {
  if (network) world_.Prefs().SetInt(referrer, static_cast<int>(*network));
}

}  // namespace Quillon
