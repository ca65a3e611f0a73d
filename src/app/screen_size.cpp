/*
 * Splits at the first x and stores the size only once both sides pass.
 */
#include "app/screen_size.h"

#include <charconv>

namespace app {

namespace {

constexpr int kLargestSide = 16384;

bool ParseSide(std::string_view digits, int& out) {
  // At most five digits, so up to 99999, fit an int and from_chars cannot overflow.
  if (digits.empty() || digits.size() > 5) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  std::from_chars(digits.data(), digits.data() + digits.size(), out);
  return out >= 1 && out <= kLargestSide;
}

}  // namespace

bool ParseScreenSize(std::string_view text, ScreenSize& out) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  ScreenSize size;
  // In "1x2x3" the second side is "2x3", refused for its x.
  if (!ParseSide(text.substr(0, x), size.width) || !ParseSide(text.substr(x + 1), size.height)) return false;
  out = size;
  return true;
}

}  // namespace app
