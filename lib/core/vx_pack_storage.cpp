#include "vx_pack_storage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#include "vx_address_sanitizer.h"
#ifdef VX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {

// The steps by which a mapped buffer's capacity grows past what it must hold: an eighth of that,
// within these bounds. Each step is made ready by one call; the pages of the last one may be made
// for nothing, so the steps stay small.
constexpr int64_t kLeastStep = int64_t{16} << 10;
constexpr int64_t kMostStep = int64_t{256} << 10;

bool mapped(int64_t cap) { return cap >= VxPackStorage::kMappedBytes; }
bool hugeMapped(int64_t cap) { return cap > VxPackStorage::kHugeFrom; }

int64_t pageBytes() {
  static const int64_t page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
  return page;
}

int64_t roundedUp(int64_t n, int64_t unit) { return (n + unit - 1) / unit * unit; }

// The length of the mapping of a buffer of capacity `cap`: the power of two at or above it. What
// is mapped for it is storageMapped() of that.
size_t mappingOf(int64_t cap) {
  int64_t length = VxPackStorage::kMappedBytes;
  while (length < cap) length *= 2;
  return static_cast<size_t>(length);
}

// What AddressSanitizer sees of a mapping (see the header): what a buffer holds past its
// capacity is hidden (poisoned), through the page past the mapping's length that it maps besides
// in that build. Whatever moves or unmaps a mapping shows all of it first: the sanitizer keeps its
// view of addresses, not of mappings, and what is mapped there next must not start hidden.
#ifdef VX_ADDRESS_SANITIZER
size_t storageGuard() { return static_cast<size_t>(pageBytes()); }
void storageHide(char* from, size_t n) { ASAN_POISON_MEMORY_REGION(from, n); }
void storageShow(char* from, size_t n) { ASAN_UNPOISON_MEMORY_REGION(from, n); }
#else
size_t storageGuard() { return 0; }
void storageHide(char*, size_t) {}
void storageShow(char*, size_t) {}
#endif

// The bytes mapped for a mapping of `length`.
size_t storageMapped(size_t length) { return length + storageGuard(); }

// Shows the first `shown` bytes of a mapping of `length` and hides the rest.
void storageFence(char* buf, int64_t shown, size_t length) {
  storageShow(buf, static_cast<size_t>(shown));
  storageHide(buf + shown, storageMapped(length) - static_cast<size_t>(shown));
}

// Shows all of a mapping of `length`, before it moves or goes.
void storageUnfence(char* buf, size_t length) { storageShow(buf, storageMapped(length)); }

// The spare mapping (see the header), with its length in its first bytes, the only ones of it
// shown; null when there is none. Whoever exchanges it for null owns it. It is unmapped when the
// library is unloaded or the process ends.
std::atomic<char*> gStorageSpare{nullptr};

size_t spareLengthOf(const char* spare) {
  size_t length = 0;
  std::memcpy(&length, spare, sizeof length);
  return length;
}

struct StorageSpareRelease {
  ~StorageSpareRelease() {
    char* spare = gStorageSpare.exchange(nullptr);
    if (spare == nullptr) return;
    const size_t length = spareLengthOf(spare);
    storageUnfence(spare, length);
    munmap(spare, storageMapped(length));
  }
} gStorageSpareRelease;

// Pages of [from, to) of a mapping, backed now rather than at each first write. A hint: where
// the system cannot, the writes fault the pages in one by one.
void populate(char* buf, int64_t from, int64_t to) {
  from = from / pageBytes() * pageBytes();
  if (to > from) madvise(buf + from, static_cast<size_t>(to - from), MADV_POPULATE_WRITE);
}

// A new mapping of `length`; for a mapping past kHugeFrom (`huge`) starting on a huge page
// boundary. Null when the system gives none.
char* mapFresh(size_t length, bool huge) {
  const size_t align = huge ? static_cast<size_t>(VxPackStorage::kHugePage) : 0;
  const size_t bytes = storageMapped(length);
  void* raw = mmap(nullptr, bytes + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  char* const start = static_cast<char*>(raw);
  if (!huge) return start;
  const uintptr_t at = reinterpret_cast<uintptr_t>(start);
  char* const aligned = start + ((align - at % align) % align);
  if (aligned > start) munmap(start, static_cast<size_t>(aligned - start));
  char* const end = aligned + bytes;
  if (start + bytes + align > end) munmap(end, static_cast<size_t>(start + bytes + align - end));
  return aligned;
}

// A mapping of at least `length` for a buffer that was not mapped before, its length left in
// `length`: the spare one where it can serve (made that long where it is shorter), else a new one.
// Null when the system gives none.
char* mapForBuffer(size_t& length, bool huge) {
  char* spare = huge ? nullptr : gStorageSpare.exchange(nullptr);
  if (spare != nullptr) {
    const size_t spareLength = spareLengthOf(spare);
    if (spareLength >= length) {
      length = spareLength;
      return spare;
    }
    storageUnfence(spare, spareLength);
    void* longer = mremap(spare, storageMapped(spareLength), storageMapped(length), MREMAP_MAYMOVE);
    if (longer != MAP_FAILED) return static_cast<char*>(longer);
    munmap(spare, storageMapped(spareLength));
  }
  return mapFresh(length, huge);
}

// The mapping of `before` at `buf`, all of it shown, made `length` long: in place when the
// addresses after it are free (and it starts on a huge page boundary where `huge`), else its pages
// move, none copied, to a new mapping. Null, with the old mapping as it was, when neither can be
// had.
char* remapped(char* buf, size_t before, size_t length, bool huge) {
  const bool aligned = reinterpret_cast<uintptr_t>(buf) % static_cast<uintptr_t>(VxPackStorage::kHugePage) == 0;
  const size_t from = storageMapped(before);
  const size_t to = storageMapped(length);
  if ((!huge || aligned) && mremap(buf, from, to, 0) != MAP_FAILED) return buf;
  if (!huge) {
    void* moved = mremap(buf, from, to, MREMAP_MAYMOVE);
    return moved == MAP_FAILED ? nullptr : static_cast<char*>(moved);
  }
  char* const target = mapFresh(length, true);
  if (target == nullptr) return nullptr;
  void* moved = mremap(buf, from, to, MREMAP_MAYMOVE | MREMAP_FIXED, target);
  if (moved == MAP_FAILED) {
    munmap(target, to);
    return nullptr;
  }
  return static_cast<char*>(moved);
}

}  // namespace

