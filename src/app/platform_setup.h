#pragma once
// Installs the platform services a world needs to run the game: the real
// backends on the desktop, the same program with null devices headless.
#include <string>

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
};

void InstallPlatform(platform::World& world, const PlatformOptions& options);

}  // namespace app
