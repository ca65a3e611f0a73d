#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "app/game_app.h"
#include "app/render_scale_option.h"
#include "app/run_length.h"
#include "build_settings.h"

#if BURSTRUN_MIMALLOC
#include <mimalloc.h>
#endif

int main(int argc, char** argv) {
  CLI::App cli{"burstrun: hold to run, lift to stop"};
  app::GameOptions game;
  game.headless = false;  // the window is the default; --headless asks for none
  game.assetsDir = BURSTRUN_ASSETS;
  cli.add_flag("--headless", game.headless, "Run without a window or sound device, on a manual clock");
  cli.add_option("--seed", game.seed, "Seed of the random generator (default: 1 headless, drawn from the clock in a window)");
  // Taken as text and read by run_length.h, which refuses what would never end.
  std::string seconds, frames;
  cli.add_option("--seconds", seconds, "Real seconds to run (above 0, at most 1e9)");
  cli.add_option("--frames", frames, "Frames to run (wins over --seconds; above 0)");
  cli.add_option("--fps", game.fps, "Frames per second")->check(CLI::Range(1, 1000));
  cli.add_option("--prefs", game.prefsPath, "Preference store file");
  cli.add_option("--data-dir", game.dataDir, "Folder for the analytics file");
  cli.add_option("--trace", game.tracePath, "Write the trace (JSON lines) to this file");
  cli.add_option("--now", game.now, "Calendar clock at start, YYYY-MM-DDTHH:MM:SS local time");
  cli.add_option("--assets", game.assetsDir, "Folder holding patterns/ and sounds/");
  cli.add_option("--script", game.scriptPath, "Timed input lines to play (see the README)");
  cli.add_option("--record", game.recordPath, "Write the run's input, seed, clock and store as a script to replay");
  cli.add_option("--prefs-from-record", game.prefsFromRecord,
                 "Start the store with the keys a --record file lists (a --prefs file is emptied first)");
  cli.add_flag("--bot", game.bot, "Let the autopilot play (not with --script)");
  std::string size;
  cli.add_option("--size", size, "Window size in points, or the headless screen size in pixels, WxH (default 540x960 in a window, 1080x1920 headless)")
      ->check(CLI::Validator(
          [](std::string& text) {
            app::ScreenSize parsed;
            return app::ParseScreenSize(text, parsed) ? std::string() : "wants WxH, 1..16384 pixels a side";
          },
          "WxH"));
  cli.add_option("--screenshot", game.screenshotPath, "Save the frame drawn at --at seconds as a PNG file (window only)");
  cli.add_option("--at", game.screenshotAt, "Real seconds at which --screenshot is taken (default 0: the first frame)")
      ->check(CLI::NonNegativeNumber);
  cli.add_flag("--exit-after", game.exitAfterScreenshot, "Quit once the screenshot is saved");
  cli.add_option("--bench-frames", game.benchFrames,
                 "Measure this many frames of the game in the window, print the median and 99th percentile, quit")
      ->check(CLI::PositiveNumber);
  std::string renderScale = "auto";
  cli.add_option("--render-scale", renderScale,
                 "The 3D view's side as a part of the window's, 0.1 to 1, or auto: chosen from frame times "
                 "(default auto; 1 for --screenshot)")
      ->check(CLI::Validator(
          [](std::string& text) {
            float parsed = 0;
            return app::ParseRenderScale(text, parsed) ? std::string() : "wants auto or a number from 0.1 to 1";
          },
          "auto|SCALE"));
  cli.set_version_flag("--version", build_settings::kVersion);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (game.headless && (!game.screenshotPath.empty() || game.benchFrames > 0)) {
    std::fprintf(stderr, "burstrun: --screenshot and --bench-frames need the window; leave out --headless\n");
    return 2;
  }
  if (game.exitAfterScreenshot && game.screenshotPath.empty()) {
    std::fprintf(stderr, "burstrun: --exit-after quits after --screenshot, which is missing\n");
    return 2;
  }
  std::string fault;
  if ((!seconds.empty() || cli.count("--seconds") > 0) && !app::ParseRunSeconds(seconds, game.seconds, fault)) {
    std::fprintf(stderr, "burstrun: %s\n", fault.c_str());
    return 2;
  }
  if ((!frames.empty() || cli.count("--frames") > 0) && !app::ParseRunFrames(frames, game.frames, fault)) {
    std::fprintf(stderr, "burstrun: %s\n", fault.c_str());
    return 2;
  }
  if (!size.empty()) app::ParseScreenSize(size, game.screen);
  app::ParseRenderScale(renderScale, game.renderScale);
  // A screenshot shows the full picture unless asked otherwise: its pixels
  // must not depend on how fast this machine drew the frames before.
  if (!game.screenshotPath.empty() && cli.count("--render-scale") == 0) game.renderScale = 1;
  game.seedGiven = cli.count("--seed") > 0;
#if BURSTRUN_MIMALLOC
  // Headless, memory taken from the system from here on comes in 2 MiB pages
  // where the kernel allows: the pattern pool is tens of megabytes, and each
  // small page costs a fault on first touch (10,100 faults in a 600-second bot
  // run, 8,450 with this). A window keeps small pages: a large page is
  // resident whole however little of it is used, which cost the window about
  // 17 MB at 1080x1920 for no measurable gain in its frame.
  if (game.headless) mi_option_enable(mi_option_large_os_pages);
#endif
  return app::RunGame(game);
}
