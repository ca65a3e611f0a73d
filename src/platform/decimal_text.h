#pragma once
// Plain decimal numbers read from text files and command lines.
//
// The web build's C++ library has std::from_chars for integers only, so
// doubles go through strtod; this wrapper keeps to from_chars' grammar for
// finite numbers, so a script or setting reads the same everywhere: an
// optional '-', digits with an optional fraction ("2", "2.", ".5", "2.5"), an
// optional exponent ("1e-3"). Refused: a leading '+', spaces, hexadecimal,
// "inf", "nan", and values beyond a double's range either way ("1e400",
// "1e-400").
#include <optional>
#include <string_view>

namespace platform {

// The number spelled by the whole of `text`, or nothing.
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace platform
