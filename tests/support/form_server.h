#pragma once
// A form-collecting HTTP server on a free loopback port, for tests of code
// that posts reports. It answers each POST with the next scripted status
// (200 once the script is used up) and keeps every body it received.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class FormServer {
 public:
  FormServer() {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      bodies_.push_back(req.body);
      paths_.push_back(req.path);
      contentTypes_.push_back(req.get_header_value("Content-Type"));
      int status = 200;
      if (!statuses_.empty()) {
        status = statuses_.front();
        statuses_.pop_front();
      }
      res.status = status;
      if (status >= 300 && status < 400 && !redirectTo_.empty()) res.set_header("Location", redirectTo_);
      res.set_content("ok", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FormServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  int Port() const { return port_; }
  std::string Url(const std::string& path = "/client/access") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void QueueStatus(int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    statuses_.push_back(status);
  }
  // Every later request fails with `status`.
  void AlwaysAnswer(int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    statuses_.assign(1000, status);
  }
  // Answers with a 3xx status carry this address as their Location.
  void SetRedirectTarget(const std::string& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    redirectTo_ = url;
  }
  std::vector<std::string> Bodies() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bodies_;
  }
  std::vector<std::string> Paths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
  }
  std::vector<std::string> ContentTypes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return contentTypes_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::deque<int> statuses_;
  std::string redirectTo_;
  std::vector<std::string> bodies_, paths_, contentTypes_;
};

// A loopback address on which nothing listens: a port that was bound and
// closed again, so connecting to it is refused at once.
inline std::string RefusingUrl() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/client/access";
}

}  // namespace testsupport
