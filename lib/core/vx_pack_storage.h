// VxPackStorage: where the bytes of a pack buffer live, and how many of them are resident.
//
// The library runs inside its host's process, so a buffer's resident pages are the host's cost.
// Once a packing has ended (settle), a buffer holds resident at most
//  - below kMappedBytes (64 KiB) of capacity: its capacity. It comes from the heap, grown to four
//    times what it must hold, but kept below kMappedBytes while it holds less than that;
//  - from kMappedBytes on: its length rounded up to a 4 KiB page, plus one page (the whole-word
//    copies of the writers reach a few bytes past the length);
//  - once its capacity has passed kHugeFrom (8 MiB): its length rounded up to a huge page (2 MiB),
//    which is less than a quarter more than a length past 8 MiB. A buffer that grew past kHugeFrom
//    and is packed again shorter keeps the huge page its length ends in, so up to 2 MiB more.
//
// A mapped buffer is an anonymous mapping of its own, as long as the power of two at or above its
// capacity. The capacity is the part made ready for writing: each growth backs the next step at
// once (MADV_POPULATE_WRITE: one call instead of a page fault per 4 KiB page; a step is an eighth
// of what the buffer must hold, 16 to 256 KiB), a longer mapping takes over the pages of the
// shorter one (mremap) instead of copying them, and settle() gives back the pages a packing made
// ready and did not fill. While a packing runs, a buffer holds at most one step more than it has
// written, or what the spare mapping it took (below) still held.
// One mapping of up to kSpareBytes (2 MiB) that was given back is kept, with the pages its buffer
// held, for the next buffer that is mapped, which takes its whole length as its capacity: a message
// packed into a new record each time then reuses pages, as it would a heap block, instead of
// faulting in new ones (a 78 KB body packs into a new record's buffer in 21 us instead of 70, an
// 800 KB one in 120 us instead of 420). While it waits it holds the pages its buffer held, at most
// kSpareBytes.
//
// Huge pages (MADV_HUGEPAGE) are asked for only once a buffer must hold more than kHugeFrom; it
// then moves to a mapping that starts on a huge page. They trade memory for time: each 2 MiB costs
// one page fault instead of 512, and a 26 MB body packs for the first time in about 70% of the
// time it takes in small pages (10.7 against 15.2 ms), for up to one huge page resident past the
// length. Below kHugeFrom a huge page would be a large share of the buffer, so a mapping long
// enough to hold one asks for none (MADV_NOHUGEPAGE), and a system that gives huge pages to all
// memory keeps the bound too. Where the system gives no huge pages, the mapping works in small
// pages.
//
// Built with AddressSanitizer, a mapped buffer is checked as a heap block is: the bytes of its
// mapping past its capacity are poisoned, so a read or a write past the capacity is reported,
// and a spare mapping is poisoned but for the length it keeps in its first bytes. Each mapping
// then holds one page more, poisoned and never backed, so that a capacity that fills its power
// of two (a spare mapping taken whole) has poisoned bytes after it too. A grow that fails leaves
// them so: what it showed to move the mapping is hidden again.
//
// Whether a buffer is mapped, the length of its mapping and whether it asks for huge pages follow
// from its capacity alone, so a caller keeps only the pointer and the capacity, and hands both
// back. Nothing here throws.
#pragma once

#include <cstdint>

struct VxPackStorage {
  // The smallest capacity that is mapped; the capacity past which a mapping asks for huge pages;
  // the size of a huge page.
  static constexpr int64_t kMappedBytes = int64_t{64} << 10;
  static constexpr int64_t kHugeFrom = int64_t{8} << 20;
  static constexpr int64_t kHugePage = int64_t{2} << 20;
  // The longest mapping kept for reuse once given back.
  static constexpr int64_t kSpareBytes = int64_t{2} << 20;

  // The capacity to grow to when a buffer must hold `wanted` bytes and its writer asks for `asked`
  // (at least `wanted`; a heap buffer grows to that): `asked` while it is below kMappedBytes, less
  // than kMappedBytes while `wanted` is, else `wanted` in whole pages and one step more, but no
  // more than kHugeFrom while `wanted` is no more than that.
  static int64_t capacityFor(int64_t wanted, int64_t asked);
  // Storage of at least `size` bytes (more than `cap`) that holds the first `len` bytes of `buf`, a
  // buffer of capacity `cap` (null when `cap` is 0), and replaces it: `buf` is given back, or
  // moved, and must not be used again. Its capacity is `size`, or the length of the spare mapping
  // where that serves. Null bytes, with `buf` as it was, when the storage cannot be had.
  struct Grown {
    char* buf;
    int64_t cap;
  };
  static Grown grow(char* buf, int len, int cap, int64_t size);
  // The bytes mapped for a buffer of capacity `cap` of kMappedBytes and more: the power of two at or
  // above it, and one page more when built with AddressSanitizer.
  static int64_t mappedBytes(int64_t cap);
  // Gives back the pages of a buffer of capacity `cap` past its first `len` bytes and the byte
  // after them (past the huge page those end in, from kHugeFrom on); the whole capacity stays
  // writable. For the end of a packing; nothing below kMappedBytes.
  static void settle(char* buf, int len, int cap);
  // Gives back a buffer of capacity `cap`; nothing for null.
  static void release(char* buf, int cap);
};
