#pragma once
// Data quoted in an error line: whatever a file or the command line held, shown
// so the message stays one readable line.
//
// - Control bytes and invisible characters (a byte-order mark, zero-width and
//   direction marks, line and paragraph separators) are written as escapes:
//   \t, \r, \n, \x1b, \u200b, \ufeff. Bytes that are not UTF-8 are \xNN.
// - Past `maxChars` characters the text is cut and the cut is marked with the
//   bytes left out: "WWWW...(+940 bytes)".
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr size_t kShownTextChars = 60;

std::string ShownText(std::string_view text, size_t maxChars = kShownTextChars);

// The UTF-8 byte-order mark some editors put at the start of a text file.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// `text` without a leading byte-order mark.
std::string_view WithoutBom(std::string_view text);

}  // namespace platform
