#pragma once
// SDL2, opened when a window is first wanted instead of linked: a headless
// run never needs it, and loading it with the fifty libraries it depends on
// (X11, Wayland, PulseAudio, ...) cost every run about 9 ms before main().
// Call sites read Sdl().SDL_CreateWindow(...), the library's own names.
#include <SDL.h>

#include <string>

#include "platform/posix/shared_library.h"

namespace platform {

#define BURSTRUN_SDL_FUNCTIONS(X)                                                                                \
  X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext)                       \
  X(SDL_GL_GetDrawableSize) X(SDL_GL_GetSwapInterval) X(SDL_GL_ResetAttributes) X(SDL_GL_SetAttribute) X(SDL_GL_SetSwapInterval)          \
  X(SDL_GL_SwapWindow) X(SDL_GetCurrentVideoDriver) X(SDL_GetError) X(SDL_GetKeyName) X(SDL_GetWindowSize) X(SDL_InitSubSystem)               \
  X(SDL_OpenURL) X(SDL_PollEvent) X(SDL_QuitSubSystem) X(SDL_SetHint) X(SDL_SetWindowMinimumSize)

struct SdlLibrary {
  BURSTRUN_SDL_FUNCTIONS(BURSTRUN_LIBRARY_MEMBER)
};

// The library, opened on the first call; null with the reason in `error`
// when it cannot be opened or lacks a function.
const SdlLibrary* LoadSdl(std::string& error);

// For code that runs only once a window is open (so LoadSdl has succeeded).
const SdlLibrary& Sdl();

}  // namespace platform
