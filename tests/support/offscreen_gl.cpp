/*
 * Sets up a hidden SDL window with a GL context to draw into and copies what was drawn back into
 * memory. Open goes from video subsystem to window to context and returns at the first failure
 * with SDL's reason; what was already made stays in the members for the destructor to release.
 * ReadPixels works on the current context, so it needs an Open that succeeded.
 */
#include "support/offscreen_gl.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "platform/posix/leak_check.h"

namespace testing_support {

// Released in the reverse of the order Open made them; each check covers an Open that stopped
// partway.
OffscreenGl::~OffscreenGl() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OffscreenGl::Open(int width, int height, std::string& error, Api api) {
  // Must be set before the video subsystem starts; 0 keeps a caller's choice.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no offscreen video driver: ") + SDL_GetError();
    return false;
  }
  sdlStarted_ = true;
  const bool es = api == Api::Es30;
  // SDL reads these attributes when the window and context are created, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  window_ = SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error = std::string("no offscreen window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  platform::KeepLoadedLibrariesForLeakCheck();
  if (!context_) {
    error = std::string(es ? "no GLES 3.0 context: " : "no GL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  width_ = width;
  height_ = height;
  return true;
}

std::vector<uint8_t> OffscreenGl::ReadPixels() const {
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height_));
  // The buffer holds tightly packed rows; an alignment of 8 left by a caller would pad rows of odd
  // width.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL's rows start at the bottom; images start at the top.
  std::vector<uint8_t> topDown(bottomUp.size());
  // With a height of 284, image row 0 comes from GL row 283.
  for (int y = 0; y < height_; ++y) {
    std::memcpy(&topDown[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height_ - 1 - y) * row], row);
  }
  return topDown;
}

}  // namespace testing_support
