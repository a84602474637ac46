// A check for the fuzz targets: a property that fails is a finding, reported like a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

#define KPX_FUZZ_CHECK(condition)                                                           \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)
