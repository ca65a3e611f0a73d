// The RFC 1321 vectors are checked through Identifier::HashMd5 in
// tallybeat_test.cpp; these cover the padding and buffering paths they miss.
#include "services/reporting/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

std::string Alphabet(size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// Lengths on each side of the 56-byte padding limit and the 64-byte block, in
// the first and second block (digests from md5sum).
TEST(Md5, LengthsAroundThePaddingAndBlockEdges) {
  const std::pair<size_t, const char*> cases[] = {
      {55, "0d7ae056b2f015cd7dc67494efd658f1"},  {56, "31fcfb5165169eb55898e7e4cf34d19a"},
      {57, "fd62afaf3aa1e2a52882cb464f5ccc4d"},  {63, "1b30c0670c15e7da3c2ba7bce77ebe99"},
      {64, "a2eaf6295c32adc403865fd96a2f182b"},  {65, "eba2cce0ca8df47e62414a736b3105a2"},
      {119, "b05187e08da41fa3ef16bd56afaafd99"}, {120, "62af9b597a9f55e16ab2b897387fc052"},
      {121, "ac6fa3571578e922ab77f3d08a1ed8c0"}, {128, "3e8c1ccbd71838ef3df4b72e57fb9bf6"},
  };
  for (const auto& [length, digest] : cases) EXPECT_EQ(Quillon::Md5Hex(Alphabet(length)), digest) << length;
}

TEST(Md5, BytesAboveSevenBitsAndZerosCount) {
  EXPECT_EQ(Quillon::Md5Hex(std::string("\x00\xff\x80", 3)), "4fd64cb80c3f86e1e9d0f559af8b370f");
}

// A million bytes fed whole and in pieces that straddle block edges at every
// offset: the pending-bytes buffer must give the same digest as one call.
TEST(Md5, AMillionBytesWholeOrInPieces) {
  const std::string million(1000000, 'a');
  const char* expected = "7707d6ae4e027c70eea2a935c2296f21";
  EXPECT_EQ(Quillon::Md5Hex(million), expected);

  Quillon::Md5 pieces;
  size_t at = 0;
  for (size_t step = 1; at < million.size(); step = step % 150 + 1) {
    const size_t take = std::min(step, million.size() - at);
    pieces.Update(std::string_view(million).substr(at, take));
    at += take;
  }
  EXPECT_EQ(pieces.HexDigest(), expected);
}

}  // namespace
