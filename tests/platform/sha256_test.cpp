/*
 * Compares hex digests with known ones, choosing inputs by how they fill the 64-byte blocks.
 * Padding adds one marker byte and an eight-byte length, so the lengths tested lie where that
 * addition spills into a further block.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Repeats a to z, so length 28 ends in "ab"; the varied bytes would show up a misplaced or
// repeated part that a run of one letter could hide.
std::string Alphabet(size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// The FIPS 180-4 examples, and lengths on each side of the 56-byte padding
// limit and the 64-byte block (digests from sha256sum).
TEST(Sha256, StandardVectorsAndLengthsAroundTheBlockEdges) {
  EXPECT_EQ(platform::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(platform::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(platform::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // Exactly 15625 full blocks, so the padding takes a block of its own.
  EXPECT_EQ(platform::Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // 55 + 9 = 64 fits one block and 56 needs two; likewise 119 + 9 = 128 fits two and 120 needs
  // three.
  const std::pair<size_t, const char*> cases[] = {
      {55, "595615dbe4f0f407ae397d08b4c2cb870cb9b0e11937416f950c5160acf9c005"},
      {56, "784f623b787495078e93ff28a25b581df0584055a7e71d8cd90c454716b92f51"},
      {57, "808f0738aa4401bdee842e5a15a7baad5809f976d8eb6f9bd2683cebd2e8d671"},
      {63, "5ca3e1ef5207490eac01a795e5cc94d59582a5118bf9534665c8668d87aa647c"},
      {64, "2fcd5a0d60e4c941381fcc4e00a4bf8be422c3ddfafb93c809e8d1e2bfffae8e"},
      {65, "1b3cd1877ab2f2f19f7be001722554f336cb799df0329de0bb4c118dc6abc06d"},
      {119, "faef67da856d6fd9c8d12f9ed0a4fefd3cf0ce085ab43e2907418d457e3c354b"},
      {120, "c9512b08619c19fbb503c7da6b46ef20301e5f7a7a5f43989182398536f5c5c8"},
  };
  for (const auto& [length, digest] : cases) EXPECT_EQ(platform::Sha256Hex(Alphabet(length)), digest) << length;
}

TEST(Sha256, BytesAboveSevenBitsAndZerosCount) {
  // The explicit length keeps the leading zero byte, at which a plain literal would end.
  EXPECT_EQ(platform::Sha256Hex(std::string("\x00\xff\x80", 3)),
            "f742b965f156c10374bc23aea96e3a8aff8facd6fc079defeaa30219ad86f211");
}

}  // namespace
