// Installs the desktop audio service and prints which backend came up and
// every log line written meanwhile, one per line.
#include <cstdio>

#include "platform/openal/openal_audio.h"
#include "platform/world.h"

int main() {
  platform::World world;
  platform::CapturedLog log;
  world.GetLog().AddSink(&log);
  platform::AudioSystem& audio = platform::InstallAudio(world, false);
  std::printf("backend %s\n", audio.BackendName());
  for (const std::string& line : log.lines) std::printf("log %s\n", line.c_str());
  world.GetLog().RemoveSink(&log);
  return 0;
}
