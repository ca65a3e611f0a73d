#include "platform/node/offline_http_client.h"

namespace platform {

OfflineHttpClient::OfflineHttpClient(World& world) : HttpClient(world.GetTrace()) { world.AddServicePump(this); }

void OfflineHttpClient::Send(const std::string&, const FormFields&, std::string, HttpCallback done) {
  waiting_.push_back(std::move(done));
}

void OfflineHttpClient::RunHook() {
  // Posts made by these callbacks are answered at the next service phase.
  std::vector<HttpCallback> due;
  due.swap(waiting_);
  for (const HttpCallback& done : due) Deliver(HttpResult{.connectionError = true}, done);
}

}  // namespace platform
