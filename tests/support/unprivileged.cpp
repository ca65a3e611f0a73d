#include "support/unprivileged.h"

#include <unistd.h>

#include <cstdlib>
#include <cstdio>

namespace testing_support {

namespace {

constexpr uid_t kNobody = 65534;

void ChownTree(const std::filesystem::path& root, uid_t uid, gid_t gid) {
  std::error_code ec;
  if (lchown(root.c_str(), uid, gid) != 0) return;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (lchown(it->path().c_str(), uid, gid) != 0) continue;
  }
}

void Require(bool ok, const char* what) {
  if (ok) return;
  std::perror(what);
  std::abort();
}

}  // namespace

ScopedUnprivileged::ScopedUnprivileged(const std::filesystem::path& owned) : owned_(owned) {
  if (geteuid() != 0) return;
  ChownTree(owned_, kNobody, kNobody);
  // Group first: once the user id is no longer root it may not change groups.
  Require(setegid(kNobody) == 0, "setegid");
  Require(seteuid(kNobody) == 0, "seteuid");
  switched_ = true;
}

ScopedUnprivileged::~ScopedUnprivileged() {
  if (!switched_) return;
  // A test that fails half-way must not leave the rest of the process unprivileged.
  Require(seteuid(0) == 0, "seteuid back");
  Require(setegid(0) == 0, "setegid back");
  ChownTree(owned_, 0, 0);
}

}  // namespace testing_support
