// Draws the game scene of a stage to a PNG, for looking at the renderer's
// output without a window:
//   SDL_VIDEODRIVER=offscreen build/tests/render_course out.png [stage] [seconds] [hold] [width height]
// The game runs headless for 4 s, then `seconds` more of real time (finger
// held down when `hold` is 1, so the character runs), then one frame is drawn from the live
// camera at `width` x `height` pixels (540 x 960 unless given).
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "content/game_scene.h"
#include "content/pattern_data.h"
#include "content/pattern_templates.h"
#include "platform/camera_brain.h"
#include "platform/gl/gl_scene_renderer.h"
#include "platform/render_list.h"
#include "platform/scene_object.h"
#include "platform/startup_hooks.h"
#include "platform/world.h"
#include "support/offscreen_gl.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: render_course OUT.png [stage] [seconds] [hold] [width height]\n");
    return 2;
  }
  const int stage = argc > 2 ? std::atoi(argv[2]) : 1;
  const double seconds = argc > 3 ? std::atof(argv[3]) : 1.0;
  const bool hold = argc > 4 && std::atoi(argv[4]) != 0;
  const int width = argc > 6 ? std::atoi(argv[5]) : 540;
  const int height = argc > 6 ? std::atoi(argv[6]) : 960;

  const content::PatternSetLoadResult patterns = content::LoadPatternSet(BURSTRUN_ASSETS "/patterns");
  if (!patterns.Ok()) {
    std::fprintf(stderr, "%s\n", patterns.error.c_str());
    return 1;
  }
  platform::World world(1);
  world.Prefs().SetInt("stage", stage);
  app::PlatformOptions options;
  options.headless = true;
  app::InstallPlatform(world, options);
  platform::RunStartupHooks(world);
  content::GameSceneOptions sceneOptions;
  sceneOptions.patterns = std::make_shared<content::PatternTemplates>(content::MakePatternTemplates(patterns.set));
  sceneOptions.playMusic = false;
  content::BuildGameScene(world, sceneOptions);
  // Past the start screen's opening (the services' start-up, the first
  // camera blend) before the finger goes down.
  world.RunSeconds(4.0);
  if (hold) world.GetInput().Queue({platform::InputKind::PointerDown, 0});
  world.RunSeconds(seconds);

  testing_support::OffscreenGl gl;
  std::string error;
  if (!gl.Open(width, height, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  platform::SceneRenderer renderer;
  if (!renderer.Init(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  platform::RenderList list;
  platform::GatherRenderList(world, list);
  const auto* brain = world.Find("MainCamera")->GetComponent<platform::CameraBrain>();
  renderer.Draw(list, brain->Pose(), width, height, world.Clock().GameTime());
  const std::vector<uint8_t> pixels = gl.ReadPixels();
  if (!stbi_write_png(argv[1], width, height, 4, pixels.data(), width * 4)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %zu meshes, %zu billboards, %zu shadows, %d draw calls\n", argv[1], list.meshes.size(),
              list.billboards.size(), list.shadows.size(), renderer.DrawCalls());
  return 0;
}
