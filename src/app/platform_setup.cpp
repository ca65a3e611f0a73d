/*
 * Equips a world with the desktop's services and, for a run with a window, builds the host that
 * drives its frames. InstallPlatform settles the preference store first, because the store's path
 * also decides where the analytics go, and then adds the services, choosing by `headless` where
 * the two kinds of run differ. OpenFrameHost opens the window, prepares the drawer and hands both
 * to a loop, or returns null.
 */
#include "app/platform_setup.h"

#include <filesystem>
#include <memory>

#include "app/game_drawer.h"
#include "build_settings.h"
#include "platform/curl/curl_http_client.h"
#include "platform/desktop/desktop_device.h"
#include "platform/desktop/desktop_haptics.h"
#include "platform/desktop/environment_locale.h"
#include "platform/ffmpeg/ffmpeg_video.h"
#include "platform/desktop/jsonl_analytics.h"
#include "platform/openal/openal_audio.h"
#include "platform/sdl/sdl_url_opener.h"
#include "platform/sdl/sdl_window.h"
#include "platform/desktop/window_loop.h"
#include "platform/desktop/simulated_ad_network.h"
#include "platform/sqlite/sqlite_preferences.h"
#include "platform/physics.h"
#include "platform/ui_system.h"
#include "platform/url_opener.h"
#include "platform/world.h"

namespace app {

void InstallPlatform(platform::World& world, const PlatformOptions& options) {
  std::string prefsPath = options.prefsPath;
  // A headless run without a path keeps it empty: it opens no preference file, and the data folder
  // below cannot be taken from one.
  if (prefsPath.empty() && !options.headless) prefsPath = platform::DefaultPreferencePath(build_settings::kPackageId);
  if (options.initialPrefs) {
    // Written to the backend before the game sees it, so a replay starts from
    // the recorded store without pref lines of its own in the trace.
    std::unique_ptr<platform::PreferenceStore> store =
        prefsPath.empty() ? std::make_unique<platform::SnapshotPreferenceStore>()
                          : platform::OpenPreferenceFile(prefsPath, world.GetLog(), options.storeInUse);
    // The file may hold keys from an earlier run; those missing from the recording would otherwise
    // survive next to the recorded ones.
    store->RemoveAll();
    for (const auto& [key, value] : *options.initialPrefs) store->Put(key, value);
    world.Prefs().Open(std::move(store));
  } else if (!prefsPath.empty()) {
    world.Prefs().Open(platform::OpenPreferenceFile(prefsPath, world.GetLog(), options.storeInUse));
  }

  std::string dataDir = options.dataDir;
  // "/tmp/run/prefs" gives "/tmp/run". A bare file name has an empty parent, so the next line
  // falls back to the temporary folder.
  if (dataDir.empty() && !prefsPath.empty()) dataDir = std::filesystem::path(prefsPath).parent_path().string();
  if (dataDir.empty()) dataDir = std::filesystem::temp_directory_path().string() + "/burstrun-headless";

  world.AddService(std::make_unique<platform::DesktopDevice>(build_settings::kPackageId));
  world.AddService(std::make_unique<platform::EnvironmentLocale>());
  world.AddService(std::make_unique<platform::DesktopHaptics>(world));
  // `headlessAwaitsHttp` has no effect in a window run, as both flags must be set.
  world.AddService(std::make_unique<platform::CurlHttpClient>(world, options.headless && options.headlessAwaitsHttp,
                                                              options.httpSettings.value_or(platform::HttpSettings{}),
                                                              options.stopRequested));
  if (options.headless) {
    world.AddService(std::make_unique<platform::NullUrlOpener>(world));
  } else {
    world.AddService(std::make_unique<platform::SdlUrlOpener>(world));
    // Headless has no video backend: players keep their settings and show nothing.
    world.AddService(std::make_unique<platform::FfmpegVideo>(world, options.videoInStep));
  }
  world.AddService(std::make_unique<platform::JsonlAnalytics>(world, dataDir, options.analyticsFails));
  // Headless ad cards close themselves; at the desktop the player closes them.
  const platform::SimulatedAdSettings adSettings =
      options.headless ? platform::SimulatedAdSettings::Headless() : platform::SimulatedAdSettings{};
  // Settings given in the options replace these defaults as a whole; the two are not merged field
  // by field.
  world.AddService(std::make_unique<platform::SimulatedAdNetwork>(world, options.adSettings.value_or(adSettings)));
  platform::InstallAudio(world, options.headless);
  platform::InstallPhysics(world);
  platform::InstallUi(world);
}

// Gives the caller a host that owns both window and drawer. On null, the reason is in `error`, as
// the failing Open or Init left it.
std::unique_ptr<platform::FrameHost> OpenFrameHost(const GameOptions& options, platform::World& world,
                                                   std::string& error) {
  platform::WindowOptions windowOptions;
  // A width of 0 means no size was asked for, and the window options keep their own defaults.
  if (options.screen.width > 0) {
    windowOptions.width = options.screen.width;
    windowOptions.height = options.screen.height;
  }
  platform::WindowLoopOptions loopOptions;
  loopOptions.fps = options.fps;
  loopOptions.screenshotPath = options.screenshotPath;
  loopOptions.screenshotAt = options.screenshotAt;
  loopOptions.exitAfterScreenshot = options.exitAfterScreenshot;
  loopOptions.benchFrames = options.benchFrames;
  loopOptions.renderScale = options.renderScale;
  // With vsync on, presenting a frame can wait for the display's refresh, and a benchmark would
  // time that wait instead of the game's work.
  windowOptions.vsync = loopOptions.screenshotPath.empty() && loopOptions.benchFrames == 0;
  auto window = std::make_unique<platform::SdlWindow>();
  if (!window->Open(windowOptions, error)) return nullptr;
  std::unique_ptr<platform::FrameDrawer> drawer = MakeGameDrawer(options.assetsDir, world.GetLog());
  if (!drawer->Init(error)) {
    // Adds the window's context description to the drawer's message, so a failure shows what it
    // ran on. On this return the drawer is destroyed before the window, in reverse order of
    // declaration.
    error += " [" + window->ContextDescription() + "]";
    return nullptr;
  }
  return std::make_unique<platform::WindowLoop>(std::move(window), std::move(drawer), loopOptions);
}

}  // namespace app
