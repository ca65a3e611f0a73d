/*
 * Reads a region out of a locale name by narrowing a view step by step, giving the default as soon
 * as the expected shape is missing.
 */
#include "platform/locale.h"

namespace platform {

namespace {
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string RegionFromLocaleName(std::string_view name) {
  // language[_territory][.codeset][@modifier]: cut the codeset and modifier first.
  const size_t end = name.find_first_of(".@");
  if (end != std::string_view::npos) name = name.substr(0, end);
  const size_t sep = name.find_first_of("_-");
  if (sep == std::string_view::npos) return std::string(kDefaultRegion);
  // Everything after the first separator counts: "zh_Hant_TW" leaves "Hant_TW", which fails the
  // length test and gives the default.
  const std::string_view territory = name.substr(sep + 1);
  if (territory.size() != 2 || !IsAsciiLetter(territory[0]) || !IsAsciiLetter(territory[1])) {
    return std::string(kDefaultRegion);
  }
  return {ToUpper(territory[0]), ToUpper(territory[1])};
}

}  // namespace platform
