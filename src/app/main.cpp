#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "app/game_app.h"
#include "build_settings.h"

int main(int argc, char** argv) {
  CLI::App cli{"burstrun: hold to run, lift to stop"};
  app::GameOptions game;
  game.headless = false;  // the window is the default; --headless asks for none
  game.assetsDir = BURSTRUN_ASSETS;
  cli.add_flag("--headless", game.headless, "Run without a window or sound device, on a manual clock");
  cli.add_option("--seed", game.seed, "Seed of the random generator");
  cli.add_option("--seconds", game.seconds, "Real seconds to run");
  cli.add_option("--frames", game.frames, "Frames to run (wins over --seconds)");
  cli.add_option("--fps", game.fps, "Frames per second")->check(CLI::Range(1, 1000));
  cli.add_option("--prefs", game.prefsPath, "Preference store file");
  cli.add_option("--data-dir", game.dataDir, "Folder for the analytics file");
  cli.add_option("--trace", game.tracePath, "Write the trace (JSON lines) to this file");
  cli.add_option("--now", game.now, "Calendar clock at start, YYYY-MM-DDTHH:MM:SS local time");
  cli.add_option("--assets", game.assetsDir, "Folder holding patterns/ and sounds/");
  cli.add_option("--script", game.scriptPath, "Timed input lines to play (see the README)");
  std::string size;
  cli.add_option("--size", size, "Window or screen size in pixels, WxH (default 1080x1920)")
      ->check(CLI::Validator(
          [](std::string& text) {
            app::ScreenSize parsed;
            return app::ParseScreenSize(text, parsed) ? std::string() : "wants WxH, 1..16384 pixels a side";
          },
          "WxH"));
  // These need the renderer; they are refused until it exists rather than ignored.
  double exitAfter = 0, screenshotAt = 0;
  std::string screenshot;
  auto* exitAfterOption = cli.add_option("--exit-after", exitAfter, "Close the window after this many seconds");
  auto* screenshotOption = cli.add_option("--screenshot", screenshot, "Save a picture of the window to this file");
  auto* atOption = cli.add_option("--at", screenshotAt, "Real seconds at which --screenshot is taken")->needs(screenshotOption);
  cli.set_version_flag("--version", build_settings::kVersion);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  for (const CLI::Option* windowOnly : {exitAfterOption, screenshotOption, atOption}) {
    if (windowOnly->count() > 0) {
      std::fprintf(stderr, "burstrun: %s is not available headless yet (there is no window to draw)\n",
                   windowOnly->get_name().c_str());
      return 2;
    }
  }
  if (!size.empty()) app::ParseScreenSize(size, game.screen);
  if (!game.headless) {
    std::fprintf(stderr, "burstrun: the window is not built yet; running headless for %g s\n",
                 game.seconds > 0 ? game.seconds : 20.0);
    game.headless = true;
    if (game.seconds <= 0 && game.frames <= 0) game.seconds = 20;
  }
  return app::RunGame(game);
}
