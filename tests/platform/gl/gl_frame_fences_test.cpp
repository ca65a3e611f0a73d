#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/gl/gl_frame_fences.h"
#include "support/offscreen_gl.h"

namespace platform {
namespace {

// A frame that keeps the software rasteriser busy for a while: many
// full-screen clears and a read-back-free flush.
void BusyFrame() {
  for (int i = 0; i < 40; ++i) {
    glClearColor(static_cast<float>(i % 2), 0.5f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
}

bool Signalled(GLsync fence) {
  GLint status = GL_UNSIGNALED;
  glGetSynciv(fence, GL_SYNC_STATUS, sizeof status, nullptr, &status);
  return status == GL_SIGNALED;
}

// Each frame's turn comes only once the frame two before it is drawn, so
// the driver never holds more than two frames; the frame just before may
// still be in the works.
TEST(GlFrameFences, AFrameWaitsForTheFrameTwoBeforeIt) {
  testing_support::OffscreenGl gl;
  std::string error;
  if (!gl.Open(1080, 1920, error)) GTEST_SKIP() << "no offscreen GL here: " << error;
  GlFrameFences fences;
  std::vector<GLsync> frameDone;
  for (int frame = 0; frame < 6; ++frame) {
    fences.WaitForTurn();
    if (frame >= 2) {
      EXPECT_TRUE(Signalled(frameDone[static_cast<size_t>(frame - 2)])) << "frame " << frame;
    }
    BusyFrame();
    fences.EndFrame();
    // A probe of our own right behind the frame's fence: it passes when the frame is drawn.
    frameDone.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    glFlush();
  }
  glFinish();
  for (GLsync probe : frameDone) glDeleteSync(probe);
}

}  // namespace
}  // namespace platform
