#pragma once
// The HTTP client: URL-encoded form posts whose results arrive on the main
// thread, at the service phase of a later frame (never inside PostForm).
//
// Trace: an "http" event with op "post", `url` and `form` ([name, value]
// pairs in order) when a post is sent; one with op "result", `status`,
// `connection_error` and `http_error` just before its callback runs.
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "build_settings.h"
#include "platform/world.h"

namespace platform {

// Form fields in the order they go on the wire.
using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpResult {
  // No response at all: refused, unreachable, timed out, aborted.
  bool connectionError = false;
  // A response that did not take the post: any final status outside 2xx.
  // A 3xx counts: redirects are not followed, so the form never reached
  // the address it was meant for.
  bool httpError = false;
  // The response's status code; 0 when there was no response.
  int status = 0;
};

using HttpCallback = std::function<void(const HttpResult&)>;

// Time-outs of a post; every backend keeps to them.
struct HttpSettings {
  // Milliseconds to establish the connection; typically 10 000.
  long connectTimeoutMs = build_settings::kHttpConnectTimeoutMs;
  // Milliseconds for the whole request, connection included; typically 30 000.
  long timeoutMs = build_settings::kHttpTimeoutMs;
};

// The body of an application/x-www-form-urlencoded post: "name=value" pairs
// joined by "&", in order. Names and values are taken as UTF-8 bytes: letters,
// digits and "-._~" stay as they are, a space becomes "+", every other byte
// becomes "%XX" with uppercase hex digits. No fields give an empty body.
std::string EncodeForm(const FormFields& fields);

class HttpClient : public WorldService {
 public:
  explicit HttpClient(Trace& trace) : trace_(trace) {}
  // Sends a POST of the encoded `fields` with the content type
  // application/x-www-form-urlencoded and no other header of ours; the
  // response body is not read. `done` runs once on the main thread.
  void PostForm(const std::string& url, const FormFields& fields, HttpCallback done);

 protected:
  virtual void Send(const std::string& url, const FormFields& fields, std::string body, HttpCallback done) = 0;
  // Traces the result, then runs `done`. Backends call this from their pump.
  void Deliver(const HttpResult& result, const HttpCallback& done);

 private:
  Trace& trace_;
};

// Answers posts from a script, for tests and the headless harness. Each post
// takes the next scripted result (or status 200 once the script is used up)
// and is answered at the next service phase, in the order sent.
// Construct it for the world that will own it: it adds itself as a pump.
class RecordingHttpClient : public HttpClient, public FrameHook {
 public:
  struct Request {
    std::string url;
    FormFields fields;
    std::string body;
  };

  explicit RecordingHttpClient(World& world);

  void QueueResult(const HttpResult& result) { script_.push_back(result); }
  const std::vector<Request>& Requests() const { return requests_; }

  void RunHook() override;

 protected:
  void Send(const std::string& url, const FormFields& fields, std::string body, HttpCallback done) override;

 private:
  std::vector<Request> requests_;
  std::deque<HttpResult> script_;
  std::vector<std::pair<HttpResult, HttpCallback>> waiting_;
};

}  // namespace platform
