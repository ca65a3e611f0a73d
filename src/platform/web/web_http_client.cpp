#include "platform/web/web_http_client.h"

#include <emscripten.h>

#include <algorithm>

namespace platform {

namespace {

// Clients by number, so a fetch that ends after its client went away (a test
// world torn down) finds nothing instead of freed memory.
std::map<uint32_t, WebHttpClient*>& Clients() {
  static std::map<uint32_t, WebHttpClient*> clients;
  return clients;
}
uint32_t nextClientId = 1;

// status: the answer's code; 0 with connectionError when none could be read
// (refused, unreachable, timed out, hidden by the browser's origin rule);
// redirected: the endpoint answered with a redirect, which is not followed.
EM_JS(void, js_post_form, (uint32_t client, double id, const char* url, const char* body, double timeoutMs), {
  var done = function(status, connectionError, redirected) {
    _burstrun_http_finished(client, id, status, connectionError, redirected);
  };
  var controller = typeof AbortController !== "undefined" ? new AbortController() : null;
  var timer = setTimeout(function() {
    if (controller) controller.abort();
  }, timeoutMs);
  var request = {
    method: "POST",
    headers: {"Content-Type": "application/x-www-form-urlencoded"},
    body: UTF8ToString(body),
    redirect: "manual",
    cache: "no-store",
    credentials: "omit"
  };
  if (controller) request.signal = controller.signal;
  try {
    fetch(UTF8ToString(url), request)
        .then(function(response) {
          clearTimeout(timer);
          if (response.type === "opaqueredirect") {
            done(0, 0, 1);
          } else {
            done(response.status, 0, 0);
          }
        })
        .catch(function() {
          clearTimeout(timer);
          done(0, 1, 0);
        });
  } catch (e) {
    clearTimeout(timer);
    setTimeout(function() { done(0, 1, 0); }, 0);
  }
});

}  // namespace

WebHttpClient::WebHttpClient(World& world, HttpSettings settings)
    : HttpClient(world.GetTrace()), settings_(settings), clientId_(nextClientId++) {
  Clients()[clientId_] = this;
  world.AddServicePump(this);
}

WebHttpClient::~WebHttpClient() { Clients().erase(clientId_); }

void WebHttpClient::Send(const std::string& url, const FormFields&, std::string body, HttpCallback done) {
  const uint64_t id = nextId_++;
  callbacks_.emplace(id, std::move(done));
  // The browser has no separate connect time-out: the whole request gets the longer one.
  js_post_form(clientId_, static_cast<double>(id), url.c_str(), body.c_str(),
               static_cast<double>(std::max(settings_.timeoutMs, settings_.connectTimeoutMs)));
}

void WebHttpClient::Finish(uint64_t id, const HttpResult& result) {
  if (callbacks_.count(id) != 0) finished_[id] = result;
}

void WebHttpClient::RunHook() {
  // Sorted by id: the map's order. Posts made by these callbacks are
  // delivered at a later service phase.
  std::map<uint64_t, HttpResult> due;
  due.swap(finished_);
  for (const auto& [id, result] : due) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) continue;
    HttpCallback done = std::move(it->second);
    callbacks_.erase(it);
    Deliver(result, done);
  }
}

}  // namespace platform

// Only 2xx took the form, as on the desktop: a redirect left it short of its target.
extern "C" EMSCRIPTEN_KEEPALIVE void burstrun_http_finished(uint32_t client, double id, int status,
                                                            int connectionError, int redirected) {
  auto& clients = platform::Clients();
  auto it = clients.find(client);
  if (it == clients.end()) return;
  platform::HttpResult result;
  result.status = status;
  result.connectionError = connectionError != 0;
  result.httpError = !result.connectionError && (redirected != 0 || status < 200 || status >= 300);
  it->second->Finish(static_cast<uint64_t>(id), result);
}
