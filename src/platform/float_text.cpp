#include "platform/float_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

std::string ShortestFloatText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The fewest decimal places whose correctly rounded text parses back to
  // the same float. The nearest text with that many places is the one to
  // try: if any text of that length reads back, the nearest does too. 150
  // places reach the smallest subnormal float.
  char text[256];
  for (int places = 0; places <= 150; ++places) {
    std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

}  // namespace platform
