#include "app/play_phase.h"

#include "content/game_scene.h"
#include "game/game_manager.h"
#include "platform/desktop/simulated_ad_network.h"
#include "platform/world.h"
#include "player/player_control.h"

namespace app {

const char* PlayPhase(const content::GameScene& scene, const platform::World& world) {
  const GameManager* gm = scene.gameManager;
  const PlayerControl* control = scene.playerControl;
  if (gm == nullptr || control == nullptr) return nullptr;
  if (const auto* ads = world.Service<platform::SimulatedAdNetwork>(); ads != nullptr && ads->Card().visible) return "ad";
  // The walk ends at the end line, where the character stops for the throws.
  if (gm->isWalk) return control->Speed > 0 ? "walk" : "ending";
  if (gm->isFever) return "fever";
  return control->isRun ? "run" : "stand";
}

}  // namespace app
