#pragma once
// A headless demonstration of the engine core, shown by `burstrun` until the
// game scene exists: a spinning course of patterns, a runner on a timed
// routine, and the trace of what happened.
#include <cstdint>
#include <string>

namespace app {

struct DemoOptions {
  uint64_t seed = 1;
  double seconds = 5;
  std::string tracePath;  // empty: no trace file
};

// Returns the process exit code.
int RunEngineDemo(const DemoOptions& options);

}  // namespace app
