#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include "platform/sdl/sdl_library.h"
#include "platform/gl/gl_api.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/posix/leak_check.h"

namespace platform {

namespace {

// Below this the 1080 x 1920 canvas shrinks past legibility (a 60-unit label
// would be 15 pixels tall).
constexpr int kMinWidth = 270;
constexpr int kMinHeight = 480;

struct ContextRequest {
  int profile;
  int major;
  int minor;
  const char* name;
};

constexpr ContextRequest kRequests[] = {
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"},
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"},
};

std::string GlString(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text != nullptr ? text : "?";
}

}  // namespace

SdlWindow::~SdlWindow() {
  if (context_ != nullptr) Sdl().SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_ != nullptr) Sdl().SDL_DestroyWindow(window_);
  if (videoStarted_) Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open(const WindowOptions& options, std::string& error) {
  options_ = options;
  if (LoadSdl(error) == nullptr) {
    error += "; run with --headless to play without a window";
    return false;
  }
  // SDL's own guess would treat a real touch as a mouse too; the input pump
  // takes each press from one source and wants both kinds of event raw.
  Sdl().SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  Sdl().SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display to open a window on (") + Sdl().SDL_GetError() +
            "); run with --headless to play without a window";
    return false;
  }
  videoStarted_ = true;
  if (!OnRealDisplay(error)) return false;
  if (!CreateContext(error)) return false;
  Sdl().SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
  Sdl().SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  return true;
}

bool SdlWindow::SwapWaitsForDisplay() const {
  if (window_ == nullptr || Sdl().SDL_GL_GetSwapInterval() == 0) return false;
  // The offscreen driver takes a swap interval and has no display to wait for.
  const char* driver = Sdl().SDL_GetCurrentVideoDriver();
  const std::string name = driver != nullptr ? driver : "";
  return name != "offscreen" && name != "dummy";
}

bool SdlWindow::OnRealDisplay(std::string& error) const {
  // With no display SDL quietly takes a driver that shows nothing, and the
  // game would run unseen until killed. Named on purpose (screenshots, render
  // tests) such a driver is what the user wants; found by SDL, it is no display.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen != nullptr && *chosen != '\0') return true;
  const char* driver = Sdl().SDL_GetCurrentVideoDriver();
  const std::string name = driver != nullptr ? driver : "";
  if (name != "offscreen" && name != "dummy") return true;
  error = "no display to open a window on (SDL found only its " + name +
          " driver); run with --headless to play without a window";
  return false;
}

bool SdlWindow::CreateContext(std::string& error) {
  std::string failures;
  for (const ContextRequest& request : kRequests) {
    Sdl().SDL_GL_ResetAttributes();
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, request.profile);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, request.major);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, request.minor);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Sdl().SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    Sdl().SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    Sdl().SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    if (window_ == nullptr) {
      window_ = Sdl().SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 options_.width, options_.height,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
      if (window_ == nullptr) {
        error = std::string("no display to open a window on (") + Sdl().SDL_GetError() +
                "); run with --headless to play without a window";
        return false;
      }
    }
    SDL_GLContext context = Sdl().SDL_GL_CreateContext(window_);
    // Failed attempts load the driver too.
    KeepLoadedLibrariesForLeakCheck();
    if (context == nullptr) {
      failures += std::string(failures.empty() ? "" : "; ") + request.name + ": " + Sdl().SDL_GetError();
      // A window made for one profile may not take another's context on
      // every driver: start the next attempt from a fresh window.
      Sdl().SDL_DestroyWindow(window_);
      window_ = nullptr;
      continue;
    }
    context_ = context;
    description_ = std::string(request.name) + " (" + GlString(GL_VERSION) + ", " + GlString(GL_RENDERER) + ")";
    return true;
  }
  error = "no OpenGL 3.3 or OpenGL ES 3.0 context could be made (" + failures + ")";
  return false;
}

void SdlWindow::DrawableSize(int& width, int& height) const {
  Sdl().SDL_GL_GetDrawableSize(window_, &width, &height);
  width = std::max(width, 1);
  height = std::max(height, 1);
}

void SdlWindow::WindowSize(int& width, int& height) const {
  Sdl().SDL_GetWindowSize(window_, &width, &height);
  width = std::max(width, 1);
  height = std::max(height, 1);
}

void SdlWindow::Present() { Sdl().SDL_GL_SwapWindow(window_); }

bool SdlWindow::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  DrawableSize(width, height);
  rgba.resize(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL's rows run bottom to top; pictures run top to bottom.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> swap(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + row * y;
    uint8_t* b = rgba.data() + row * (height - 1 - y);
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  // The window's alpha is whatever blending left there; a picture is opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace platform
