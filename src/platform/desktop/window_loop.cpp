#include "platform/desktop/window_loop.h"

#include <SDL.h>

#include "platform/sdl/sdl_library.h"
#include <epoxy/gl.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/gl/gl_frame_fences.h"
#include "platform/desktop/png_file.h"
#include "platform/sdl/sdl_input_pump.h"
#include "platform/ui_system.h"
#include "platform/world.h"

namespace platform {

namespace {

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time the calling thread itself has used: unlike a wall-clock span it
// leaves out waits and the rasteriser's threads, so it reads the same on a
// busy machine as on an idle one. It does include what the GL driver does on
// this thread (Mesa's vertex shading and binning).
double ThreadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

RenderScaleSettings SceneScaleSettings(const SdlWindow& window, const WindowLoopOptions& options) {
  RenderScaleSettings settings;
  settings.lateMs = 1000.0 / options.fps;
  settings.fixed = options.renderScale;
  // Where swaps wait for the display, a frame on time reads as one refresh
  // give or take the display's jitter; one late reads as two.
  if (window.SwapWaitsForDisplay()) settings.lateMs *= 1.1;
  return settings;
}

}  // namespace

WindowLoop::WindowLoop(std::unique_ptr<SdlWindow> window, std::unique_ptr<FrameDrawer> drawer,
                       const WindowLoopOptions& options)
    : window_(std::move(window)), drawer_(std::move(drawer)), options_(options), pump_(std::make_unique<SdlInputPump>()),
      fences_(std::make_unique<GlFrameFences>()), sceneScale_(SceneScaleSettings(*window_, options)) {
  if (options_.benchFrames > 0) {
    frameTimes_.Reserve(static_cast<size_t>(options_.benchFrames));
    cpuTimes_.Reserve(static_cast<size_t>(options_.benchFrames));
    measuredScales_.Reserve(static_cast<size_t>(options_.benchFrames));
  }
  drawer_->SetSceneScale(sceneScale_.Scale());
}

WindowLoop::~WindowLoop() = default;

void WindowLoop::Attach(World& world) {
  UiSystem* ui = world.Service<UiSystem>();
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  if (ui != nullptr) ui->SetScreenSize(w, h);
  pump_->onResize = [ui](int width, int height) {
    if (ui != nullptr) ui->SetScreenSize(width, height);
  };
}

double WindowLoop::BeginFrame(World& world) {
  fences_->WaitForTurn();
  frameStart_ = Clock::now();
  frameStartCpuMs_ = ThreadCpuMilliseconds();
  double seconds = 1.0 / options_.fps;
  if (started_ && !FixedStep()) seconds = std::max(0.0, std::chrono::duration<double>(frameStart_ - lastStart_).count());
  if (started_) ChooseSceneScale();
  lastStart_ = frameStart_;
  started_ = true;

  PointerSpace space;
  window_->WindowSize(space.windowWidth, space.windowHeight);
  window_->DrawableSize(space.drawableWidth, space.drawableHeight);
  const double now = world.Clock().RealTime() + seconds;
  SDL_Event event;
  events_.clear();
  while (Sdl().SDL_PollEvent(&event) != 0) pump_->Handle(event, space, now, events_);
  for (InputEvent& e : events_) world.GetInput().Queue(std::move(e));
  return seconds;
}

void WindowLoop::EndFrame(World& world, const char* phase) {
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  drawer_->Draw(world, w, h);
  lastDrawCalls_ = drawer_->DrawCalls();
  // Only the game scene's frames tell the view's size: the splash costs
  // something else entirely, and an ad card hides the view.
  lastFrameJudged_ = phase != nullptr && !world.GameCovered();

  const bool measuring = options_.benchFrames > 0 && phase != nullptr && warmupLeft_-- <= 0;
  const double cpuMs = ThreadCpuMilliseconds() - frameStartCpuMs_;
  if (measuring) glFinish();  // the software renderer's work belongs to the frame

  if (!options_.screenshotPath.empty() && !screenshotTaken_ && world.Clock().RealTime() + 1e-9 >= options_.screenshotAt)
    TakeScreenshot();
  window_->Present();
  fences_->EndFrame();

  if (measuring) {
    const double frameMs = Milliseconds(Clock::now() - frameStart_);
    cpuTimes_.Add(cpuMs);
    frameTimes_.Add(frameMs);
    PhaseTimes& times = TimesOf(phase);
    times.frames.Add(frameMs);
    times.cpu.Add(cpuMs);
    maxDrawCalls_ = std::max(maxDrawCalls_, lastDrawCalls_);
    measuredScales_.Add(sceneScale_.Scale());
    if (frameTimes_.Count() >= static_cast<size_t>(options_.benchFrames)) finished_ = true;
  }
  slept_ = Clock::duration::zero();
  if (!FixedStep()) {
    // Where swaps do not wait for the display, the loop waits itself.
    const auto due = frameStart_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options_.fps));
    const auto now = Clock::now();
    if (now < due) {
      std::this_thread::sleep_until(due);
      slept_ = Clock::now() - now;
    }
  }
}

