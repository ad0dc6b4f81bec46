#include "vx_pack_state.h"

#include "vx_pack_storage.h"

bool VxPackBuffer::grow(int n) {
  const int64_t wanted = static_cast<int64_t>(len) + n;
  if (wanted <= cap) return true;
  if (fixed || wanted > kMaxBytes) {
    failed = true;
    return false;
  }
  int64_t size = VxPackStorage::capacityFor(wanted, 4 * wanted + 16);
  if (size > kMaxBytes) size = kMaxBytes;
  const VxPackStorage::Grown larger = VxPackStorage::grow(buf, len, cap, size);
  if (larger.buf == nullptr) {
    failed = true;
    return false;
  }
  buf = larger.buf;
  cap = static_cast<int>(larger.cap);
  return true;
}

void VxPackBuffer::settle() { VxPackStorage::settle(buf, len, cap); }
