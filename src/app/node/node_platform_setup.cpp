// The platform of the headless program under node: the desktop's headless
// services where they are plain C++ (so a run gives the desktop's trace byte
// for byte), and for what the desktop takes from SQLite and curl, a JSON file
// store (--prefs) and no network. There is no window in this build.
#include <filesystem>
#include <memory>

#include "app/platform_setup.h"
#include "build_settings.h"
#include "platform/desktop/desktop_device.h"
#include "platform/desktop/desktop_haptics.h"
#include "platform/desktop/environment_locale.h"
#include "platform/desktop/jsonl_analytics.h"
#include "platform/desktop/simulated_ad_network.h"
#include "platform/node/json_file_preferences.h"
#include "platform/node/node_host_name.h"
#include "platform/node/offline_http_client.h"
#include "platform/null_audio.h"
#include "platform/openal/vorbis_loader.h"
#include "platform/physics.h"
#include "platform/ui_system.h"
#include "platform/url_opener.h"
#include "platform/world.h"

namespace app {

void InstallPlatform(platform::World& world, const PlatformOptions& options) {
  if (options.initialPrefs) {
    // Written to the backend before the game sees it, so a replay starts from
    // the recorded store without pref lines of its own in the trace.
    std::unique_ptr<platform::PreferenceStore> store = platform::OpenJsonPreferenceFile(options.prefsPath, world.GetLog());
    store->RemoveAll();
    for (const auto& [key, value] : *options.initialPrefs) store->Put(key, value);
    world.Prefs().Open(std::move(store));
  } else if (!options.prefsPath.empty()) {
    world.Prefs().Open(platform::OpenJsonPreferenceFile(options.prefsPath, world.GetLog()));
  }

  std::string dataDir = options.dataDir;
  if (dataDir.empty() && !options.prefsPath.empty())
    dataDir = std::filesystem::path(options.prefsPath).parent_path().string();
  if (dataDir.empty()) dataDir = std::filesystem::temp_directory_path().string() + "/burstrun-headless";

  world.AddService(std::make_unique<platform::DesktopDevice>(
      build_settings::kPackageId, platform::DesktopDevice::DefaultMachineIdFiles(), platform::NodeHostName()));
  world.AddService(std::make_unique<platform::EnvironmentLocale>());
  world.AddService(std::make_unique<platform::DesktopHaptics>(world));
  world.AddService(std::make_unique<platform::OfflineHttpClient>(world));
  world.AddService(std::make_unique<platform::NullUrlOpener>(world));
  world.AddService(std::make_unique<platform::JsonlAnalytics>(world, dataDir, options.analyticsFails));
  world.AddService(std::make_unique<platform::SimulatedAdNetwork>(
      world, options.adSettings.value_or(platform::SimulatedAdSettings::Headless())));
  world.AddService(std::make_unique<platform::NullAudio>(world, platform::LoadSoundClip));
  platform::InstallPhysics(world);
  platform::InstallUi(world);
}

std::unique_ptr<platform::FrameHost> OpenFrameHost(const GameOptions&, platform::World&, std::string& error) {
  error = "this build has no window; run it with --headless (the browser's build is the page)";
  return nullptr;
}

}  // namespace app
