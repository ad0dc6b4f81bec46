#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>

#include "vx_pack_buffer_table.h"
#include "vx_resident.h"
#include "vx_sanitizer.h"

#ifdef VX_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>
#endif

namespace library_unload_test {

namespace {

// The bytes of the heap's blocks in use: the sanitizer's count where it keeps the heap.
int64_t heapBytesInUse() {
#ifdef VX_ADDRESS_SANITIZER
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

// A shared object holding the library goes from memory once closed, whatever the library did in
// it on this thread, which lives on: nothing the library keeps between calls is tied to the thread.
TEST(LibraryUnload, ClosedAfterEachPathThatKeepsState) {
  for (const char* entry : {"vxProbeTextForm", "vxProbeCompress", "vxProbeInflate"}) {
    void* probe = dlopen(VX_UNLOAD_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(probe, nullptr) << dlerror();
    auto run = reinterpret_cast<int (*)()>(dlsym(probe, entry));
    ASSERT_NE(run, nullptr) << entry;
    EXPECT_EQ(run(), 1) << entry;
    dlclose(probe);
    // Once one entry leaves the object loaded, the entries after it cannot show anything.
    void* left = dlopen(VX_UNLOAD_PROBE_PATH, RTLD_NOLOAD | RTLD_LAZY);
    if (left != nullptr) dlclose(left);
    ASSERT_EQ(left, nullptr) << entry;
  }
}

// What the pack buffers keep between calls goes when the shared object is closed: the chunks of
// the buffer table are freed, and the given-back mapping kept for the next buffer is unmapped, with
// nothing of it left hidden from the address sanitizer.
TEST(LibraryUnload, FreesTheBufferTableAndTheGivenBackMapping) {
  constexpr int kChunks = 16;
  constexpr int64_t kChunkBytes = int64_t{VxPackBufferTable::kChunkSlots} * sizeof(VxPackBuffer);
  void* probe = dlopen(VX_UNLOAD_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(probe, nullptr) << dlerror();
  auto run = reinterpret_cast<int (*)(int, const void**, long long*)>(dlsym(probe, "vxProbePackBuffers"));
  ASSERT_NE(run, nullptr);
  const void* spare = nullptr;
  long long spareBytes = 0;
  ASSERT_EQ(run(kChunks, &spare, &spareBytes), 1);
  ASSERT_EQ(vxMappedBytes(spare, spareBytes), spareBytes) << "kept while the object is loaded";
  const int64_t heapLoaded = heapBytesInUse();
  dlclose(probe);
  const int64_t freed = heapLoaded - heapBytesInUse();
  EXPECT_EQ(vxMappedBytes(spare, spareBytes), 0) << "the given-back mapping";
  EXPECT_GE(freed, kChunks * kChunkBytes) << "the buffer table's chunks";
#ifdef VX_ADDRESS_SANITIZER
  EXPECT_EQ(__asan_region_is_poisoned(const_cast<void*>(spare), static_cast<size_t>(spareBytes)), nullptr);
#endif
}

}  // namespace

}  // namespace library_unload_test
