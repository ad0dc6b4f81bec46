// The peak resident memory of the test process, to show that hostile input builds little: a test
// reads it before and after the call and bounds the growth. The peak never falls, so a test that
// measures runs the call before anything else large in the same process.
#pragma once

#include <sys/resource.h>

#include <cstdint>

// The process's peak resident set so far, in bytes.
inline int64_t peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<int64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}
