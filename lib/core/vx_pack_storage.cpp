#include "vx_pack_storage.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

bool mapped(int64_t cap) { return cap >= VxPackStorage::kMappedBytes; }

// The length of the mapping of a buffer of capacity `cap`.
size_t mappingOf(int64_t cap) {
  const int64_t page = VxPackStorage::kHugePage;
  return static_cast<size_t>((cap + page - 1) / page * page);
}

// `length` bytes (a multiple of the huge page) of new anonymous memory starting on a huge page
// boundary, marked for huge pages; null when the system gives none.
char* mapAligned(size_t length) {
  const size_t page = static_cast<size_t>(VxPackStorage::kHugePage);
  void* raw = mmap(nullptr, length + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  char* const start = static_cast<char*>(raw);
  const uintptr_t at = reinterpret_cast<uintptr_t>(start);
  char* const aligned = start + ((page - at % page) % page);
  if (aligned > start) munmap(start, static_cast<size_t>(aligned - start));
  char* const end = aligned + length;
  if (start + length + page > end) munmap(end, static_cast<size_t>(start + length + page - end));
  madvise(aligned, length, MADV_HUGEPAGE);  // a hint: without it the mapping works in small pages
  return aligned;
}

}  // namespace

char* VxPackStorage::grow(char* buf, int len, int cap, int64_t size) {
  if (!mapped(size)) {
    char* larger = new (std::nothrow) char[static_cast<size_t>(size)];
    if (larger == nullptr) return nullptr;
    if (len > 0) std::memcpy(larger, buf, static_cast<size_t>(len));
    release(buf, cap);
    return larger;
  }
  const size_t length = mappingOf(size);
  if (buf != nullptr && mapped(cap)) {
    const size_t before = mappingOf(cap);
    if (length == before) return buf;
    // In place when the addresses after it are free; else its pages move, none copied, to the
    // start of a new aligned mapping, which keeps huge pages whole.
    if (mremap(buf, before, length, 0) != MAP_FAILED) return buf;
    char* const target = mapAligned(length);
    if (target == nullptr) return nullptr;
    void* moved = mremap(buf, before, length, MREMAP_MAYMOVE | MREMAP_FIXED, target);
    if (moved == MAP_FAILED) {
      munmap(target, length);
      return nullptr;
    }
    return static_cast<char*>(moved);
  }
  char* const larger = mapAligned(length);
  if (larger == nullptr) return nullptr;
  if (len > 0) std::memcpy(larger, buf, static_cast<size_t>(len));
  release(buf, cap);
  return larger;
}

void VxPackStorage::release(char* buf, int cap) {
  if (buf == nullptr) return;
  if (mapped(cap))
    munmap(buf, mappingOf(cap));
  else
    delete[] buf;
}
