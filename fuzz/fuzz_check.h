#pragma once
// The fuzz targets' assertion: aborts, so the fuzzer saves the input, after
// naming the broken promise.
#include <cstdio>
#include <cstdlib>

#define Check(condition)                                \
  do {                                                  \
    if (!(condition)) {                                 \
      std::fprintf(stderr, "broken: %s\n", #condition); \
      std::abort();                                     \
    }                                                   \
  } while (false)
