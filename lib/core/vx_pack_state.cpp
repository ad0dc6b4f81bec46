/*
 * Grows and trims a pack buffer through VxPackStorage, under one process-wide limit that each
 * growth past the capacity reads afresh.
 */
#include "vx_pack_state.h"

#include <atomic>

#include "vx_pack_storage.h"

namespace {

// The most bytes a buffer holds: kMaxBytes, but for tests.
std::atomic<int64_t> gPackBufferLimit{VxPackBuffer::kMaxBytes};

}  // namespace

int64_t VxPackBuffer::setLimit(int64_t bytes) {
  return gPackBufferLimit.exchange(bytes < kMaxBytes ? bytes : kMaxBytes, std::memory_order_relaxed);
}

bool VxPackBuffer::grow(int n) {
  // Summed in 64 bits, since len + n can pass INT32_MAX.
  const int64_t wanted = static_cast<int64_t>(len) + n;
  if (wanted <= cap) return true;
  const int64_t most = gPackBufferLimit.load(std::memory_order_relaxed);
  if (fixed || wanted > most) {
    failed = true;
    return false;
  }
  int64_t size = VxPackStorage::capacityFor(wanted, 4 * wanted + 16);
  // Holding 10 bytes asks for 56; cutting to the limit still fits wanted, checked against it
  // above.
  if (size > most) size = most;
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
