/*
 * Both parsers convert with the C library and accept a value only if the whole text was consumed
 * without a range error.
 */
#include "app/run_length.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/shown_text.h"

namespace app {

bool ParseRunSeconds(const std::string& text, double& seconds, std::string& fault) {
  char* end = nullptr;
  // strtod never clears errno, so a stale error would refuse good text.
  errno = 0;
  const double value = text.empty() ? 0 : std::strtod(text.c_str(), &end);
  // For "12s" end stops at the s, short of the text's end, so it is refused.
  const bool number = !text.empty() && end == text.c_str() + text.size() && errno == 0 && std::isfinite(value);
  if (!number || value <= 0 || value > kMaxRunSeconds) {
    fault = "--seconds wants a number of seconds above 0 and at most 1e9, not \"" + platform::ShownText(text) + "\"";
    return false;
  }
  seconds = value;
  return true;
}

bool ParseRunFrames(const std::string& text, int64_t& frames, std::string& fault) {
  char* end = nullptr;
  errno = 0;
  const long long value = text.empty() ? 0 : std::strtoll(text.c_str(), &end, 10);
  // Past the largest value strtoll returns that maximum, and only errno tells the two apart.
  const bool number = !text.empty() && end == text.c_str() + text.size() && errno == 0;
  if (!number || value <= 0) {
    fault = "--frames wants a whole number of frames from 1 to 9223372036854775807, not \"" +
            platform::ShownText(text) + "\"";
    return false;
  }
  frames = value;
  return true;
}

}  // namespace app
