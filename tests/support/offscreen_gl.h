#pragma once
// An offscreen GL 3.3 core (or GLES 3.0) context for tests, tools and benchmarks that draw
// for real: SDL's offscreen video driver (no X server; Mesa's llvmpipe here)
// with a hidden window, made current on the calling thread.
//
//   testing_support::OffscreenGl gl;
//   std::string error;
//   if (!gl.Open(160, 284, error)) GTEST_SKIP() << error;
//   ... draw ...
//   std::vector<uint8_t> rgba = gl.ReadPixels();   // top row first
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace testing_support {

class OffscreenGl {
 public:
  OffscreenGl() = default;
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  enum class Api { DesktopCore33, Es30 };
  // False and the reason when no context can be made (no driver, no such API).
  bool Open(int width, int height, std::string& error, Api api = Api::DesktopCore33);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The back buffer as RGBA bytes, rows from the top of the image down.
  std::vector<uint8_t> ReadPixels() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool sdlStarted_ = false;
};

}  // namespace testing_support
