#include "vx_pack_state.h"

#include "vx_pack_storage.h"

bool VxPackBuffer::grow(int n) {
  const int64_t wanted = static_cast<int64_t>(len) + n;
  if (wanted <= cap) return true;
  if (fixed) {
    failed = true;
    return false;
  }
  int64_t size = VxPackStorage::capacityFor(wanted, 4 * wanted + 16);
  if (size > kMaxBytes) size = kMaxBytes;
  char* larger = wanted > kMaxBytes ? nullptr : VxPackStorage::grow(buf, len, cap, size);
  if (larger == nullptr) {
    failed = true;
    return false;
  }
  buf = larger;
  cap = static_cast<int>(size);
  return true;
}

void VxPackBuffer::settle() { VxPackStorage::settle(buf, len, cap); }
