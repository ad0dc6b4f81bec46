// The heap a benchmark program holds, counted by replacing every operator new and delete of the
// process: the usable bytes and blocks it holds now, and the most bytes it held since
// gHeapPeak was last set. Include this header in exactly one source file of a program (it defines
// the replaced operators); the counts are plain integers, for programs that allocate on one thread
// while they count.
#pragma once

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

int64_t gHeapBytes = 0;
int64_t gHeapBlocks = 0;
int64_t gHeapPeak = 0;

void* countedAlloc(std::size_t n) {
  void* p = std::malloc(n > 0 ? n : 1);
  if (p != nullptr) {
    gHeapBytes += static_cast<int64_t>(malloc_usable_size(p));
    ++gHeapBlocks;
    if (gHeapBytes > gHeapPeak) gHeapPeak = gHeapBytes;
  }
  return p;
}

void countedFree(void* p) {
  if (p == nullptr) return;
  gHeapBytes -= static_cast<int64_t>(malloc_usable_size(p));
  --gHeapBlocks;
  std::free(p);
}

void* operator new(std::size_t n) {
  if (void* p = countedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return countedAlloc(n); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { countedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { countedFree(p); }
