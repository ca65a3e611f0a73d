/*
 * Encodes form posts, traces them and hands them to a backend, and provides a scripted backend.
 * PostForm calls the backend's Send, which keeps the callback until the pump runs; the pump then
 * passes it to Deliver. The scripted backend picks each answer when the post is sent, so a result
 * queued afterwards serves only later posts.
 */
#include "platform/http_client.h"

namespace platform {

namespace {
bool KeptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

void AppendEncoded(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    // Bytes from 0x80 up could be negative as plain char, and the shift below would then index
    // outside kHex. As unsigned, 0xC3 gives "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (KeptAsIs(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
}
}  // namespace

std::string EncodeForm(const FormFields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    // The body is empty only before the first field, because "=" is written even for an empty name
    // and value.
    if (!body.empty()) body += '&';
    AppendEncoded(body, name);
    body += '=';
    AppendEncoded(body, value);
  }
  return body;
}

void HttpClient::PostForm(const std::string& url, const FormFields& fields, HttpCallback done) {
  if (trace_.Enabled()) {
    TraceFields form = TraceFields::array();
    for (const auto& [name, value] : fields) form.push_back(TraceFields::array({name, value}));
    trace_.Emit("http", {{"op", "post"}, {"url", url}, {"form", form}});
  }
  Send(url, fields, EncodeForm(fields), std::move(done));
}

void HttpClient::Deliver(const HttpResult& result, const HttpCallback& done) {
  if (trace_.Enabled()) {
    trace_.Emit("http", {{"op", "result"},
                         {"status", result.status},
                         {"connection_error", result.connectionError},
                         {"http_error", result.httpError}});
  }
  // A post may come without a callback; its result is still traced.
  if (done) done(result);
}

RecordingHttpClient::RecordingHttpClient(World& world) : HttpClient(world.GetTrace()) {
  world.AddServicePump(this);
}

void RecordingHttpClient::Send(const std::string& url, const FormFields& fields, std::string body,
                               HttpCallback done) {
  requests_.push_back({url, fields, std::move(body)});
  HttpResult result{.status = 200};
  if (!script_.empty()) {
    result = script_.front();
    script_.pop_front();
  }
  waiting_.emplace_back(result, std::move(done));
}

void RecordingHttpClient::RunHook() {
  // Posts made by these callbacks are answered at the next service phase.
  std::vector<std::pair<HttpResult, HttpCallback>> due;
  // Emptying waiting_ first also keeps a callback's new post from growing the vector this loop
  // walks.
  due.swap(waiting_);
  for (const auto& [result, done] : due) Deliver(result, done);
}

}  // namespace platform
