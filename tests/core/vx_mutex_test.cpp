#include "vx_mutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "vx_bytes.h"

namespace vx_mutex_test {

namespace {

int tryLockElsewhere(VxMutex& m) {
  int result = -1;
  std::thread other([&] {
    result = m.tryLock();
    if (result == 0) m.unlock();
  });
  other.join();
  return result;
}

TEST(VxMutex, IsANamedRecordThatWritesNothing) {
  VxMutex m;
  EXPECT_EQ(m.classId(), 124);
  EXPECT_STREQ(m.typeName().value(), "mutex");
  m.toBuffer();
  EXPECT_EQ(bufferOf(m), hexBytes("00 00 00 01"));
}

TEST(VxMutex, ReentrantForItsHolderOnly) {
  VxMutex m;
  EXPECT_EQ(m.tryLock(), 0);  // free
  EXPECT_EQ(m.lock(), 0);     // taken again by the holder
  EXPECT_EQ(m.tryLock(), 0);
  EXPECT_EQ(tryLockElsewhere(m), 1);
  EXPECT_EQ(m.unlock(), 0);
  EXPECT_EQ(m.unlock(), 0);
  EXPECT_EQ(tryLockElsewhere(m), 1);  // still taken once
  EXPECT_EQ(m.unlock(), 0);
  EXPECT_EQ(tryLockElsewhere(m), 0);  // released as often as taken
}

TEST(VxMutex, ExcludesOtherThreads) {
  VxMutex m;
  long counter = 0;  // a plain value: only the lock keeps the increments whole
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        m.lock();
        m.lock();
        ++counter;
        m.unlock();
        m.unlock();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, 8 * 20000);
}

}  // namespace

}  // namespace vx_mutex_test
