#include "content/splash_scene.h"

#include "platform/ui_canvas.h"
#include "platform/ui_image.h"
#include "platform/world.h"
#include "shell/async_scene_transfer.h"
#include "shell/quillon_splash.h"
#include "shell/quit.h"

namespace content {

void BuildSplashScene(platform::World& world, const std::string& nextScene) {
  // The loader first: the logo looks it up by name when it is created.
  platform::SceneObject& transfer = world.CreateObject("SceneTransfer");
  transfer.AddComponent<AsyncSceneTransfer>().sceneName = nextScene;

  platform::SceneObject& canvas = world.CreateObject("SplashCanvas");
  canvas.AddComponent<platform::Canvas>();
  platform::SceneObject& logo = world.CreateObject("Logo", &canvas);
  logo.SetActive(false);  // made whole before its components are created
  platform::Image& image = logo.AddComponent<platform::Image>();
  image.SetSprite(platform::Sprite{kLogoSprite});
  image.SetSize(platform::Vec2(720, 240));
  image.SetColor(platform::Color(1, 1, 1, 0));
  logo.AddComponent<QuillonSplash>();
  logo.SetActive(true);
  // The back key quits during the logo too.
  world.CreateObject("BackKey").AddComponent<Quit>();
}

}  // namespace content
