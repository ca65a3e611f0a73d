#pragma once
// The run's length from the command line: --seconds and --frames. Each must
// give a run that ends, so zero, negatives, "nan", "inf" and values too large
// to count in frames are refused rather than read as "run until killed".
#include <cstdint>
#include <string>

namespace app {

// The longest --seconds taken: about 31 years, well inside the frame counter.
constexpr double kMaxRunSeconds = 1e9;

// A finite decimal above 0 and at most kMaxRunSeconds; otherwise false with
// the one-line fault.
bool ParseRunSeconds(const std::string& text, double& seconds, std::string& fault);
// A whole number from 1 to the largest int64.
bool ParseRunFrames(const std::string& text, int64_t& frames, std::string& fault);

}  // namespace app
