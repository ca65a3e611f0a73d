/*
 * Feeds raw byte strings to the text helpers and compares the printable result, in which readable
 * UTF-8 passes unchanged and control, invisible or malformed bytes turn into visible escapes.
 * Shortening and the removal of a byte order mark are checked apart from that.
 */
#include "platform/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownText, KeepsReadableTextAndEscapesWhatATerminalWouldNotShow) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain words", "plain words"},
      {"caf\xc3\xa9" " \xe2\x9c\x93 \xf0\x9f\x8e\xae", "caf\xc3\xa9" " \xe2\x9c\x93 \xf0\x9f\x8e\xae"},
      {"tab\there\r\n", "tab\\there\\r\\n"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x1b[2J" "\x7f", "\\x1b[2J\\x7f"},
      {"\xef\xbb\xbf" "mark", "\\ufeffmark"},
      {"zero\xe2\x80\x8b" "width \xe2\x80\xae" "flip", "zero\\u200bwidth \\u202eflip"},
      {"c1 \xc2\x85 soft\xc2\xad", "c1 \\u0085 soft\\u00ad"},
      // Not UTF-8: a stray continuation byte, an overlong slash, a surrogate, a cut sequence.
      {"\x80/\xc0\xaf/\xed\xa0\x80/\xe2\x9c", "\\x80/\\xc0\\xaf/\\xed\\xa0\\x80/\\xe2\\x9c"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ShownText(c.in), c.out) << c.in;
}

TEST(ShownText, CutsAtACharacterAndSaysHowMuchWasLeftOut) {
  // A text exactly at the limit is left whole, with no note added.
  EXPECT_EQ(platform::ShownText("abcdef", 6), "abcdef");
  EXPECT_EQ(platform::ShownText("abcdefg", 6), "abcdef...(+1 bytes)");
  // Counted in characters: a two-byte letter is never split.
  EXPECT_EQ(platform::ShownText("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9...(+2 bytes)");
  // Without a limit argument the default applies: 10000 letters less the 9940 left out means 60
  // are kept.
  EXPECT_EQ(platform::ShownText(std::string(10000, 'x')), std::string(platform::kShownTextChars, 'x') + "...(+9940 bytes)");
}

TEST(ShownText, OnlyALeadingByteOrderMarkIsDropped) {
  EXPECT_EQ(platform::WithoutBom("\xef\xbb\xbfpattern"), "pattern");
  EXPECT_EQ(platform::WithoutBom("pattern\xef\xbb\xbf"), "pattern\xef\xbb\xbf");
  // Two of the mark's three bytes are not a mark, so they stay.
  EXPECT_EQ(platform::WithoutBom("\xef\xbb"), "\xef\xbb");
}

}  // namespace
