#include <dlfcn.h>
#include <gtest/gtest.h>

namespace library_unload_test {

namespace {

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

}  // namespace

}  // namespace library_unload_test
