#pragma once
// The game's collision layers: pairs that can never matter are never tested.
// A pair matters when a contact call-in reacts to it or when both push:
// - the character sets off wall blocks (they burst or stop it) and the
//   ending's walk and end lines;
// - the ball sets off the tower levels and the roulette slots;
// - the ending's solid pieces land on its floor and on one another.
// Nothing else reacts to any contact, so the character passing over the
// ending's floor, the ball falling through it, blocks flying into the
// ending, or the ball leaving the character's hand cost nothing.
namespace platform {
class PhysicsWorld;
}

namespace content {

constexpr int kDefaultLayer = 0;
constexpr int kBlockLayer = 1;
constexpr int kEndingLineLayer = 2;
constexpr int kEndingSolidLayer = 3;
constexpr int kEndingTargetLayer = 4;
constexpr int kCharacterLayer = 5;
constexpr int kBallLayer = 6;

// Sets which of the layers above meet. The default layer keeps meeting all.
void ApplyLayerRules(platform::PhysicsWorld& physics);

}  // namespace content
