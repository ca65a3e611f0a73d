#pragma once
// Which part of a try the game is in, as the window's benchmark splits its
// frame times: each part shows a different picture (the start screen, the
// course rushing by, fever's effects, the ending area) and costs its own.
namespace content {
struct GameScene;
}
namespace platform {
class World;
}

namespace app {

// "ad" while a full-screen ad card covers the game, else "stand" (start
// screen, finger up, a death), "run", "fever", "walk" (towards the end line)
// or "ending" (throws and the dance at the end line); nullptr while the game
// scene is not on.
const char* PlayPhase(const content::GameScene& scene, const platform::World& world);

}  // namespace app
