// The settings buttons stand wholly on screen, clear of the bottom edge
// where a phone shows the banner ad, on every window shape the game fits
// itself to: portrait phones from 16:9 to 21:9, tablets, landscape, square.
#include <gtest/gtest.h>

#include <string>

#include "game/game_manager.h"
#include "platform/scene_object.h"
#include "platform/ui_canvas.h"
#include "platform/ui_element.h"
#include "platform/ui_system.h"
#include "platform/world.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;

// A phone banner: 50 points, three pixels a point on a 1080-pixel-wide
// screen, where a canvas unit is a pixel.
constexpr float kBannerHeight = 150;
// Rounding of the canvas mapping, well below a pixel.
constexpr float kSlack = 0.01f;

TEST(SettingsRow, WhollyOnScreenAboveTheBannerAtEveryShape) {
  GameHarness h;
  GameManager& gm = h.Gm();
  const struct {
    int width, height;
  } screens[] = {{540, 960}, {1080, 1920}, {1080, 2340}, {1080, 2520}, {1440, 3200},
                 {1536, 2048}, {2048, 1536}, {1920, 1080}, {1080, 1080}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    h.world.Service<platform::UiSystem>()->SetScreenSize(screen.width, screen.height);
    h.Frames(1);
    for (const platform::SceneObject* button : {gm.soundBtn, gm.vibrationBtn, gm.snsBtn}) {
      const auto& element = *button->GetComponent<platform::UiElement>();
      const platform::Canvas& canvas = *element.GetCanvas();
      const platform::Vec2 half = canvas.VisibleSize() * 0.5f;
      const platform::Mat4 toCanvas = canvas.ToCanvas(*button);
      for (float sx : {-0.5f, 0.5f}) {
        for (float sy : {-0.5f, 0.5f}) {
          const platform::Vec4 corner =
              toCanvas * platform::Vec4(sx * element.Size().x, sy * element.Size().y, 0, 1);
          EXPECT_GE(corner.x, -half.x - kSlack) << button->Name();
          EXPECT_LE(corner.x, half.x + kSlack) << button->Name();
          EXPECT_LE(corner.y, half.y + kSlack) << button->Name();
          EXPECT_GE(corner.y, -half.y + kBannerHeight - kSlack) << button->Name();
        }
      }
    }
  }
}

}  // namespace
