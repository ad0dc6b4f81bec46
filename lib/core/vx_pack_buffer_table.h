// VxPackBufferTable: the own pack buffers of all records, in one table of slots for the process.
//
// A record names its own buffer (that of its toBuffer, packMembers and toText) by a 24-bit slot
// number, 0 while it has none, so a record spends 3 bytes on it instead of a pointer. Slots live
// in chunks of kChunkSlots, made when first needed and never moved; a fixed array of kChunks
// pointers holds the chunks. Taking and giving back a slot take a lock, so records on different
// threads may do both at once; looking a slot up takes none, since a chunk never moves once it is
// published. The chunks are freed with the library's statics (at exit, or when a shared object
// holding the library is unloaded) when no slot is taken then; a slot still taken keeps them all.
//
// At most kCapacity (16,777,214) records hold an own buffer at once. Past that, or when a chunk
// cannot be allocated, take() answers 0 and the record's pack fails as when its buffer cannot
// grow. The chunk pointers take 128 KiB of zeroed storage; a chunk takes 24 KiB.
#pragma once

#include <atomic>
#include <cstdint>

#include "vx_pack_state.h"

class VxPackBufferTable {
 public:
  static constexpr uint32_t kChunkBits = 10;
  static constexpr uint32_t kChunkSlots = uint32_t{1} << kChunkBits;
  static constexpr uint32_t kChunks = 16384;
  // Slot 0 means "none" and the last number VxPack::kNoSlot, so two slots fewer than the chunks
  // hold.
  static constexpr uint32_t kCapacity = kChunks * kChunkSlots - 2;

  // The slot of a new, empty buffer; 0 when the table is full or a chunk cannot be made.
  static uint32_t take();
  // Frees the bytes of the buffer in `slot` (not 0) and gives the slot back.
  static void give(uint32_t slot);
  // The buffer in a slot that take() answered and give() has not taken back.
  static VxPackBuffer& at(uint32_t slot) {
    return chunks_[slot >> kChunkBits].load(std::memory_order_acquire)[slot & (kChunkSlots - 1)];
  }

  // The slots taken and not given back.
  static uint32_t inUse();
  // Lets take() answer at most `slots` slots at once (at most kCapacity); answers the limit before.
  // For tests of a full table.
  static uint32_t setLimit(uint32_t slots);

 private:
  // Frees the chunks as the library's statics go (see above).
  struct Release {
    Release() = default;
    ~Release();
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;
  };

  static std::atomic<VxPackBuffer*> chunks_[kChunks];
  static Release release_;
};
