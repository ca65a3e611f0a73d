/*
 * Switches collisions on or off for each pairing of the six game layers, from a short list of
 * pairs that meet.
 */
#include "content/physics_layers.h"

#include <utility>

#include "platform/physics.h"

namespace content {

void ApplyLayerRules(platform::PhysicsWorld& physics) {
  constexpr int kGameLayers[] = {kBlockLayer,        kEndingLineLayer, kEndingSolidLayer,
                                 kEndingTargetLayer, kCharacterLayer,  kBallLayer};
  constexpr std::pair<int, int> kMeet[] = {{kCharacterLayer, kBlockLayer},
                                           {kCharacterLayer, kEndingLineLayer},
                                           {kBallLayer, kEndingTargetLayer},
                                           {kEndingSolidLayer, kEndingSolidLayer}};
  for (const int a : kGameLayers) {
    for (const int b : kGameLayers) {
      // Stays false for unlisted pairs, so ball against ball is switched off explicitly. Both
      // orders are compared, giving (a, b) and (b, a) the same answer.
      bool meet = false;
      for (const auto& [x, y] : kMeet) meet = meet || (a == x && b == y) || (a == y && b == x);
      physics.SetLayersCollide(a, b, meet);
    }
  }
}

}  // namespace content
