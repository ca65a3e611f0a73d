#include "platform/curl/curl_http_client.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace platform {

namespace {
std::once_flag curlInitOnce;

// Never cleaned up: several worlds (tests) may use curl one after another,
// and curl_global_cleanup must not race with another client's worker.
void InitCurlOnce() {
  std::call_once(curlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

// Aborts a running transfer when the client is going away.
int AbortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

// The transfer's socket, made as curl would and remembered until curl closes it.
curl_socket_t OpenTransferSocket(void* held, curlsocktype, curl_sockaddr* address) {
  const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (fd < 0) return CURL_SOCKET_BAD;
  auto* socket = static_cast<CurlTransferSocket*>(held);
  std::lock_guard<std::mutex> lock(socket->mutex);
  socket->fd = fd;
  return fd;
}

int CloseTransferSocket(void* held, curl_socket_t fd) {
  auto* socket = static_cast<CurlTransferSocket*>(held);
  std::lock_guard<std::mutex> lock(socket->mutex);
  // Under the lock: a shutdown never reaches a number the system has reused.
  if (socket->fd == fd) socket->fd = -1;
  return ::close(fd);
}

}  // namespace

CurlHttpClient::CurlHttpClient(World& world, bool headless, HttpSettings settings, std::function<bool()> stopWaiting)
    : HttpClient(world.GetTrace()), headless_(headless), settings_(settings), stopWaiting_(std::move(stopWaiting)) {
  InitCurlOnce();
  world.AddServicePump(this);
  worker_ = std::thread([this] { WorkerLoop(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  abort_.store(true);
  {
    // A transfer waiting on a silent endpoint wakes at once and ends.
    std::lock_guard<std::mutex> lock(transferSocket_.mutex);
    if (transferSocket_.fd >= 0) ::shutdown(transferSocket_.fd, SHUT_RDWR);
  }
  jobReady_.notify_all();
  worker_.join();
}

void CurlHttpClient::Send(const std::string& url, const FormFields&, std::string body, HttpCallback done) {
  const uint64_t id = nextId_++;
  callbacks_.emplace(id, std::move(done));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({id, url, std::move(body)});
  }
  jobReady_.notify_one();
}

void CurlHttpClient::RunHook() {
  std::vector<Finished> due;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (headless_) {
      const uint64_t lastSent = nextId_ - 1;
      const auto answered = [&] { return finishedThrough_ >= lastSent; };
      if (!stopWaiting_) {
        jobFinished_.wait(lock, answered);
      } else {
        // The stop flag is set from a signal handler, which cannot notify: poll it.
        while (!answered() && !stopWaiting_()) jobFinished_.wait_for(lock, std::chrono::milliseconds(5), answered);
      }
    }
    due.swap(finished_);
  }
  std::sort(due.begin(), due.end(), [](const Finished& a, const Finished& b) { return a.id < b.id; });
  // Posts made by these callbacks are delivered at a later service phase.
  for (const Finished& f : due) {
    auto it = callbacks_.find(f.id);
    if (it == callbacks_.end()) continue;
    HttpCallback done = std::move(it->second);
    callbacks_.erase(it);
    Deliver(f.result, done);
  }
}

void CurlHttpClient::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      jobReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    const HttpResult result = Perform(job);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_.push_back({job.id, result});
      finishedThrough_ = job.id;
    }
    jobFinished_.notify_all();
  }
}

HttpResult CurlHttpClient::Perform(const Job& job) {
  HttpResult result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.connectionError = true;
    return result;
  }
  // curl adds "Expect: 100-continue" to larger posts; the server never asked for it.
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is never followed: the form would go to an address nobody
  // configured. The 3xx answer is the post's result, and a failure.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // With a body and no Content-Type of ours, curl sends application/x-www-form-urlencoded.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // Signals must not be used for time-outs off the main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings_.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &AbortWhenStopping);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abort_);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &OpenTransferSocket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &transferSocket_);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &CloseTransferSocket);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &transferSocket_);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  // An HTTP error status is a completed transfer for curl, not a curl error.
  // Only a 2xx answer took the form: a 3xx left it short of its target.
  result.status = static_cast<int>(status);
  result.connectionError = code != CURLE_OK;
  result.httpError = !result.connectionError && (status < 200 || status >= 300);
  return result;
}

}  // namespace platform
