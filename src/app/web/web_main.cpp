// The page's entry point: the game as the desktop window runs it, with the
// browser's frame callback driving the frames instead of a loop of our own.
//
// The address may carry a few settings, for tests and measurements:
//   seed=N             the random generator's seed (default: drawn at start)
//   bot=1              the autopilot plays
//   trace=1            the trace, one JSON line per event, goes to the console
//   render_scale=S     the 3D view's side as a part of the canvas's, 0.1 to 1 (default: chosen from frame times)
//   access_endpoint=U  the daily report goes to U instead of the build
//                      setting's endpoint; only a loopback address
//                      (http://127.0.0.1:PORT/... or http://localhost:PORT/...)
//                      is taken, so a link can never send a player's
//                      identifiers to another machine
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "app/render_scale_option.h"
#include "platform/shown_text.h"
#include "platform/web/web_frame_host.h"
#include "services/reporting/accessor.h"

namespace {

EM_JS(char*, js_query_parameter, (const char* name), {
  var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
  return value === null ? 0 : allocateUTF8(value);
});

// The page shows the reason in one line instead of the game (index.html).
EM_JS(void, js_game_stopped, (int exitCode), {
  if (typeof window.burstrunStopped === "function") window.burstrunStopped(exitCode);
});

std::string QueryParameter(const char* name) {
  char* text = js_query_parameter(name);
  if (!text) return {};
  std::string value(text);
  std::free(text);
  return value;
}

bool IsLoopbackAddress(const std::string& url) {
  for (const char* start : {"http://127.0.0.1:", "http://localhost:"}) {
    const std::string prefix(start);
    if (url.compare(0, prefix.size(), prefix) != 0) continue;
    size_t i = prefix.size();
    const size_t digits = i;
    while (i < url.size() && url[i] >= '0' && url[i] <= '9') ++i;
    return i > digits && i - digits <= 5 && (i == url.size() || url[i] == '/');
  }
  return false;
}

struct WebApp {
  std::unique_ptr<app::GameRun> run;
  bool stopped = false;
};

void Stop(WebApp& webApp) {
  if (webApp.stopped) return;
  webApp.stopped = true;
  emscripten_cancel_main_loop();
  js_game_stopped(webApp.run->Finish());
}

void DisplayFrame(void* arg) {
  auto& webApp = *static_cast<WebApp*>(arg);
  if (webApp.stopped) return;
  auto* host = static_cast<platform::WebFrameHost*>(webApp.run->Host());
  if (host && host->Suspended()) return;
  if (!webApp.run->Frame()) Stop(webApp);
}

// The game's code is built without exceptions, yet one it cannot handle
// (std::bad_alloc) still propagates. This file is built with them, so the
// page shows its reason instead of the number the runtime throws for it.
std::unique_ptr<app::GameRun> StartOnPage(const app::GameOptions& options, int& exitCode) {
  try {
    return app::StartGame(options, exitCode);
  } catch (const std::exception& e) {
    const std::string what = e.what();
    std::fprintf(stderr, "burstrun: %s\n", platform::ShownText(what, what.size()).c_str());
  } catch (...) {
    std::fprintf(stderr, "burstrun: an unexpected fault\n");
  }
  exitCode = 2;
  return nullptr;
}

}  // namespace

int main() {
  app::GameOptions options;
  options.headless = false;
  options.assetsDir = "/assets";
  const std::string seed = QueryParameter("seed");
  if (!seed.empty()) {
    options.seed = std::strtoull(seed.c_str(), nullptr, 10);
    options.seedGiven = true;
  }
  options.bot = QueryParameter("bot") == "1";
  if (QueryParameter("trace") == "1") options.tracePath = "/dev/stdout";
  const std::string renderScale = QueryParameter("render_scale");
  if (!renderScale.empty() && !app::ParseRenderScale(renderScale, options.renderScale)) {
    std::fprintf(stderr, "burstrun: render_scale wants auto or a number from 0.1 to 1; the view's size is chosen\n");
  }
  const std::string endpoint = QueryParameter("access_endpoint");
  if (!endpoint.empty()) {
    if (IsLoopbackAddress(endpoint)) {
      Quillon::Accessor::endpointSetting = endpoint;
    } else {
      std::fprintf(stderr, "burstrun: access_endpoint is not a loopback address; the build's endpoint is kept\n");
    }
  }

  // Lives as long as the page: the browser calls back into it after main returns.
  auto* webApp = new WebApp;
  int exitCode = 0;
  webApp->run = StartOnPage(options, exitCode);
  if (!webApp->run) {
    js_game_stopped(exitCode);
    return exitCode;
  }
  if (auto* host = static_cast<platform::WebFrameHost*>(webApp->run->Host())) {
    host->runFrameNow = [webApp] {
      if (!webApp->stopped && !webApp->run->Frame()) Stop(*webApp);
    };
  }
  // 0: the display's own rate, through requestAnimationFrame.
  emscripten_set_main_loop_arg(&DisplayFrame, webApp, 0, 0);
  return 0;
}
