#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "app/game_drawer.h"
#include "platform/desktop/simulated_ad_network.h"
#include "platform/null_audio.h"
#include "platform/world.h"
#include "support/offscreen_gl.h"

namespace app {
namespace {

int Brightness(const std::vector<uint8_t>& rgba, size_t pixel) {
  return (rgba[pixel * 4] + rgba[pixel * 4 + 1] + rgba[pixel * 4 + 2]) / 3;
}

// Under a full-screen ad card the game stands still and is hidden: the 3D
// scene is not drawn at all, only the card over black.
TEST(GameDrawer, DrawsNoSceneUnderAFullScreenAdCard) {
  testing_support::OffscreenGl gl;
  std::string error;
  if (!gl.Open(90, 160, error)) GTEST_SKIP() << "no offscreen GL here: " << error;
  platform::World world;
  world.AddService(std::make_unique<platform::NullAudio>(
      world, [](const std::string&, std::string& why) -> std::shared_ptr<platform::AudioClip> {
        why = "no files here";
        return nullptr;
      }));
  platform::SimulatedAdSettings settings;
  settings.initSeconds = 0;
  auto& ads = world.AddService(std::make_unique<platform::SimulatedAdNetwork>(world, settings));
  std::unique_ptr<platform::FrameDrawer> drawer = MakeGameDrawer(BURSTRUN_SOURCE_DIR "/assets", world.GetLog());
  ASSERT_TRUE(drawer->Init(error)) << error;

  drawer->Draw(world, gl.Width(), gl.Height());
  const int sceneDraws = drawer->DrawCalls();
  EXPECT_GT(Brightness(gl.ReadPixels(), 0), 150) << "the sky, uncovered";

  ads.SetSdkKey("key");
  ads.Initialize();
  world.RunFrame(1.0 / 60);
  ads.LoadInterstitial("unit");
  world.RunSeconds(1);
  ads.ShowInterstitial("unit");
  world.RunFrame(1.0 / 60);
  ASSERT_TRUE(ads.Card().visible);

  drawer->Draw(world, gl.Width(), gl.Height());
  // The backdrop is 92 % opaque: over the sky the corner would read about 20.
  EXPECT_LT(Brightness(gl.ReadPixels(), 0), 8) << "the backdrop over black, no sky beneath";
  EXPECT_GT(drawer->DrawCalls(), 0) << "the card is drawn";
  EXPECT_GE(sceneDraws, 1);
}

}  // namespace
}  // namespace app