void WindowLoop::ChooseSceneScale() {
  if (!lastFrameJudged_) return;
  // The frame's own time: from its start to this one's, less the loop's
  // sleep. It includes waiting for the driver to finish the frame before
  // last, which is where a picture too costly to paint shows.
  const double ms = Milliseconds(frameStart_ - lastStart_ - slept_);
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  sceneScale_.AddFrame(ms, std::min(w, h));
  drawer_->SetSceneScale(sceneScale_.Scale());
}

WindowLoop::PhaseTimes& WindowLoop::TimesOf(const char* phase) {
  for (PhaseTimes& p : phases_) {
    if (p.phase == phase) return p;
  }
  PhaseTimes& added = phases_.emplace_back();
  added.phase = phase;
  added.frames.Reserve(static_cast<size_t>(options_.benchFrames));
  added.cpu.Reserve(static_cast<size_t>(options_.benchFrames));
  return added;
}

void WindowLoop::TakeScreenshot() {
  screenshotTaken_ = true;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!window_->ReadPixels(rgba, w, h) || !WritePng(options_.screenshotPath, rgba, w, h)) {
    std::fprintf(stderr, "burstrun: cannot write the screenshot %s\n", options_.screenshotPath.c_str());
    finished_ = true;
    exitCode_ = 2;
    return;
  }
  std::printf("burstrun: screenshot %s (%dx%d)\n", options_.screenshotPath.c_str(), w, h);
  if (options_.exitAfterScreenshot) finished_ = true;
}

void WindowLoop::Report() const {
  if (options_.benchFrames <= 0) return;
  if (frameTimes_.Count() == 0) {
    std::printf("burstrun: bench: no frame of the game was measured\n");
    return;
  }
  const double median = frameTimes_.Median();
  std::printf(
      "burstrun: bench %zu frames: frame median %.2f ms, p99 %.2f ms (%.0f fps); CPU side median %.2f ms, p99 %.2f ms; "
      "draw calls up to %d\n",
      frameTimes_.Count(), median, frameTimes_.Percentile(0.99), median > 0 ? 1000.0 / median : 0.0,
      cpuTimes_.Median(), cpuTimes_.Percentile(0.99), maxDrawCalls_);
  std::printf("burstrun: bench 3D view: side %.2f of the window's (median), from %.2f to %.2f; %d changes of size\n",
              measuredScales_.Median(), measuredScales_.Percentile(0), measuredScales_.Percentile(1),
              sceneScale_.Changes());
  for (const PhaseTimes& p : phases_) {
    std::printf("burstrun: bench phase %s: %zu frames: frame median %.2f ms, p99 %.2f ms; CPU side median %.2f ms, "
                "p99 %.2f ms\n",
                p.phase.c_str(), p.frames.Count(), p.frames.Median(), p.frames.Percentile(0.99), p.cpu.Median(),
                p.cpu.Percentile(0.99));
  }
}

}  // namespace platform
