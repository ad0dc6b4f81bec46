// The peak resident memory of the test process, to show that hostile input builds little: a test
// reads it before and after the call and bounds the growth. The peak never falls, so a test that
// measures runs the call before anything else large in the same process.
#pragma once

#include <sys/resource.h>

#include <cstdint>

#include "vx_address_sanitizer.h"

// The process's peak resident set so far, in bytes.
inline int64_t peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<int64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

// The most the peak may grow while the code under test holds `counted` bytes: a quarter more for
// what the allocator adds to each block (60 % more under AddressSanitizer, for its shadow and
// redzones), and 8 MiB for what the process sets up on the way.
inline int64_t peakAllowance(int64_t counted) {
  constexpr int64_t kOverheadPercent = kVxAddressSanitizer ? 60 : 25;
  return counted + counted * kOverheadPercent / 100 + (int64_t{8} << 20);
}
