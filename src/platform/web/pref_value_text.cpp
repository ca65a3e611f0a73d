#include "platform/web/pref_value_text.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace platform {

std::string EncodePrefValue(const PrefValue& value) {
  if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
  // The game's texts are UTF-8 (dates, hex digests); a stray invalid byte
  // is stored as U+FFFD rather than stopping the game.
  return nlohmann::json(std::get<std::string>(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<PrefValue> DecodePrefValue(std::string_view text) {
  const nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_string()) return PrefValue(value.get<std::string>());
  if (value.is_number_integer()) {
    const auto v = value.get<int64_t>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return PrefValue(static_cast<int>(v));
  }
  return std::nullopt;
}

}  // namespace platform
