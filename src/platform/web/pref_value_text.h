#pragma once
// How the browser's store writes a preference value as localStorage text: a
// JSON number for an integer, a JSON string for a text, so both types come
// back as they went in. Plain C++, so the desktop's tests check it too.
#include <optional>
#include <string>
#include <string_view>

#include "platform/preferences.h"

namespace platform {

// "41", "-7", "\"abc\"". Bytes of a text that are not UTF-8 become U+FFFD.
std::string EncodePrefValue(const PrefValue& value);
// The value an entry holds; empty when the game cannot have written it (not
// JSON, a fraction, a number past 32 bits, an object, invalid UTF-8).
std::optional<PrefValue> DecodePrefValue(std::string_view text);

}  // namespace platform
