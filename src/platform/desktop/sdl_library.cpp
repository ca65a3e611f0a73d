/*
 * Finds SDL2 at run time and collects its functions in a table that lives until exit. LoadSdl
 * suits callers that can cope without SDL, Sdl those that cannot go on.
 */
#include "platform/desktop/sdl_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

struct Loaded {
  SdlLibrary library;
  std::string error;
  bool ok = false;
};

// The lambda runs on the first call only; later calls return the same table or the same error.
const Loaded& Open() {
  static const Loaded loaded = [] {
    Loaded l;
    // A program that links SDL itself (the tests) gets that same copy back.
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      l.error = std::string("cannot load SDL2: ") + (why != nullptr ? why : "unknown error");
      return l;
    }
// decltype takes each pointer's type from the SDL header, so the table's member names must equal
// the function names.
#define BURSTRUN_SDL_LOOKUP(name)                                                         \
  l.library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));             \
  if (l.library.name == nullptr) {                                                        \
    l.error = "SDL2 lacks " #name;                                                        \
    return l;                                                                             \
  }
    BURSTRUN_SDL_FUNCTIONS(BURSTRUN_SDL_LOOKUP)
#undef BURSTRUN_SDL_LOOKUP
    l.ok = true;
    return l;
  }();
  return loaded;
}

}  // namespace

// Returns null and fills error on failure; the pointer must not be freed.
const SdlLibrary* LoadSdl(std::string& error) {
  const Loaded& l = Open();
  if (!l.ok) error = l.error;
  return l.ok ? &l.library : nullptr;
}

// Ends the process if loading failed, so try LoadSdl first where that matters.
const SdlLibrary& Sdl() {
  const Loaded& l = Open();
  if (!l.ok) {
    std::fprintf(stderr, "burstrun: %s\n", l.error.c_str());
    std::abort();
  }
  return l.library;
}

}  // namespace platform
