#pragma once
// Which part of a try the game is in, as the window's benchmark splits its
// frame times: each part shows a different picture (the start screen, the
// course rushing by, fever's effects, the ending area) and costs its own.
namespace content {
struct GameScene;
}

namespace app {

// "stand" (start screen, finger up, a death), "run", "fever", "walk" (towards
// the end line), "ending" (throws and the dance at the end line); nullptr
// while the game scene is not on.
const char* PlayPhase(const content::GameScene& scene);

}  // namespace app
