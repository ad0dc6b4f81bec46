// Checks shared by the fuzz targets: a failed check aborts, so libFuzzer keeps the input as a
// crash (the comparison of TestRecord is in vx_fuzz_same_record.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vx_string.h"

#define FUZZ_CHECK(condition)                                                             \
  do {                                                                                    \
    if (!(condition)) {                                                                   \
      std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

// Every byte counts: VxString::equals stops at a NUL.
inline std::string bytesOf(const VxString& s) { return std::string(s.value(), s.length()); }
inline std::string bytesOf(int i) { return std::to_string(i); }
