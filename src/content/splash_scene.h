#pragma once
// The splash scene: the publisher's logo fading in and out on a canvas while
// the scene named `nextScene` loads behind it with its switch held back.
#include <string>

namespace platform {
class World;
}

namespace content {

// Sprite of the publisher's wordmark, drawn by the renderer.
inline constexpr const char* kLogoSprite = "quillon_logo";

void BuildSplashScene(platform::World& world, const std::string& nextScene);

}  // namespace content
