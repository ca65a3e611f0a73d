#include "platform/web/web_url_opener.h"

#include <emscripten.h>

namespace platform {

namespace {
// A blocked pop-up still counts as handed over: the browser told the player.
EM_JS(int, js_open_url, (const char* url), {
  try {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
  } catch (e) {
    return 0;
  }
});
}  // namespace

bool WebUrlOpener::OpenOnDevice(const std::string& url) { return js_open_url(url.c_str()) != 0; }

}  // namespace platform
