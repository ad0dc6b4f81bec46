// VxPackStorage: where the bytes of a pack buffer live.
//
// A buffer of fewer than kMappedBytes comes from the heap. A larger one is an anonymous mapping of
// its own, its start and its length rounded to kHugePage bytes and marked for transparent huge
// pages: a large message packed for the first time takes one page fault per 2 MiB it fills instead
// of one per 4 KiB, and growing such a buffer moves its pages to the larger mapping (mremap) instead
// of copying the bytes into new pages. Only the pages written are backed, so a mapped buffer holds
// at most the longest length it has held, rounded up to kHugePage, in memory, whatever its
// capacity. Where the system gives no huge pages the mapping still works, in small pages.
//
// Whether a buffer is mapped follows from its capacity alone, so a caller keeps only the pointer
// and the capacity, and hands both back. Nothing here throws.
#pragma once

#include <cstdint>

struct VxPackStorage {
  // The smallest capacity that is mapped, and the size of a huge page.
  static constexpr int64_t kMappedBytes = int64_t{1} << 18;
  static constexpr int64_t kHugePage = int64_t{2} << 20;

  // Storage of `size` bytes (more than `cap`) that holds the first `len` bytes of `buf`, a buffer of
  // capacity `cap` (null when `cap` is 0), and replaces it: `buf` is given back, or moved, and must
  // not be used again. Null, with `buf` as it was, when the storage cannot be had.
  static char* grow(char* buf, int len, int cap, int64_t size);
  // Gives back a buffer of capacity `cap`; nothing for null.
  static void release(char* buf, int cap);
};