int64_t VxPackStorage::capacityFor(int64_t wanted, int64_t asked) {
  if (asked < kMappedBytes) return asked;
  if (wanted < kMappedBytes) return kMappedBytes - 1;
  int64_t step = roundedUp(wanted / 8, pageBytes());
  step = step < kLeastStep ? kLeastStep : step > kMostStep ? kMostStep : step;
  const int64_t size = roundedUp(wanted, pageBytes()) + step;
  return wanted > kHugeFrom || size < kHugeFrom ? size : kHugeFrom;
}

VxPackStorage::Grown VxPackStorage::grow(char* buf, int len, int cap, int64_t size) {
  if (!mapped(size)) {
    char* larger = new (std::nothrow) char[static_cast<size_t>(size)];
    if (larger == nullptr) return {nullptr, 0};
    if (len > 0) std::memcpy(larger, buf, static_cast<size_t>(len));
    release(buf, cap);
    return {larger, size};
  }
  size_t length = mappingOf(size);
  const bool huge = hugeMapped(size);
  char* larger = nullptr;
  int64_t capacity = size;
  int64_t ready = 0;  // the bytes at its start already backed or to be copied
  if (buf != nullptr && mapped(cap)) {
    const size_t before = mappingOf(cap);
    const bool aligned = reinterpret_cast<uintptr_t>(buf) % static_cast<uintptr_t>(kHugePage) == 0;
    if (length == before && (!huge || aligned)) {
      larger = buf;
    } else {
      storageUnfence(buf, before);
      larger = remapped(buf, before, length, huge);
      if (larger == nullptr) {
        storageFence(buf, cap, before);
        return {nullptr, 0};
      }
    }
    ready = cap;
  } else {
    const size_t asked = length;
    larger = mapForBuffer(length, huge);
    if (larger == nullptr) return {nullptr, 0};
    // A spare mapping longer than asked for gives its whole length as the capacity: the pages it
    // still holds serve without faults, the others are backed as they are written.
    if (length > asked) capacity = static_cast<int64_t>(length);
  }
  storageFence(larger, capacity, length);
  // Hints, each given again after a move, which keeps the flags of the mapping moved: huge pages
  // past kHugeFrom (without them the mapping works in small pages), none below where the mapping
  // could hold one (a system that gives them to all memory would fill whole huge pages). Each
  // covers all that is mapped, which so stays one mapping to the system, as mremap needs.
  if (huge)
    madvise(larger, storageMapped(length), MADV_HUGEPAGE);
  else if (static_cast<int64_t>(length) >= kHugePage)
    madvise(larger, storageMapped(length), MADV_NOHUGEPAGE);
  populate(larger, ready, size);
  if (ready == 0) {
    if (len > 0) std::memcpy(larger, buf, static_cast<size_t>(len));
    release(buf, cap);
  }
  return {larger, capacity};
}

int64_t VxPackStorage::mappedBytes(int64_t cap) { return static_cast<int64_t>(storageMapped(mappingOf(cap))); }

void VxPackStorage::settle(char* buf, int len, int cap) {
  if (buf == nullptr || !mapped(cap)) return;
  // In a mapping with huge pages the one the length ends in stays whole: giving back part of it
  // would split it, and its memory would stay taken until the system gets round to it. Pages past
  // the capacity go too: the rest of the huge page it falls in is backed.
  const int64_t unit = hugeMapped(cap) ? kHugePage : pageBytes();
  const int64_t from = roundedUp(static_cast<int64_t>(len) + 1, unit);
  const int64_t end = static_cast<int64_t>(mappingOf(cap));
  if (from < end) madvise(buf + from, static_cast<size_t>(end - from), MADV_DONTNEED);
}

void VxPackStorage::release(char* buf, int cap) {
  if (buf == nullptr) return;
  if (!mapped(cap)) {
    delete[] buf;
    return;
  }
  const size_t length = mappingOf(cap);
  if (static_cast<int64_t>(length) <= kSpareBytes) {
    std::memcpy(buf, &length, sizeof length);
    storageFence(buf, sizeof length, length);  // before another thread may take it
    char* none = nullptr;
    if (gStorageSpare.compare_exchange_strong(none, buf)) return;
  }
  storageUnfence(buf, length);
  munmap(buf, storageMapped(length));
}
