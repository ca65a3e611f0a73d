/*
 * Passes an address to SDL's opener and logs the reason whenever it returns false.
 */
#include "platform/sdl/sdl_url_opener.h"

#include <SDL.h>

#include "platform/sdl/sdl_library.h"

namespace platform {

bool SdlUrlOpener::OpenOnDevice(const std::string& url) {
  std::string error;
  // Sdl() presumes an open window; LoadSdl also works without one and can report failure.
  const SdlLibrary* sdl = LoadSdl(error);
  if (sdl == nullptr) {
    GetLog().Write("URL opener: the system could not open the address: " + error);
    return false;
  }
  // Zero means success here.
  if (sdl->SDL_OpenURL(url.c_str()) == 0) return true;
  GetLog().Write(std::string("URL opener: the system could not open the address: ") + sdl->SDL_GetError());
  return false;
}

}  // namespace platform
