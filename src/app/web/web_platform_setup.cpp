// The browser's platform services: the page's store, fetch, vibration,
// language, a random device identifier, Web Audio, the canvas, <video>.
#include <cstdio>
#include <memory>

#include "app/game_drawer.h"
#include "app/platform_setup.h"
#include "build_settings.h"
#include "platform/desktop/jsonl_analytics.h"
#include "platform/desktop/simulated_ad_network.h"
#include "platform/openal/openal_audio.h"
#include "platform/physics.h"
#include "platform/ui_system.h"
#include "platform/web/web_audio_unlock.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_device.h"
#include "platform/web/web_frame_host.h"
#include "platform/web/web_haptics.h"
#include "platform/web/web_http_client.h"
#include "platform/web/web_locale.h"
#include "platform/web/web_preferences.h"
#include "platform/web/web_url_opener.h"
#include "platform/web/web_video.h"
#include "platform/world.h"

namespace app {

// The page keeps one store and one identity, so the command line's paths and
// recorded stores have no meaning here; the rest of the options hold as on
// the desktop.
void InstallPlatform(platform::World& world, const PlatformOptions& options) {
  world.Prefs().Open(platform::OpenWebPreferences(world.GetLog()));
  world.AddService(std::make_unique<platform::WebDevice>(build_settings::kPackageId, world.GetLog()));
  world.AddService(std::make_unique<platform::WebLocale>());
  world.AddService(std::make_unique<platform::WebHaptics>(world));
  world.AddService(
      std::make_unique<platform::WebHttpClient>(world, options.httpSettings.value_or(platform::HttpSettings{})));
  world.AddService(std::make_unique<platform::WebUrlOpener>(world));
  if (!options.headless) world.AddService(std::make_unique<platform::WebVideo>(world));
  // No file of ours in a browser: each event is a line of the page's console.
  world.AddService(std::make_unique<platform::JsonlAnalytics>(world, stdout, "analytics: "));
  world.AddService(std::make_unique<platform::SimulatedAdNetwork>(
      world, options.adSettings.value_or(platform::SimulatedAdSettings{})));
  platform::InstallAudio(world, options.headless);
  if (!options.headless) platform::ResumeAudioOnFirstGesture();
  platform::InstallPhysics(world);
  platform::InstallUi(world);
}

std::unique_ptr<platform::FrameHost> OpenFrameHost(const GameOptions& options, platform::World& world,
                                                   std::string& error) {
  auto canvas = std::make_unique<platform::WebCanvas>("#canvas");
  if (!canvas->Open(error)) return nullptr;
  std::unique_ptr<platform::FrameDrawer> drawer = MakeGameDrawer(options.assetsDir, world.GetLog());
  if (!drawer->Init(error)) return nullptr;
  return std::make_unique<platform::WebFrameHost>(std::move(canvas), std::move(drawer), options.renderScale);
}

}  // namespace app
