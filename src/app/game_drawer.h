#pragma once
// The game's picture: the 3D scene from the live camera, the UI over it.
#include <memory>
#include <string>

#include "platform/gl/frame_drawer.h"

namespace platform {
class Log;
}

namespace app {

// Sprites and fonts come from `assetsDir`; trouble with them goes to `log`.
std::unique_ptr<platform::FrameDrawer> MakeGameDrawer(const std::string& assetsDir, platform::Log& log);

}  // namespace app
