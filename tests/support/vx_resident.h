// Test and benchmark helper: how much memory is resident, for checks of what a buffer or a call
// holds, and how much of a range is mapped at all. Those of resident memory answer -1 when the
// system will not say.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

// The resident pages among those that [buf, buf + n) touches, counted whole, in bytes (mincore).
inline int64_t vxResidentBytes(const void* buf, int64_t n) {
  const int64_t page = sysconf(_SC_PAGESIZE);
  const uintptr_t at = reinterpret_cast<uintptr_t>(buf);
  const uintptr_t start = at / page * page;
  const uintptr_t end = (at + n + page - 1) / page * page;
  std::vector<unsigned char> pages((end - start) / page);
  if (end > start && mincore(reinterpret_cast<void*>(start), end - start, pages.data()) != 0) return -1;
  int64_t resident = 0;
  for (unsigned char p : pages) resident += (p & 1) * page;
  return resident;
}

// The pages among those that [buf, buf + n) touches that are mapped, resident or not, in bytes:
// mincore fails on a page that is not.
inline int64_t vxMappedBytes(const void* buf, int64_t n) {
  const int64_t page = sysconf(_SC_PAGESIZE);
  const uintptr_t at = reinterpret_cast<uintptr_t>(buf);
  int64_t mapped = 0;
  unsigned char resident = 0;
  for (uintptr_t p = at / page * page; p < at + n; p += page)
    if (mincore(reinterpret_cast<void*>(p), static_cast<size_t>(page), &resident) == 0) mapped += page;
  return mapped;
}

// The process's resident set, from the kernel's summary of its mappings (/proc/self/smaps_rollup).
inline int64_t vxProcessResidentBytes() {
  FILE* f = std::fopen("/proc/self/smaps_rollup", "r");
  if (f == nullptr) return -1;
  char line[256];
  long long kb = -1;
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::sscanf(line, "Rss: %lld kB", &kb) == 1) break;
  std::fclose(f);
  return kb < 0 ? -1 : kb * 1024;
}
