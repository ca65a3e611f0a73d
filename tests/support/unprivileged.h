#pragma once
// Permission checks as an ordinary user sees them, also when the tests run as
// root (CI does), whom file and folder modes never stop.
//
//   ScopedUnprivileged user(dir_);   // dir_ and all in it now belong to "nobody"
//   ... chmod, open, expect refusals ...
//                                    // root again at the end of the scope
//
// As root it hands `owned` to uid/gid 65534 and switches the effective ids to
// them; the real id stays root, so the scope's end can switch back. Effective
// ids are process-wide, so this suits tests that run one to a process (ctest
// runs each test on its own). For any other user it changes nothing.
#include <filesystem>

namespace testing_support {

class ScopedUnprivileged {
 public:
  explicit ScopedUnprivileged(const std::filesystem::path& owned);
  ~ScopedUnprivileged();
  ScopedUnprivileged(const ScopedUnprivileged&) = delete;
  ScopedUnprivileged& operator=(const ScopedUnprivileged&) = delete;

 private:
  std::filesystem::path owned_;
  bool switched_ = false;
};

}  // namespace testing_support
