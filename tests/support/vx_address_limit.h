// Test helper: an address-space limit, so that a reader meets a failed allocation on a real file.
// Set it in a child (runInChild, vx_child_run.h): the limit stays with the process. Not under the
// address sanitizer, which reserves its shadow memory in the address space (kVxAddressSanitizer).
//
//   const VxChildRun run = runInChild([&] {
//     if (!limitAddressSpace(8 << 20)) return 2;
//     ...
//   });
//
// ScopedAddressRoom lowers the soft limit alone, for one call of the test's own process that maps
// memory and nothing else (no allocation from the heap, which under the address sanitizer may map
// some), and puts it back when it ends. That one works under the address sanitizer too: what it
// reserved is held already.
//
//   {
//     const ScopedAddressRoom room(0);
//     ASSERT_TRUE(room.ok());
//     EXPECT_FALSE(buffer.room(4 << 20));  // the mapping cannot grow
//   }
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

class ScopedAddressRoom {
 public:
  explicit ScopedAddressRoom(int64_t room) {
    int64_t pages = 0;
    {
      std::ifstream statm("/proc/self/statm");
      statm >> pages;
    }
    if (pages <= 0 || getrlimit(RLIMIT_AS, &before_) != 0) return;
    struct rlimit lowered = before_;
    lowered.rlim_cur = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + room);
    ok_ = lowered.rlim_cur < before_.rlim_cur && setrlimit(RLIMIT_AS, &lowered) == 0;
  }
  ~ScopedAddressRoom() {
    if (ok_) setrlimit(RLIMIT_AS, &before_);
  }
  ScopedAddressRoom(const ScopedAddressRoom&) = delete;
  ScopedAddressRoom& operator=(const ScopedAddressRoom&) = delete;
  // Whether the limit was lowered.
  bool ok() const { return ok_; }

 private:
  struct rlimit before_ = {};
  bool ok_ = false;
};
