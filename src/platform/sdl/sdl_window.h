#pragma once
// The game's window and its GL context, over SDL2.
//
// A portrait window (540 x 960 by default), resizable, high-DPI aware: the
// drawable size in pixels may be larger than the window size in points, and
// everything drawn or hit-tested works in drawable pixels. The context is
// OpenGL 3.3 core where the driver offers it, else OpenGL ES 3.0, so the same
// shaders (written once, a version line prepended) run on desktops and phones.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform {

struct WindowOptions {
  std::string title = "Burstrun";
  int width = 540;  // points
  int height = 960;
  // Swap on the display's refresh; off for benchmarks and screenshot runs.
  bool vsync = true;
};

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the window and makes its context current. On failure returns false
  // and `error` says what is missing: a display (with a hint to run headless)
  // or a GL context of the needed version.
  bool Open(const WindowOptions& options, std::string& error);

  // Pixels that GL draws into, and the window's size in points (mouse
  // positions arrive in points).
  void DrawableSize(int& width, int& height) const;
  void WindowSize(int& width, int& height) const;
  // "OpenGL 3.3 core" or "OpenGL ES 3.0", and the driver's own description.
  const std::string& ContextDescription() const { return description_; }

  void Present();
  // Whether Present waits for the display's refresh: then a frame's time
  // reads as whole refreshes, never less than one.
  bool SwapWaitsForDisplay() const;
  // The last frame drawn, read back before it was presented: RGBA rows top to
  // bottom, `width` x `height` drawable pixels.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

 private:
  // False, with the reason, when SDL fell back to a driver that shows nothing.
  bool OnRealDisplay(std::string& error) const;
  bool CreateContext(std::string& error);

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string description_;
  bool videoStarted_ = false;
};

}  // namespace platform
