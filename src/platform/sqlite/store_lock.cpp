#include "platform/sqlite/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

StoreLock::StoreLock(const std::string& storePath) {
  const std::string path = storePath + ".lock";
  // Close-on-exec: a child started to open a link must not keep the lock alive.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file another user made still locks when it can only be read.
  if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::Held;
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(fd_, 0) == 0) {
      // The id only makes the refusal friendlier; the lock holds without it.
      const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
      (void)written;
    }
    return;
  }
  if (errno == EWOULDBLOCK) {
    state_ = State::InUse;
    char text[32] = {};
    const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
    if (n > 0) holderPid_ = std::strtol(text, nullptr, 10);
  }
  ::close(fd_);
  fd_ = -1;
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);
}

StoreLock::StoreLock(StoreLock&& other) noexcept
    : fd_(other.fd_), state_(other.state_), holderPid_(other.holderPid_) {
  other.fd_ = -1;
  other.state_ = State::Unavailable;
}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    state_ = other.state_;
    holderPid_ = other.holderPid_;
    other.fd_ = -1;
    other.state_ = State::Unavailable;
  }
  return *this;
}

}  // namespace platform
