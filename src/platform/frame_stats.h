#pragma once
// Frame times collected over a benchmark run, summarised as the median and
// the 99th percentile (nearest rank).
#include <cstddef>
#include <vector>

namespace platform {

class FrameStats {
 public:
  void Reserve(size_t frames) { samples_.reserve(frames); }
  void Add(double milliseconds) { samples_.push_back(milliseconds); }
  size_t Count() const { return samples_.size(); }
  // 0 when nothing was added; `fraction` in [0, 1].
  double Percentile(double fraction) const;
  double Median() const { return Percentile(0.5); }

 private:
  std::vector<double> samples_;
};

}  // namespace platform
