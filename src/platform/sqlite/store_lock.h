#pragma once
// One running copy of the game per preference store.
//
// Each copy keeps its own values in memory and writes them through, so two
// copies on one file would overwrite each other's progress. The lock is an
// flock() on "<store>.lock", which the kernel drops when the holder exits or
// is killed: a crashed game never locks the next one out. The holder writes
// its process id into the file so the refusal can name it.
#include <string>

namespace platform {

class StoreLock {
 public:
  enum class State {
    Held,        // this process holds the lock
    InUse,       // another live process holds it
    Unavailable  // no lock file can be made (a read-only folder): nothing to guard
  };

  StoreLock() = default;
  // Tries once, without waiting.
  explicit StoreLock(const std::string& storePath);
  ~StoreLock();
  StoreLock(StoreLock&& other) noexcept;
  StoreLock& operator=(StoreLock&& other) noexcept;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  State GetState() const { return state_; }
  // For InUse: the holder's process id as it wrote it, or 0 when unknown.
  long HolderPid() const { return holderPid_; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  long holderPid_ = 0;
};

}  // namespace platform
