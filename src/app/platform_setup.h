#pragma once
// Installs the platform services a world needs to run the game: the real
// backends on the desktop, the same program with null devices headless.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/game_app.h"
#include "platform/frame_host.h"
#include "platform/preferences.h"

#include "platform/http_client.h"
#include "platform/desktop/simulated_ad_network.h"

namespace platform {
class World;
}

namespace app {

struct PlatformOptions {
  // No window, no sound device, HTTP results awaited so runs repeat exactly.
  bool headless = false;
  // The preference file; empty: the user's data folder on the desktop, memory headless.
  std::string prefsPath;
  // Where analytics.jsonl goes; empty: the preference file's folder, or none headless.
  std::string dataDir;
  // Makes the analytics SDK's start-up fail (to exercise the failure path).
  bool analyticsFails = false;
  // Video frames wait for their decoding instead of being skipped: runs on a
  // fixed step (screenshots, benchmarks) show the same pictures every time.
  bool videoInStep = false;

  // Set only by programs that build the world themselves (fault runs, tools):
  // the command line never reaches these.
  // The simulated ad network's behaviour; unset: the program's own.
  std::optional<platform::SimulatedAdSettings> adSettings;
  // HTTP time-outs; unset: the build settings.
  std::optional<platform::HttpSettings> httpSettings;
  // Headless only: false lets posts run across frames as in a window, so a
  // slow endpoint shows in the frame times instead of inside one frame.
  bool headlessAwaitsHttp = true;
  // When set, receives why the store must not be used (another running copy
  // holds it; the store then only reads) instead of that going to the log.
  std::string* storeInUse = nullptr;
  // Headless: polled while a frame waits for a post, so a stop signal does not
  // wait for an endpoint that never answers; true ends the wait.
  std::function<bool()> stopRequested;

  // When set, the store starts holding exactly these keys: a file store is
  // emptied and refilled, otherwise they are kept in memory. Nothing is traced.
  std::optional<std::vector<std::pair<std::string, platform::PrefValue>>> initialPrefs;
};

void InstallPlatform(platform::World& world, const PlatformOptions& options);

// The window (or page) that shows the game and takes its input: null with the
// reason in `error` when it cannot open (no display, no GL context).
std::unique_ptr<platform::FrameHost> OpenFrameHost(const GameOptions& options, platform::World& world,
                                                   std::string& error);

}  // namespace app
