/*
 * Opens a hidden SDL window with a GL context and reads what was drawn back as RGBA bytes. The
 * constructor stops at the first step that fails, leaving the message in reason_ and context_
 * null, which is what Ok tests. Pixel and CountBrighterThan look at pixels_ alone, so Capture has
 * to run after the drawing and before either of them.
 */
#include "support/ui_offscreen_gl.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

#include "platform/posix/leak_check.h"

namespace testing_support {

UiOffscreenGl::UiOffscreenGl() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason_ = std::string("no SDL video: ") + SDL_GetError();
    return;
  }
  // SDL reads these attributes when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* window = SDL_CreateWindow("ui test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    reason_ = std::string("no offscreen window: ") + SDL_GetError();
    return;
  }
  window_ = window;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  platform::KeepLoadedLibrariesForLeakCheck();
  if (!context) {
    reason_ = std::string("no GL 3.3 core context: ") + SDL_GetError();
    return;
  }
  context_ = context;
  SDL_GL_MakeCurrent(window, context);
}

UiOffscreenGl::~UiOffscreenGl() {
  // The context goes before the window it was created for.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void UiOffscreenGl::Clear(float r, float g, float b) {
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(r, g, b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

void UiOffscreenGl::Capture() {
  std::vector<uint8_t> raw(static_cast<size_t>(kWidth * kHeight * 4));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL reads bottom row first.
  pixels_.resize(raw.size());
  const size_t row = static_cast<size_t>(kWidth * 4);
  for (int y = 0; y < kHeight; ++y) {
    // Row 0 of the copy comes from GL row 479, row 479 from GL row 0.
    std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(kHeight - 1 - y) * row), row,
                pixels_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
  }
}

Rgba UiOffscreenGl::Pixel(int x, int y) const {
  // Four bytes a pixel, no bounds check: (135, 240) gives (240 * 270 + 135) * 4 = 259740. x and y
  // must lie inside the window.
  const size_t i = static_cast<size_t>((y * kWidth + x) * 4);
  return Rgba{pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

int UiOffscreenGl::CountBrighterThan(int level, int x0, int y0, int x1, int y1) const {
  int n = 0;
  // Clamping keeps Pixel in range: x from -5 to 10 visits 0 to 9, and an empty or reversed range
  // counts 0.
  for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) {
      const Rgba p = Pixel(x, y);
      if (p.r > level || p.g > level || p.b > level) ++n;
    }
  }
  return n;
}

}  // namespace testing_support
