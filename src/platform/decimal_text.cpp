#include "platform/decimal_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the text has the shape of a decimal number, checked before strtod,
// which would also take hexadecimal, "inf", spaces and '+'.
bool IsDecimalShape(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t exponentStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == exponentStart) return false;
  }
  return i == text.size();
}
}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
  if (!IsDecimalShape(text)) return std::nullopt;
  // strtod needs a terminated string; the program never changes LC_NUMERIC
  // from "C", so the decimal point is always '.'.
  const std::string copy(text);
  errno = 0;
  const double value = std::strtod(copy.c_str(), nullptr);
  if (errno == ERANGE && (!std::isfinite(value) || value == 0)) return std::nullopt;
  return value;
}

}  // namespace platform
