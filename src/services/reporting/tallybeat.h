#pragma once
// The publisher's reporting library: once per UTC day, at start-up, posts a
// small form to the access endpoint. It starts by itself from the engine's
// start-up hook, before any scene, and never reports back to the game; the
// game only reads the custom user id (the ad SDK's user id).
#include <memory>
#include <string>

#include "services/reporting/accessor.h"
#include "services/reporting/identifier.h"
#include "services/reporting/referrer.h"

namespace platform {
class World;
}

namespace Quillon {

class Tallybeat {
 public:
  Tallybeat() = delete;

  static inline std::unique_ptr<Identifier> identifier;
  static inline std::unique_ptr<Referrer> referrer;
  static inline std::unique_ptr<Accessor> accessor;

  // The installation's custom user id; starts the library first if needed.
  static std::string CustomUserID();
  // The start-up hook: runs once per run, before any scene is loaded.
  static void AfterSceneLoad(platform::World& world);
  static void initialize();

  static void OnIdentifierReady();
  static void OnReferrerReady();
  static void TryToSetAccessReady();
  static bool IsReadyToAccess();
  static void OnAccessReady();

 private:
  friend class TallybeatHost;
  static void Detach(platform::World& world);
  static inline platform::World* world_ = nullptr;
};

}  // namespace Quillon
