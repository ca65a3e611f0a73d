/*
 * Hands an address to the system through SDL and logs SDL's reason when that fails.
 */
#include "platform/desktop/sdl_url_opener.h"

#include <SDL.h>

namespace platform {

bool SdlUrlOpener::OpenOnDevice(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  GetLog().Write(std::string("URL opener: the system could not open the address: ") + SDL_GetError());
  return false;
}

}  // namespace platform
