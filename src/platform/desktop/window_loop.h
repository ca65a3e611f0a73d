#pragma once
// The desktop side of a frame: the window's events in, the picture out.
//
// Each frame: BeginFrame turns SDL's events into the world's input and says
// how much real time the frame covers; the caller runs the world's frame;
// EndFrame draws it, takes the screenshot when it is due, presents it and
// waits for the next frame's turn.
//
// Pacing: at most two frames are queued in the driver (gl_frame_fences.h);
// in play, frames follow the wall clock (swaps wait for the display
// where the driver does, and the loop sleeps to the target rate where it does
// not). A screenshot or benchmark run steps exactly 1/fps of real time per
// frame and draws as fast as it can, so the same input gives the same picture
// whatever the machine's speed.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame_host.h"
#include "platform/gl/frame_drawer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/frame_stats.h"
#include "platform/input.h"
#include "platform/render_scale.h"

namespace platform {

class GlFrameFences;
class SdlInputPump;
class World;

struct WindowLoopOptions {
  int fps = 60;
  std::string screenshotPath;  // empty: none
  double screenshotAt = 0;     // real seconds of the world's clock
  bool exitAfterScreenshot = false;
  int benchFrames = 0;  // > 0: measure this many frames once the game is on, then quit
  // The 3D view's side as a part of the window's; 0: chosen from how long
  // frames take (render_scale.h).
  float renderScale = 0;
};

class WindowLoop : public FrameHost {
 public:
  // Owns the window, so its GL context outlives the drawer.
  WindowLoop(std::unique_ptr<SdlWindow> window, std::unique_ptr<FrameDrawer> drawer, const WindowLoopOptions& options);
  ~WindowLoop() override;
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // Hooks the pump to the world's UI and screen size. Call once the
  // platform's services are installed.
  void Attach(World& world) override;
  // Real seconds the coming frame lasts; the window's events are queued.
  double BeginFrame(World& world) override;
  // `phase`: the part of the game the frame showed ("run", "fever", ...), or
  // nullptr when the game scene is not on (benchmarks measure only the game,
  // and report each phase apart).
  void EndFrame(World& world, const char* phase) override;
  // The run should end: the screenshot is saved and --exit-after asked for
  // it, the benchmark has its frames, or the screenshot could not be saved.
  bool Finished() const override { return finished_; }
  // 0, or 2 when the screenshot could not be written.
  int ExitCode() const override { return exitCode_; }
  // Printed when the run ends: the benchmark's figures.
  void Report() const override;

 private:
  bool FixedStep() const { return !options_.screenshotPath.empty() || options_.benchFrames > 0; }
  void TakeScreenshot();
  // Frame times and the main thread's own CPU time of one phase, in ms.
  struct PhaseTimes {
    std::string phase;
    FrameStats frames;
    FrameStats cpu;
  };
  PhaseTimes& TimesOf(const char* phase);
  // Tells the view's chooser how long the frame before took.
  void ChooseSceneScale();

  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<FrameDrawer> drawer_;
  WindowLoopOptions options_;
  std::unique_ptr<SdlInputPump> pump_;
  std::unique_ptr<GlFrameFences> fences_;
  std::vector<InputEvent> events_;
  using Clock = std::chrono::steady_clock;
  Clock::time_point frameStart_{};
  Clock::time_point lastStart_{};
  double frameStartCpuMs_ = 0;  // the main thread's CPU time at the frame's start
  bool started_ = false;
  bool screenshotTaken_ = false;
  bool finished_ = false;
  int exitCode_ = 0;
  int warmupLeft_ = 60;
  FrameStats frameTimes_;
  FrameStats cpuTimes_;
  std::vector<PhaseTimes> phases_;  // in the order first seen
  int lastDrawCalls_ = 0;
  int maxDrawCalls_ = 0;
  RenderScale sceneScale_;
  Clock::duration slept_{};  // the last frame's wait for its time to come round
  bool lastFrameJudged_ = false;  // the last frame drew the game's 3D view, uncovered
  FrameStats measuredScales_;  // the view's scale in each measured frame
};

}  // namespace platform
