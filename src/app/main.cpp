#include <CLI/CLI.hpp>

#include "app/engine_demo.h"
#include "build_settings.h"

int main(int argc, char** argv) {
  CLI::App cli{"burstrun: hold to run, lift to stop"};
  app::DemoOptions demo;
  bool headless = false;
  cli.add_flag("--headless", headless, "Run without a window or sound device, on a manual clock");
  cli.add_option("--seed", demo.seed, "Seed of the random generator");
  cli.add_option("--seconds", demo.seconds, "Real seconds to run headless");
  cli.add_option("--trace", demo.tracePath, "Write the trace (JSON lines) to this file");
  cli.set_version_flag("--version", build_settings::kVersion);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  return app::RunEngineDemo(demo);
}
