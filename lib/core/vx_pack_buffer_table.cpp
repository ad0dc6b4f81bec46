#include "vx_pack_buffer_table.h"

#include <mutex>
#include <new>

#include "vx_pack_storage.h"

std::atomic<VxPackBuffer*> VxPackBufferTable::chunks_[VxPackBufferTable::kChunks];

namespace {

// All below are guarded by gLock. A free slot holds the number of the next free one in its len.
std::mutex gLock;
uint32_t gFree = 0;   // first free slot, 0 when none
uint32_t gFresh = 1;  // first slot never taken
uint32_t gInUse = 0;
uint32_t gLimit = VxPackBufferTable::kCapacity;

}  // namespace

VxPackBufferTable::Release VxPackBufferTable::release_;

VxPackBufferTable::Release::~Release() {
  const std::lock_guard<std::mutex> lock(gLock);
  if (gInUse != 0) return;
  for (std::atomic<VxPackBuffer*>& chunk : chunks_) delete[] chunk.exchange(nullptr, std::memory_order_acq_rel);
  gFree = 0;
  gFresh = 1;
}

uint32_t VxPackBufferTable::take() {
  const std::lock_guard<std::mutex> lock(gLock);
  if (gInUse >= gLimit) return 0;
  uint32_t slot = gFree;
  if (slot != 0) {
    VxPackBuffer& buffer = at(slot);
    gFree = static_cast<uint32_t>(buffer.len);
    buffer = VxPackBuffer();
  } else {
    if (gFresh > kCapacity) return 0;
    slot = gFresh;
    std::atomic<VxPackBuffer*>& chunk = chunks_[slot >> kChunkBits];
    if (chunk.load(std::memory_order_relaxed) == nullptr) {
      VxPackBuffer* made = new (std::nothrow) VxPackBuffer[kChunkSlots];
      if (made == nullptr) return 0;
      chunk.store(made, std::memory_order_release);
    }
    ++gFresh;
  }
  ++gInUse;
  return slot;
}

void VxPackBufferTable::give(uint32_t slot) {
  VxPackBuffer& buffer = at(slot);
  VxPackStorage::release(buffer.buf, buffer.cap);  // outside the lock: the slot is still this caller's
  buffer.buf = nullptr;
  const std::lock_guard<std::mutex> lock(gLock);
  buffer.len = static_cast<int>(gFree);
  gFree = slot;
  --gInUse;
}

uint32_t VxPackBufferTable::inUse() {
  const std::lock_guard<std::mutex> lock(gLock);
  return gInUse;
}

uint32_t VxPackBufferTable::setLimit(uint32_t slots) {
  const std::lock_guard<std::mutex> lock(gLock);
  const uint32_t before = gLimit;
  gLimit = slots < kCapacity ? slots : kCapacity;
  return before;
}
