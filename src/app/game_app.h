#pragma once
// Runs the game: the platform's services, the start-up hook, the pattern data,
// the game scene, then frames until the run ends.
#include <cstdint>
#include <memory>
#include <string>

#include "app/screen_size.h"

namespace platform {
class FrameHost;
class World;
}

namespace app {

struct GameOptions {
  bool headless = true;
  uint64_t seed = 1;
  // --seed was given; without it the window game draws one (launch_seed.h).
  bool seedGiven = false;
  // Run length; frames wins when both are given. Zero for both: until quit.
  double seconds = 0;
  int64_t frames = 0;
  int fps = 60;
  std::string prefsPath;
  std::string dataDir;
  std::string tracePath;
  // Calendar clock at start, "YYYY-MM-DDTHH:MM:SS" local time; empty: the system clock.
  std::string now;
  std::string assetsDir;
  // Timed input lines (see input_script.h); empty: no scripted input.
  std::string scriptPath;
  // Writes the run's input as a script with the run's settings and store in
  // its head (see input_recorder.h); empty: no recording.
  std::string recordPath;
  // Starts the store with exactly the keys a recording's head lists (the
  // --prefs file is emptied first); empty: the store as it is.
  std::string prefsFromRecord;
  // The autopilot plays (see autopilot.h); refused together with a script.
  bool bot = false;
  // Screen size handed to the UI canvases; zero: the UI's default. In a
  // window it is the window's size in points.
  ScreenSize screen;

  // The 3D view's side as a part of the screen's (the UI is always at full
  // resolution); 0: chosen from how long frames take.
  float renderScale = 0;

  // Window runs only.
  std::string screenshotPath;  // a PNG of the frame drawn at screenshotAt
  double screenshotAt = 0;     // real seconds
  bool exitAfterScreenshot = false;
  int benchFrames = 0;  // measure this many frames of the game, print the figures, quit
};

// The process exit code: 0 after a normal end or quit (from the script, or
// SIGINT/SIGTERM, which deliver a quit at the next frame), 2 when the game
// cannot start (bad script or recording, bad pattern data, unwritable trace or
// recording file, bad date,
// no display or GL context for a window, a screenshot that cannot be written).
int RunGame(const GameOptions& options);

// A run taken one frame at a time, for hosts that own the loop themselves
// (a browser calls back once per display frame; nothing may block it).
class GameRun {
 public:
  struct State;
  explicit GameRun(std::unique_ptr<State> state);
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // Plays one frame; false once the run should end (its length, a quit, the
  // window's own end). Call Finish() then.
  bool Frame();
  // Closes the run like a quit (the quit call-ins run, the store is saved),
  // prints the summary and returns RunGame's exit code. Safe to call twice.
  int Finish();
  platform::World& GetWorld();
  // What shows the frames; null headless.
  platform::FrameHost* Host();

 private:
  std::unique_ptr<State> state_;
};

// Everything RunGame does before the first frame. Null, with the exit code
// (2) and the reason printed, when the game cannot start.
std::unique_ptr<GameRun> StartGame(const GameOptions& options, int& exitCode);

}  // namespace app
