#include "vx_adapters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "vx_child_run.h"
#include "vx_time.h"

namespace vx_adapters_test {

namespace {

// A machine of one ethernet adapter whose address and hardware address the test changes, and the
// number of times the list was read.
std::atomic<int> reads{0};
std::atomic<uint32_t> shownAddress{0x0A000001u};
std::atomic<unsigned char> shownLastByte{0x01};
std::atomic<bool> unreadable{false};

int countedQuery(VxAdapter* adapters, int capacity) {
  ++reads;
  if (unreadable) return -1;
  if (capacity < 1) return 0;
  adapters[0] = VxAdapter{"eth0", 2, VX_ADAPTER_ETHERNET, shownAddress, {0x00, 0x11, 0x22, 0x33, 0x44, shownLastByte}};
  return 1;
}

// A second machine, of two adapters.
int otherQuery(VxAdapter* adapters, int capacity) {
  if (capacity < 2) return 0;
  adapters[0] = VxAdapter{"eth1", 5, VX_ADAPTER_ETHERNET, 0xC0A80105u, {0x02, 0, 0, 0, 0, 0x05}};
  adapters[1] = VxAdapter{"wlan0", 3, VX_ADAPTER_WIRELESS, 0xC0A80103u, {0x02, 0, 0, 0, 0, 0x03}};
  return 2;
}

std::atomic<int64_t> clockNow{1700000000};
int64_t testClock() { return clockNow; }

int lastByte() {
  unsigned char hardware[6] = {};
  if (!lastHardwareAddress(hardware)) return -1;
  return hardware[5];
}

int64_t address() {
  uint32_t a = 0;
  if (!lowestIndexAdapterAddress(a)) return -1;
  return a;
}

class AdapterCache : public ::testing::Test {
 protected:
  void SetUp() override {
    reads = 0;
    shownAddress = 0x0A000001u;
    shownLastByte = 0x01;
    unreadable = false;
    clockNow = 1700000000;
    clock_ = setLocalClock(testClock);
    query_ = setAdapterQuery(countedQuery);
  }
  void TearDown() override {
    setAdapterQuery(query_);
    setLocalClock(clock_);
  }

 private:
  VxClockSource clock_ = nullptr;
  VxAdapterQuery query_ = nullptr;
};

TEST_F(AdapterCache, OneReadAnswersBothQuestionsUntilTheListIsOld) {
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(lastByte(), 0x01) << "question " << i;
    EXPECT_EQ(address(), 0x0A000001) << "question " << i;
  }
  EXPECT_EQ(reads, 1);

  // The adapter changes; the kept list answers until it is 10 seconds old.
  shownLastByte = 0x02;
  shownAddress = 0x0A000002u;
  const struct {
    const char* label;
    int64_t clock;
    int lastByte;
    int reads;
  } steps[] = {
      {"a second before the lifetime ends", 1700000000 + 10 - 1, 0x01, 1},
      {"the lifetime is over", 1700000000 + 10, 0x02, 2},
      {"kept again from the new read", 1700000000 + 10 + 1, 0x02, 2},
      {"the clock went back behind the read", 1700000000, 0x02, 3},
  };
  for (const auto& s : steps) {
    clockNow = s.clock;
    EXPECT_EQ(lastByte(), s.lastByte) << s.label;
    EXPECT_EQ(reads, s.reads) << s.label;
  }
  EXPECT_EQ(address(), 0x0A000002);
  EXPECT_EQ(reads, 3);
}

TEST_F(AdapterCache, SettingTheQueryIsSeenAtTheNextQuestion) {
  EXPECT_EQ(lastByte(), 0x01);
  setAdapterQuery(otherQuery);
  EXPECT_EQ(lastByte(), 0x03);       // the last qualifying adapter
  EXPECT_EQ(address(), 0xC0A80103);  // the lowest interface index
  setAdapterQuery(countedQuery);
  EXPECT_EQ(lastByte(), 0x01);
  // The same query set again forgets the list too: a test's query may answer differently now.
  shownLastByte = 0x07;
  setAdapterQuery(countedQuery);
  EXPECT_EQ(lastByte(), 0x07);
  EXPECT_EQ(reads, 3);
}

TEST_F(AdapterCache, AListThatCouldNotBeReadIsNotKept) {
  unreadable = true;
  EXPECT_EQ(lastByte(), -1);
  EXPECT_EQ(address(), -1);
  EXPECT_EQ(reads, 2);
  unreadable = false;
  EXPECT_EQ(lastByte(), 0x01);
  EXPECT_EQ(address(), 0x0A000001);
  EXPECT_EQ(reads, 3);
}

TEST_F(AdapterCache, ThreadsAskWhileTheQueryChanges) {
  // In a child of its own: the threads' memory arenas would outlive the test in this process.
  const VxChildRun run = runInChild([] {
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> askers;
    for (int t = 0; t < 4; ++t) {
      askers.emplace_back([&] {
        while (!stop) {
          unsigned char hardware[6] = {};
          uint32_t a = 0;
          // Either machine's answer, whole: never a mix of the two.
          const bool answered = lastHardwareAddress(hardware) && lowestIndexAdapterAddress(a);
          const bool first = hardware[0] == 0x00 && hardware[5] == 0x01;
          const bool second = hardware[0] == 0x02 && hardware[5] == 0x03;
          if (!answered || !(first || second) || (a != 0x0A000001u && a != 0xC0A80103u)) ++wrong;
        }
      });
    }
    for (int i = 0; i < 2000; ++i) setAdapterQuery(i % 2 ? countedQuery : otherQuery);
    stop = true;
    for (std::thread& t : askers) t.join();
    return wrong == 0 ? 0 : 1;
  });
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace

}  // namespace vx_adapters_test
