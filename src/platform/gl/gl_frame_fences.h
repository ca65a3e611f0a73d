#pragma once
// Keeps at most two frames queued in the GL driver.
//
// GL calls return long before the picture is made: a software rasteriser
// (and a phone's tiler) works through whole frames behind the main thread.
// A loop that never waits lets those frames pile up: each queued frame holds
// its command and bin memory, and the game clock, which counts from the
// moment a frame was handed over, later sees one long frame while the queue
// drains. A fence after each frame, waited on before the frame after next,
// bounds the queue at two frames (one being drawn, one being recorded).
#include "platform/gl/gl_api.h"

#include <array>

namespace platform {

class GlFrameFences {
 public:
  GlFrameFences() = default;
  ~GlFrameFences();
  GlFrameFences(const GlFrameFences&) = delete;
  GlFrameFences& operator=(const GlFrameFences&) = delete;

  // Before a frame's GL work: waits until the frame two before it is done.
  // Returns the milliseconds spent waiting.
  double WaitForTurn();
  // After a frame's GL work (its swap included): marks its end.
  void EndFrame();

 private:
  static constexpr size_t kInFlight = 2;
  std::array<GLsync, kInFlight> fences_{};
  size_t next_ = 0;  // the slot the coming frame's fence goes in: the oldest one
};

}  // namespace platform
