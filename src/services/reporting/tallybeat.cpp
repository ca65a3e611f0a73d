/*
 * Creates the identifier, referrer and accessor for one world and triggers the access report once
 * the first two are ready. Both ready callbacks run the same check, so the report waits for
 * whichever finishes last. The objects and the world pointer are static, and a host service owned
 * by the world clears them when it is destroyed.
 */
#include "services/reporting/tallybeat.h"

#include "platform/fail.h"
#include "platform/startup_hooks.h"
#include "platform/world.h"

namespace Quillon {

// Ties the library's objects to the world they report for: when that world
// goes (tests make many), the objects go with it.
class TallybeatHost : public platform::WorldService {
 public:
  explicit TallybeatHost(platform::World& world) : world_(world) {}
  ~TallybeatHost() override { Tallybeat::Detach(world_); }

 private:
  platform::World& world_;
};

namespace {
// The constant exists for its initializer, which registers the hook during static initialization.
const bool kRegistered = platform::StartupHooks::Add("tallybeat", &Tallybeat::AfterSceneLoad);
}  // namespace

void Tallybeat::AfterSceneLoad(platform::World& world) {
  (void)kRegistered;
  // Keeps a repeated hook from adding a second host to the same world.
  if (!world.Service<TallybeatHost>()) world.AddService(std::make_unique<TallybeatHost>(world));
  world_ = &world;
  initialize();
}

void Tallybeat::Detach(platform::World& world) {
  // If another world has taken over since, the objects belong to that one and must survive this
  // world's end.
  if (world_ != &world) return;
  accessor.reset();
  referrer.reset();
  identifier.reset();
  world_ = nullptr;
}

std::string Tallybeat::CustomUserID() {
  if (!identifier) initialize();
  return identifier->CustomUser();
}

void Tallybeat::initialize() {
  platform::Require(world_ != nullptr, "Tallybeat", "used before the start-up hook gave it a world");
  world_->GetLog().Write("[TALLYBEAT] INIT");
  identifier = std::make_unique<Identifier>(*world_, &Tallybeat::OnIdentifierReady);
  referrer = std::make_unique<Referrer>(*world_, &Tallybeat::OnReferrerReady);
  accessor = std::make_unique<Accessor>(*world_);
  // Starts only after all three objects exist: a callback may come at once, and the second one to
  // finish runs the accessor within this call.
  identifier->initialize();
  referrer->initialize();
}

void Tallybeat::OnIdentifierReady() { TryToSetAccessReady(); }
void Tallybeat::OnReferrerReady() { TryToSetAccessReady(); }

void Tallybeat::TryToSetAccessReady() {
  if (IsReadyToAccess()) OnAccessReady();
}

bool Tallybeat::IsReadyToAccess() {
  return identifier && referrer && identifier->IsIdentifierReady() && referrer->IsReferrerReady();
}

void Tallybeat::OnAccessReady() { accessor->Access(); }

}  // namespace Quillon
