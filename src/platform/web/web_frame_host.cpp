#include "platform/web/web_frame_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <malloc.h>

#include <algorithm>

#include "platform/ui_system.h"
#include "platform/world.h"

namespace platform {

namespace {

EM_JS(void, js_stats_reset, (), {
  window.burstrunStats = {frames: 0, frameMs: [], cpuMs: [], phase: "", firstFrameAt: 0, heapInUse: 0, heapPeak: 0, covered: false, sceneScale: 1, sceneScales: []};
});

EM_JS(void, js_stats_frame, (double frameMs, double cpuMs, const char* phase, double heapInUse, bool covered, double sceneScale), {
  var s = window.burstrunStats;
  s.covered = covered;
  s.sceneScale = sceneScale;
  s.sceneScales.push(sceneScale);
  if (s.sceneScales.length > 4096) s.sceneScales.shift();
  s.heapInUse = heapInUse;
  if (heapInUse > s.heapPeak) s.heapPeak = heapInUse;
  if (s.frames === 0) s.firstFrameAt = performance.now();
  s.frames += 1;
  if (frameMs >= 0) {
    s.frameMs.push(frameMs);
    if (s.frameMs.length > 4096) s.frameMs.shift();
  }
  s.cpuMs.push(cpuMs);
  if (s.cpuMs.length > 4096) s.cpuMs.shift();
  s.phase = phase ? UTF8ToString(phase) : "";
});

RenderScaleSettings SceneScaleSettings(float fixed) {
  RenderScaleSettings settings;
  settings.fixed = fixed;
  // The browser calls once per display refresh: a frame on time reads as
  // one refresh (at 60 Hz) give or take its jitter, a late one as more.
  settings.lateMs = 1.1 * 1000.0 / 60.0;
  return settings;
}

}  // namespace

WebFrameHost::WebFrameHost(std::unique_ptr<WebCanvas> canvas, std::unique_ptr<FrameDrawer> drawer, float sceneScale)
    : canvas_(std::move(canvas)), drawer_(std::move(drawer)), input_(canvas_->Selector()),
      sceneScale_(SceneScaleSettings(sceneScale)) {
  js_stats_reset();
  drawer_->SetSceneScale(sceneScale_.Scale());
  input_.onVisibility = [this](bool hidden) {
    zeroFrame_ = true;
    if (runFrameNow) runFrameNow();
    // Shown again: the time away is not game time.
    if (!hidden) lastStartMs_ = emscripten_get_now();
  };
}

WebFrameHost::~WebFrameHost() = default;

void WebFrameHost::Attach(World& world) {
  world_ = &world;
  if (UiSystem* ui = world.Service<UiSystem>()) ui->SetScreenSize(canvas_->Width(), canvas_->Height());
  input_.onResize = [this] {
    if (!canvas_->Fit() || !world_) return;
    if (UiSystem* ui = world_->Service<UiSystem>()) ui->SetScreenSize(canvas_->Width(), canvas_->Height());
  };
}

double WebFrameHost::BeginFrame(World& world) {
  frameStartMs_ = emscripten_get_now();
  double seconds = 1.0 / 60;
  if (zeroFrame_) {
    seconds = 0;
  } else if (lastStartMs_ >= 0) {
    seconds = std::max(0.0, (frameStartMs_ - lastStartMs_) / 1000.0);
  }
  if (!zeroFrame_) lastStartMs_ = frameStartMs_;
  // A pixel-ratio change (the page dragged to another screen, a zoom) fires no resize.
  if (canvas_->Fit()) {
    if (UiSystem* ui = world.Service<UiSystem>()) ui->SetScreenSize(canvas_->Width(), canvas_->Height());
  }
  events_.clear();
  input_.TakeEvents(world.Clock().RealTime() + seconds, events_);
  for (InputEvent& e : events_) world.GetInput().Queue(std::move(e));
  return seconds;
}

void WebFrameHost::EndFrame(World& world, const char* phase) {
  const bool zero = zeroFrame_;
  zeroFrame_ = false;
  const double sinceLast = world.Clock().FrameCount() > 1 ? world.Clock().RealDelta() * 1000.0 : -1;
  // The time since the frame before is the only measure of the picture's
  // cost a page has: the browser paints in another process.
  if (!zero && lastFrameJudged_ && sinceLast >= 0) {
    sceneScale_.AddFrame(sinceLast, std::min(canvas_->Width(), canvas_->Height()));
    drawer_->SetSceneScale(sceneScale_.Scale());
  }
  drawer_->Draw(world, canvas_->Width(), canvas_->Height());
  // Only the game scene's frames tell the view's size: the splash costs
  // something else entirely, and an ad card hides the view.
  lastFrameJudged_ = phase != nullptr && !world.GameCovered();
  if (zero) return;
  const double now = emscripten_get_now();
  // The allocator's bytes in use: the wasm memory itself only ever grows, so
  // it cannot show whether the game's own memory stays flat. Read about once
  // a second: the allocator walks its whole heap to answer.
  if (world.Clock().FrameCount() % 60 == 1) heapInUse_ = static_cast<double>(mallinfo().uordblks);
  js_stats_frame(sinceLast, now - frameStartMs_, phase, heapInUse_, world.GameCovered(),
                 sceneScale_.Scale());
}

}  // namespace platform
