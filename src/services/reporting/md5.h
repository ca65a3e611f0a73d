#pragma once
// MD5 (RFC 1321) of a byte string, written out here so the report's custom
// user id is the same on every build, the browser's included, without a
// crypto library. The id is a stored name, not a secret: MD5's weakness as a
// signature does not matter for it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Quillon {

class Md5 {
 public:
  Md5();
  // Adds bytes; any split of the same text gives the same digest.
  void Update(std::string_view bytes);
  // The digest as 32 lowercase hexadecimal digits. Ends the hash: call once.
  std::string HexDigest();

 private:
  void Block(const unsigned char* block);

  std::array<std::uint32_t, 4> state_;
  std::array<unsigned char, 64> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t totalBytes_ = 0;
};

// The digest of `bytes` in one call.
std::string Md5Hex(std::string_view bytes);

}  // namespace Quillon
