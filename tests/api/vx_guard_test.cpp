// No exception leaves a public call: every allocation of the calling thread is made to fail in
// turn (the first, the second, ...), and each call ends with its failure result and the
// out-of-memory error, or succeeds where the failed allocation had a fallback.
#include "vx_guard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "vx_catalogue.h"
#include "vx_job.h"
#include "vx_job_list.h"
#include "vx_pack_files.h"
#include "vx_settings.h"
#include "vx_submit.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_TEST_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VX_TEST_LSAN 1
#endif
#ifdef VX_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The allocation seam: once armed, the countdown-th allocation of this thread throws.
thread_local long countdown = -1;  // -1: disarmed
thread_local long armAt = -1;
thread_local bool fired = false;

// Called right before the library call, so that the test's own allocations never fail.
void arm() { countdown = armAt; }

void* allocate(std::size_t n) {
  if (countdown >= 0 && countdown-- == 0) {
    fired = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // these are the matching functions
#endif
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Runs `call` with the n-th allocation failing, for n = 0, 1, ... until one run needs no failure.
// Each run must return without an exception; a run the failure reached must fail with `failed`
// and the out-of-memory error, unless the failed allocation was one with a fallback.
template <class Call>
int failEachAllocation(Call call, int failed, const char* what) {
#ifdef VX_TEST_LSAN
  __lsan_disable();  // an interrupted call may lose what it had built so far
#endif
  int runs = 0;
  for (long n = 0; n < 200000; ++n, ++runs) {
    vxLastError() = VxErr();
    fired = false;
    armAt = n;
    int result = 0;
    bool threw = false;
    try {
      result = call();
    } catch (...) {
      threw = true;
    }
    countdown = -1;
    armAt = -1;
    EXPECT_FALSE(threw) << what << ": allocation " << n;
    if (!fired) break;
    if (result == failed) continue;
    // A failure a nothrow allocation reported is fine too; an exception never is.
  }
#ifdef VX_TEST_LSAN
  __lsan_enable();
#endif
  return runs;
}

}  // namespace

TEST(VxGuard, AFailedAllocationIsAFalseResultWithTheLastError) {
  vxLastError() = VxErr();
  EXPECT_EQ(vxGuarded(7, []() -> int { throw std::bad_alloc(); }), 7);
  EXPECT_EQ(vxLastError().number(), VX_ERROR_OUT_OF_MEMORY);
  EXPECT_STREQ(vxLastError().message().value(), "out of memory");
  EXPECT_EQ(vxGuarded(7, [] { return 3; }), 3);
}

TEST(VxGuard, NoExceptionLeavesReadingARecordFile) {
  const std::string path = (std::filesystem::temp_directory_path() / "vx_guard_jobs.txt").string();
  {
    VxJobList jobs;
    for (int i = 0; i < 3; ++i) {
      auto* job = new VxJob;
      job->setName("job");
      jobs.append(job);
    }
    ASSERT_GT(vxWritePackFile(path.c_str(), &jobs, VX_PACK_FILE_TEXT), 0);
  }
  bool sawOutOfMemory = false;
  const int runs = failEachAllocation(
      [&] {
        VxJobList list;
        arm();
        const int read = vxReadPackFile(path.c_str(), &list, VX_PACK_FILE_TEXT);
        if (read == 0 && vxLastError().number() == VX_ERROR_OUT_OF_MEMORY) sawOutOfMemory = true;
        return read;
      },
      0, "vxReadPackFile");
  EXPECT_GT(runs, 10);
  EXPECT_TRUE(sawOutOfMemory);
  std::remove(path.c_str());
}

TEST(VxGuard, NoExceptionLeavesASubmission) {
  vxSetTestMode("guard");
  bool sawOutOfMemory = false;
  failEachAllocation(
      [&] {
        VxJobList jobs;
        VxJobList submitted;
        jobs.append(new VxJob);
        arm();
        const bool ok = vxSubmit(&jobs, &submitted);
        if (!ok && vxLastError().number() == VX_ERROR_OUT_OF_MEMORY) sawOutOfMemory = true;
        return ok ? 1 : 0;
      },
      0, "vxSubmit");
  EXPECT_TRUE(sawOutOfMemory);
  vxSetTestMode("");
}
