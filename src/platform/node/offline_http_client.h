#pragma once
// The HTTP client of the headless program under node, which has no network:
// every post is answered as unreachable (a connection error, status 0) at the
// next frame's service phase, where a headless desktop run whose endpoint
// refuses the connection gets its answer too.
#include <vector>

#include "platform/http_client.h"

namespace platform {

class OfflineHttpClient : public HttpClient, public FrameHook {
 public:
  // Construct it for the world that will own it: it adds itself as a pump.
  explicit OfflineHttpClient(World& world);

  void RunHook() override;

 protected:
  void Send(const std::string& url, const FormFields& fields, std::string body, HttpCallback done) override;

 private:
  std::vector<HttpCallback> waiting_;
};

}  // namespace platform
