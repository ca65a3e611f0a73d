#pragma once
// The browser side of a frame: the page's events in, the picture out.
//
// The browser calls the game once per display frame; each frame lasts the
// real time since the one before. While the page is hidden no frame runs
// and the game clock stands still: the pause (and, shown again, the resume)
// is delivered at once in a frame of no duration, and the first frame after
// counts from the moment the page came back, not from when it went away.
//
// The page can read window.burstrunStats: frames drawn, the time between
// frames and the main thread's own work per frame in ms (the last 4096 of
// each), the phase of the game shown, the time (performance.now) of the
// first frame drawn, the allocator's bytes in use (read about once a
// second) and the most read, whether a full-screen ad covers the game, and
// the 3D view's side as a part of the canvas's (now, and in each of the last
// 4096 frames).
#include <functional>
#include <memory>

#include "platform/frame_host.h"
#include "platform/gl/frame_drawer.h"
#include "platform/render_scale.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_input.h"

namespace platform {

class WebFrameHost : public FrameHost {
 public:
  // `canvas` has its context open and current. `sceneScale`: the 3D view's
  // side as a part of the canvas's; 0: chosen from the time between frames.
  WebFrameHost(std::unique_ptr<WebCanvas> canvas, std::unique_ptr<FrameDrawer> drawer, float sceneScale = 0);
  ~WebFrameHost() override;

  void Attach(World& world) override;
  double BeginFrame(World& world) override;
  void EndFrame(World& world, const char* phase) override;

  // No display frame should run the game: the page is hidden.
  bool Suspended() const { return input_.Hidden(); }
  // Runs one frame at once (the app's frame step); the host calls it to
  // deliver a pause or resume while no display frame comes.
  std::function<void()> runFrameNow;

 private:
  std::unique_ptr<WebCanvas> canvas_;
  std::unique_ptr<FrameDrawer> drawer_;
  WebInput input_;
  World* world_ = nullptr;
  double lastStartMs_ = -1;  // performance.now() of the last frame's start; -1 before the first
  double frameStartMs_ = 0;
  double heapInUse_ = 0;  // the allocator's bytes in use when last read
  bool zeroFrame_ = false;  // the coming frame only delivers a pause or resume
  RenderScale sceneScale_;
  bool lastFrameJudged_ = false;  // the last frame drew the game's 3D view, uncovered
  std::vector<InputEvent> events_;
};

}  // namespace platform
