// Test helper: an address-space limit, so that a reader meets a failed allocation on a real file.
// Set it in a child (runInChild, vx_child_run.h): the limit stays with the process. Not under the
// address sanitizer, which reserves its shadow memory in the address space (kVxAddressSanitizer).
//
//   const VxChildRun run = runInChild([&] {
//     if (!limitAddressSpace(8 << 20)) return 2;
//     ...
//   });
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

// Limits the process's address space to what it holds now and `room` bytes more. False when the
// size held cannot be read or the limit cannot be set.
inline bool limitAddressSpace(int64_t room) {
  std::ifstream statm("/proc/self/statm");
  int64_t pages = 0;
  statm >> pages;
  const rlim_t limit = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + room);
  const struct rlimit lowered = {limit, limit};
  return pages > 0 && setrlimit(RLIMIT_AS, &lowered) == 0;
}
