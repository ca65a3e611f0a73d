#pragma once
// The game's collision layers: pairs that can never matter are never tested.
// - Wall blocks never meet one another (a block only reacts to the character),
//   so blocks flying off a burst wall skip every other block.
// - The ending's trigger volumes (lines, tower levels, slots) never meet its
//   solid pieces and floor; only the character and the ball set them off.
namespace content {

constexpr int kDefaultLayer = 0;
constexpr int kBlockLayer = 1;
constexpr int kEndingTriggerLayer = 2;
constexpr int kEndingSolidLayer = 3;

}  // namespace content
