#pragma once
// Counting up a stored int. Counters and the stage come back from the store,
// which may hold the largest int (a damaged or edited file); one more would
// overflow into undefined behaviour and, in practice, a negative score or
// stage. They stop at the largest int instead.
#include <limits>

namespace platform {

constexpr int CountUp(int value) { return value == std::numeric_limits<int>::max() ? value : value + 1; }

}  // namespace platform
