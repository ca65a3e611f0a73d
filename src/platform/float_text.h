#pragma once
// Floats as text for log lines: the shortest plain decimal that reads back as
// the same float ("42.13333", "0.5", "3"), never an exponent ("1e+02"), so a
// logged time can be read by eye and parsed back exactly.
#include <string>

namespace platform {

// Non-finite values come out as "nan", "inf" and "-inf".
std::string ShortestFloatText(float value);

}  // namespace platform
