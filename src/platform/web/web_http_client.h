#pragma once
// HTTP form posts through the browser's fetch.
//
// The body is the form's own encoding with the content type
// application/x-www-form-urlencoded: a "simple" request, so the browser sends
// it at once without asking the endpoint first (no preflight). Redirects are
// not followed, as on the desktop. The browser lets the page read the
// answer's status only when the endpoint allows this page's origin
// (Access-Control-Allow-Origin); an answer it hides arrives as a connection
// error, since the page cannot tell whether the form was taken.
//
// Posts run while the page goes on; each result waits for the service phase
// of the next frame and is delivered there, in the order the posts were sent.
// A post still running when the client goes away is never answered.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/http_client.h"

namespace platform {

class WebHttpClient : public HttpClient, public FrameHook {
 public:
  // Construct it for the world that will own it: it adds itself as a pump.
  WebHttpClient(World& world, HttpSettings settings = {});
  ~WebHttpClient() override;
  WebHttpClient(const WebHttpClient&) = delete;
  WebHttpClient& operator=(const WebHttpClient&) = delete;

  void RunHook() override;

  // Called from the page when a fetch ends.
  void Finish(uint64_t id, const HttpResult& result);

 protected:
  void Send(const std::string& url, const FormFields& fields, std::string body, HttpCallback done) override;

 private:
  const HttpSettings settings_;
  const uint32_t clientId_;
  std::map<uint64_t, HttpCallback> callbacks_;
  std::map<uint64_t, HttpResult> finished_;
  uint64_t nextId_ = 1;
};

}  // namespace platform
