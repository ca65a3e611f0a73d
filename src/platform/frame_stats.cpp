#include "platform/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace platform {

double FrameStats::Percentile(double fraction) const {
  if (samples_.empty()) return 0;
  std::vector<double> sorted = samples_;
  std::sort(sorted.begin(), sorted.end());
  const double clamped = std::clamp(fraction, 0.0, 1.0);
  // Nearest rank: the smallest sample with at least `fraction` of all at or below it.
  const size_t rank = static_cast<size_t>(std::ceil(clamped * static_cast<double>(sorted.size())));
  return sorted[rank == 0 ? 0 : rank - 1];
}

}  // namespace platform
