#include "platform/gl/gl_frame_fences.h"

#include <chrono>

namespace platform {

GlFrameFences::~GlFrameFences() {
  for (GLsync& fence : fences_) {
    if (fence != nullptr) glDeleteSync(fence);
    fence = nullptr;
  }
}

double GlFrameFences::WaitForTurn() {
  GLsync& oldest = fences_[next_];
  if (oldest == nullptr) return 0;
  const auto began = std::chrono::steady_clock::now();
  // At most a second, so a lost context cannot hang the loop: after a failed
  // or timed-out wait the frame goes on as if the fence had passed.
  constexpr GLuint64 kSecond = 1'000'000'000;
  glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
  glDeleteSync(oldest);
  oldest = nullptr;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

void GlFrameFences::EndFrame() {
  GLsync& slot = fences_[next_];
  if (slot != nullptr) glDeleteSync(slot);
  slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Handing the fence to the driver now lets it pass as soon as the frame is drawn.
  glFlush();
  next_ = (next_ + 1) % kInFlight;
}

}  // namespace platform
