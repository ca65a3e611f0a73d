#pragma once
// The game's collision layers. Wall blocks never need to meet one another
// (a block only ever reacts to the character), so blocks flying off a broken
// wall skip every other block: fever bursts many walls at once.
namespace content {

constexpr int kDefaultLayer = 0;
constexpr int kBlockLayer = 1;

}  // namespace content
