/*
 * Loads OpenAL at run time and fills a table of its functions, so the program can start without
 * the library. The first call to either public function does the loading; both then share the one
 * result.
 */
#include "platform/desktop/openal_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

struct Loaded {
  OpenAlLibrary library;
  std::string error;
  bool ok = false;
};

const Loaded& Open() {
  // A static local is set up once, even with several threads, and a failure is kept too: there is
  // no second attempt.
  static const Loaded loaded = [] {
    Loaded l;
    // A program that links OpenAL itself gets that same copy back.
    void* handle = dlopen("libopenal.so.1", RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      l.error = std::string("cannot load OpenAL: ") + (why != nullptr ? why : "unknown error");
      return l;
    }
// The first missing function ends the lookup with ok still false, so a half-filled table is never
// handed out.
#define BURSTRUN_OPENAL_LOOKUP(name)                                                         \
  l.library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));             \
  if (l.library.name == nullptr) {                                                        \
    l.error = "OpenAL lacks " #name;                                                        \
    return l;                                                                             \
  }
    BURSTRUN_OPENAL_FUNCTIONS(BURSTRUN_OPENAL_LOOKUP)
#undef BURSTRUN_OPENAL_LOOKUP
    l.ok = true;
    return l;
  }();
  return loaded;
}

}  // namespace

// error is left untouched on success.
const OpenAlLibrary* LoadOpenAl(std::string& error) {
  const Loaded& l = Open();
  if (!l.ok) error = l.error;
  return l.ok ? &l.library : nullptr;
}

const OpenAlLibrary& Al() {
  const Loaded& l = Open();
  if (!l.ok) {
    std::fprintf(stderr, "burstrun: %s\n", l.error.c_str());
    std::abort();
  }
  return l.library;
}

}  // namespace platform
