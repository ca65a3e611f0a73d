// Renders the game screen's UI into a PNG, for looking at it without playing:
//
//   render_ui_png OUT.png [--size WxH] [--stage N] [--overlay] [--ad interstitial|rewarded]
//
// The game scene is built on a manual clock with recording services, a real
// video decoder for the promotion surface and the simulated ad network. The
// background is a flat sky blue standing in for the 3D scene. --overlay shows
// the death overlay with the keep-score offer; --ad shows a full-screen ad card.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/game_scene.h"
#include "content/pattern_data.h"
#include "content/pattern_templates.h"
#include "game/game_manager.h"
#include "platform/analytics.h"
#include "platform/ffmpeg/ffmpeg_video.h"
#include "platform/gl/gl_ui_renderer.h"
#include "platform/openal/openal_audio.h"
#include "platform/desktop/simulated_ad_network.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/http_client.h"
#include "platform/locale.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/ui_system.h"
#include "platform/url_opener.h"
#include "platform/world.h"
#include "services/reporting/tallybeat.h"

namespace {

// Returns the exit code, so main can report and leave in one statement.
int Fail(const std::string& why) {
  std::fprintf(stderr, "render_ui_png: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Fail("usage: render_ui_png OUT.png [--size WxH] [--stage N] [--overlay] [--ad FORMAT]");
  const std::string out = argv[1];
  int width = 540, height = 960, stage = 1;
  bool overlay = false;
  std::string ad;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that takes a value matches only if another argument follows; a trailing "--size"
    // therefore ends up as an unknown option. The ++i below consumes the value.
    if (a == "--size" && i + 1 < argc) {
      // Both numbers must convert: "270x480" yields 2 and passes, "270" yields 1 and is refused.
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return Fail("--size wants WxH");
    } else if (a == "--stage" && i + 1 < argc) {
      stage = std::atoi(argv[++i]);
    } else if (a == "--overlay") {
      overlay = true;
    } else if (a == "--ad" && i + 1 < argc) {
      ad = argv[++i];
    } else {
      return Fail("unknown option " + a);
    }
  }
  const std::string assets = BURSTRUN_ASSETS;

  // The last argument 0 keeps a driver already chosen in the environment; offscreen is only the
  // default.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail(std::string("no SDL video: ") + SDL_GetError());
  // Must precede SDL_CreateWindow, which picks the window's pixel format from these attributes.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* window = SDL_CreateWindow("ui", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) return Fail(std::string("no window: ") + SDL_GetError());
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return Fail(std::string("no GL context: ") + SDL_GetError());

  // Declared outside the block below so that it outlives the world, whose log is given its
  // address.
  platform::StderrLog stderrLog;
  int code = 0;
  {
    // The world, the scene and the renderer live in this inner block, so they are destroyed while
    // the GL context still exists.
    platform::World world;
    world.GetLog().AddSink(&stderrLog);
    // Stored before the scene is built, so the stage is already in the preferences by then.
    world.Prefs().SetInt("stage", stage);
    world.AddService(std::make_unique<platform::RecordingHaptics>(world.GetTrace()));
    world.AddService(std::make_unique<platform::FixedLocale>("US"));
    world.AddService(std::make_unique<platform::FakeDevice>(platform::PlatformKind::kDesktop));
    world.AddService(std::make_unique<platform::RecordingHttpClient>(world));
    world.AddService(std::make_unique<platform::RecordingUrlOpener>(world));
    world.AddService(std::make_unique<platform::RecordingAnalytics>(world));
    auto& video = world.AddService(std::make_unique<platform::FfmpegVideo>(world, /*inStep=*/true));
    auto& ads = world.AddService(std::make_unique<platform::SimulatedAdNetwork>(world));
    platform::InstallAudio(world, true);
    platform::InstallPhysics(world);
    // The same size as the window, the viewport and the PNG, so the UI's layout fits the picture.
    platform::InstallUi(world).SetScreenSize(width, height);

    const content::PatternSetLoadResult loaded = content::LoadPatternSet(assets + "/patterns");
    if (!loaded.Ok()) return Fail(loaded.error);
    content::GameSceneOptions options;
    options.patterns = std::make_shared<const content::PatternTemplates>(content::MakePatternTemplates(loaded.set));
    options.sounds = content::GameSceneSounds::In(assets + "/sounds");
    options.videoFolder = assets + "/videos";
    options.playMusic = false;
    Quillon::Tallybeat::AfterSceneLoad(world);
    content::GameScene scene = content::BuildGameScene(world, options);

    // Give the promotion clip's decoder a moment to hand over its first frame.
    world.RunFrames(2);
    // The decoder needs real time, hence the sleep, while the frames run with a step of 0.0. The
    // wait is bounded at 300 rounds of 5 ms, about 1.5 s of sleep; after that the picture is made
    // without a clip frame.
    for (int i = 0; i < 300 && video.CurrentFrame(1) == nullptr; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      world.RunFrame(0.0);
    }
    world.RunFrames(30);
    // Switched on after the frames above: unless --ad is given too, no further world frame runs
    // between this and the drawing.
    if (overlay) {
      scene.gameManager->gameoverPanel->SetActive(true);
      scene.gameManager->KeepScoreParent->SetActive(true);
    }
    if (!ad.empty()) {
      // Start-up, load and show are each followed by a stretch of world time, 3.5 s in all,
      // because the manual clock moves only while the world is run. Showing straight after loading
      // would leave the network no time in between.
      ads.SetSdkKey("render-tool");
      ads.Initialize();
      world.RunSeconds(1);
      const std::string unit = "render-tool-unit";
      // Any word other than "rewarded" takes the interstitial branch.
      if (ad == "rewarded") {
        ads.LoadRewarded(unit);
        world.RunSeconds(1);
        ads.ShowRewarded(unit);
      } else {
        ads.LoadInterstitial(unit);
        world.RunSeconds(1);
        ads.ShowInterstitial(unit);
      }
      world.RunSeconds(1.5);
    }

    platform::UiRenderer renderer;
    renderer.SetLog(&world.GetLog());
    std::string error;
    if (!renderer.Init(assets, error)) return Fail(error);
    // The background has to be cleared before Draw, since the UI is painted over it.
    glViewport(0, 0, width, height);
    glClearColor(0.45f, 0.7f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.Draw(world, width, height);
    std::printf("render_ui_png: %d draw calls\n", renderer.DrawCalls());

    // Four bytes a pixel: 540 x 960 needs 2,073,600.
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4));
    // Rows are packed without padding, matching the stride of width * 4 handed to the PNG writer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL returns the bottom row first and a PNG starts at the top; the writer reverses the rows,
    // so the buffer needs no second copy.
    stbi_flip_vertically_on_write(1);
    // A failed write is kept in code instead of returned, so the clean-up below still runs before
    // the tool exits with 1.
    if (!stbi_write_png(out.c_str(), width, height, 4, pixels.data(), width * 4)) code = Fail("cannot write " + out);
    // Taken off before the block ends, so lines logged while the world is torn down no longer
    // reach this sink.
    world.GetLog().RemoveSink(&stderrLog);
  }
  // Reverse order of creation: context, window, then SDL itself.
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return code;
}
