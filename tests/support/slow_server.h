#pragma once
// A loopback HTTP server that answers late or never: each request is read,
// then answered with `status` after `delayMs` milliseconds, or held open
// until the server stops when `delayMs` is negative (a stalled endpoint).
// Plain sockets, so tools can use it without the test-only HTTP library.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class SlowServer {
 public:
  SlowServer(int status, int delayMs) : status_(status), delayMs_(delayMs) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(listener_, 16);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~SlowServer() {
    stopping_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : handlers_) t.join();
    ::close(listener_);
  }
  SlowServer(const SlowServer&) = delete;
  SlowServer& operator=(const SlowServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/client/access"; }
  int Requests() const { return requests_; }

 private:
  // Waits up to `ms` for the socket to become readable, watching for stop.
  bool WaitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stopping_) {
      if (::poll(&p, 1, 20) > 0) return true;
      if (ms >= 0 && std::chrono::steady_clock::now() >= until) return false;
    }
    return false;
  }

  static bool Complete(const std::string& request) {
    const size_t headersEnd = request.find("\r\n\r\n");
    if (headersEnd == std::string::npos) return false;
    size_t length = 0;
    const size_t at = request.find("Content-Length:");
    if (at != std::string::npos && at < headersEnd) length = std::stoul(request.substr(at + 15));
    return request.size() >= headersEnd + 4 + length;
  }

  void AcceptLoop() {
    while (!stopping_) {
      if (!WaitReadable(listener_, -1)) break;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++requests_;
      handlers_.emplace_back([this, fd] { Handle(fd); });
    }
  }

  void Handle(int fd) {
    // Read until the headers and the body their Content-Length names are in.
    std::string request;
    char buffer[4096];
    while (!Complete(request) && WaitReadable(fd, 2000)) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs_ < 0 ? 0 : delayMs_);
    while (!stopping_ && (delayMs_ < 0 || std::chrono::steady_clock::now() < until)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!stopping_) {
      const std::string answer = "HTTP/1.1 " + std::to_string(status_) +
                                 " Answer\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
    ::close(fd);
  }

  const int status_;
  const int delayMs_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::thread acceptor_;
  std::vector<std::thread> handlers_;  // acceptor thread only, joined after it
};

}  // namespace testsupport
