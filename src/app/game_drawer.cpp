#include "app/game_drawer.h"

#include <algorithm>
#include <cmath>

#include "platform/camera_brain.h"
#include "platform/camera_registry.h"
#include "platform/gl/gl_scene_renderer.h"
#include "platform/gl/gl_scene_target.h"
#include "platform/gl/gl_ui_renderer.h"
#include "platform/desktop/simulated_ad_network.h"
#include "platform/render_list.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace app {

namespace {

// The splash has no camera: the sky alone lies under its logo.
const platform::CameraBrain* ShownBrain(platform::World& world) {
  for (const platform::CameraBrain* brain : platform::CameraRegistry::Of(world).Brains()) {
    if (brain->Enabled() && brain->Object().ActiveInHierarchy()) return brain;
  }
  return nullptr;
}

class GameDrawer : public platform::FrameDrawer {
 public:
  GameDrawer(std::string assetsDir, platform::Log& log) : assetsDir_(std::move(assetsDir)) { ui_.SetLog(&log); }

  bool Init(std::string& error) override {
    return scene_.Init(error) && target_.Init(error) && ui_.Init(assetsDir_, error);
  }

  void Draw(platform::World& world, int pixelWidth, int pixelHeight) override {
    // A full-screen ad card hides the game and its time stands still:
    // neither the scene nor the game's own UI is drawn beneath it, the card
    // lies over black.
    if (const auto* ads = world.Service<platform::SimulatedAdNetwork>(); ads != nullptr && ads->Card().visible) {
      scene_.Skip(pixelWidth, pixelHeight);
      ui_.Draw(world, pixelWidth, pixelHeight, platform::UiRenderer::Layers::AdCardOnly);
      return;
    }
    list_.Clear();
    platform::CameraPose camera;
    if (const platform::CameraBrain* brain = ShownBrain(world)) {
      camera = brain->Pose();
      platform::GatherRenderList(world, list_);
    }
    const double gameTime = world.Clock().GameTime();
    const int viewWidth = Scaled(pixelWidth), viewHeight = Scaled(pixelHeight);
    if (sceneScale_ < 1.0f && target_.Bind(viewWidth, viewHeight)) {
      scene_.Draw(list_, camera, viewWidth, viewHeight, gameTime);
      target_.Present(pixelWidth, pixelHeight);
    } else {
      scene_.Draw(list_, camera, pixelWidth, pixelHeight, gameTime);
    }
    ui_.Draw(world, pixelWidth, pixelHeight);
  }

  void SetSceneScale(float scale) override {
    scale = std::clamp(scale, 0.1f, 1.0f);
    if (scale == sceneScale_) return;  // the hosts tell it every frame
    sceneScale_ = scale;
    if (sceneScale_ >= 1.0f) target_.Release();  // its memory is the driver's: given back
  }

  int DrawCalls() const override { return scene_.DrawCalls() + ui_.DrawCalls(); }

 private:
  int Scaled(int pixels) const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * sceneScale_)));
  }

  std::string assetsDir_;
  platform::SceneRenderer scene_;
  platform::UiRenderer ui_;
  platform::SceneTarget target_;
  float sceneScale_ = 1.0f;
  // Kept from frame to frame so its storage is reused.
  platform::RenderList list_;
};

}  // namespace

std::unique_ptr<platform::FrameDrawer> MakeGameDrawer(const std::string& assetsDir, platform::Log& log) {
  return std::make_unique<GameDrawer>(assetsDir, log);
}

}  // namespace app
