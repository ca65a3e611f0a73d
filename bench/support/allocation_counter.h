#pragma once
// Counts every heap allocation of the benchmark program, by replacing the
// global operator new. Include in exactly one file of a benchmark program.
#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // the replacements pair malloc with free

namespace benchsupport {
inline std::atomic<long> allocations{0};
}  // namespace benchsupport

void* operator new(std::size_t n) {
  benchsupport::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
