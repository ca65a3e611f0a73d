/*
 * Copies the browser's language text into a string, frees the malloc'd original, then takes the
 * region from the copy; without a navigator language the text is empty.
 */
#include "platform/web/web_locale.h"

#include <emscripten.h>

#include <cstdlib>

namespace platform {

namespace {
EM_JS(char*, js_language, (), {
  var language = (typeof navigator !== "undefined" && navigator.language) ? navigator.language : "";
  return allocateUTF8(language);
});
}  // namespace

std::string WebLocale::RegionCode() const {
  char* text = js_language();
  const std::string language(text);
  std::free(text);
  return RegionFromLocaleName(language);
}

}  // namespace platform
