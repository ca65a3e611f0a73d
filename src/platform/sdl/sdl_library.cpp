/*
 * Both accessors go through Loaded(), which fills a table of SDL functions by name; only LoadSdl
 * hands back the reason for a failure.
 */
#include "platform/sdl/sdl_library.h"

namespace platform {

namespace {

const LoadedTable<SdlLibrary>& Loaded() {
  // Names and slots expand from one list, keeping their order in step.
  static constexpr const char* kNames[] = {BURSTRUN_SDL_FUNCTIONS(BURSTRUN_LIBRARY_NAME)};
  return LoadTable<SdlLibrary>("libSDL2-2.0.so.0", "SDL2", kNames,
                               [](SdlLibrary& table, void* const* slots) { BURSTRUN_SDL_FUNCTIONS(BURSTRUN_LIBRARY_SLOT) });
}

}  // namespace

const SdlLibrary* LoadSdl(std::string& error) { return Loaded().Get(error); }

const SdlLibrary& Sdl() { return Loaded().Get(); }

}  // namespace platform
