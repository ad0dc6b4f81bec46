/*
 * Checks how records borrow slots for their pack buffers from one table shared by the whole
 * process. A record takes a slot the first time it packs itself, keeps it through later packs and
 * returns it when destroyed; copying, reading and being packed inside a parent take none. The
 * tests follow this through inUse(), compared with its value at the start of the test because
 * other records may hold slots, and through a lowered limit that makes the table run out.
 */
#include "vx_pack_buffer_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "vx_bytes.h"
#include "vx_test_records.h"

namespace vx_pack_buffer_table_test {

namespace {

// Lets the table hand out `spare` more slots than are in use now, for the life of the object.
class ScopedSlotLimit {
 public:
  // setLimit returns the limit it replaces, which the destructor puts back. The new limit is fixed
  // at construction: with 3 slots in use and 2 spare it is 5.
  explicit ScopedSlotLimit(uint32_t spare) : before_(VxPackBufferTable::setLimit(VxPackBufferTable::inUse() + spare)) {}
  ~ScopedSlotLimit() { VxPackBufferTable::setLimit(before_); }
  // A copy would restore the limit a second time, possibly while the original is still meant to
  // hold it down.
  ScopedSlotLimit(const ScopedSlotLimit&) = delete;
  ScopedSlotLimit& operator=(const ScopedSlotLimit&) = delete;

 private:
  uint32_t before_;
};

Bytes timeBody(int value) {
  // Shifting the unsigned form gives the same bytes for negative values as for others: -1 becomes
  // ff ff ff ff.
  const auto v = static_cast<uint32_t>(value);
  return Bytes{0,
               0,
               0,
               1,  // version
               0,
               1,
               0,
               1,  // tag 1, int
               static_cast<unsigned char>(v >> 24),
               static_cast<unsigned char>(v >> 16),
               static_cast<unsigned char>(v >> 8),
               static_cast<unsigned char>(v)};
}

// Holds only while the int fits into unused bytes at the end of VxPack; a new member placed there
// would make each such record larger.
TEST(VxPackBufferTable, ARecordOfOneIntTakesNoMoreRoomThanItsBase) { EXPECT_EQ(sizeof(TestTime), sizeof(VxPack)); }

TEST(VxPackBufferTable, ASlotIsTakenOnFirstOwnPackAndGivenBackByTheRecord) {
  const uint32_t before = VxPackBufferTable::inUse();
  {
    TestTime t;
    t.value = 5;
    TestTime copy(t);
    copy = t;
    // The temporary body lives until the end of the statement, so the pointer stays valid for the
    // whole call. Its length is 12 bytes.
    EXPECT_EQ(t.fromBuffer(reinterpret_cast<const char*>(timeBody(6).data()), 12), VX_BUFFER_OK);
    EXPECT_EQ(VxPackBufferTable::inUse(), before) << "copying and reading take no slot";
    t.toBuffer();
    t.toText();
    t.clearBuffer();
    t.toBuffer();
    EXPECT_EQ(VxPackBufferTable::inUse(), before + 1) << "one slot per record, kept while it lives";
    TestTime other(t);
    EXPECT_EQ(other.bufferLength(), 0);
    EXPECT_EQ(VxPackBufferTable::inUse(), before + 1);
  }
  EXPECT_EQ(VxPackBufferTable::inUse(), before);
}

TEST(VxPackBufferTable, AFullTableFailsThePackAsAFullBufferDoes) {
  TestRecord parent;
  parent.times.appendOrDelete(new TestTime());  // nested records write into the parent's buffer and take no slot
  auto first = std::make_unique<TestTime>();
  TestTime second;
  second.value = 7;
  {
    // The two slots go to first and parent, leaving none for second.
    const ScopedSlotLimit limit(2);
    first->toBuffer();
    parent.toBuffer();
    EXPECT_FALSE(first->packFailed());
    EXPECT_FALSE(parent.packFailed());
    EXPECT_GT(parent.bufferLength(), 4);

    second.toBuffer();
    EXPECT_TRUE(second.packFailed()) << "toBuffer with no slot left";
    EXPECT_EQ(second.bufferLength(), 0);
    EXPECT_EQ(second.bufferCapacity(), 0);
    // After a failed pack the buffer is an empty string, not null.
    EXPECT_STREQ(second.buffer(), "");
    second.toText();
    EXPECT_TRUE(second.packFailed()) << "toText with no slot left";
    EXPECT_EQ(second.bufferLength(), 0);
    second.clearBuffer();
    EXPECT_FALSE(second.packFailed()) << "clearBuffer forgets the failure";

    first.reset();  // gives its slot back; a later pack of `second` gets it
    // The limit still applies, so this pack can succeed only with the slot that first returned.
    second.toBuffer();
    EXPECT_FALSE(second.packFailed());
    EXPECT_EQ(bufferOf(second), timeBody(7));
  }
}

// Records on several threads take and give back slots at once; each keeps its own bytes.
TEST(VxPackBufferTable, ThreadsTakeAndGiveSlotsAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  constexpr int kHeld = 16;
  const uint32_t before = VxPackBufferTable::inUse();
  // One entry per thread, made before the threads start. Each thread touches only its own, so no
  // lock is needed.
  std::vector<std::string> faults(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &faults] {
      for (int round = 0; round < kRounds && faults[t].empty(); ++round) {
        std::vector<std::unique_ptr<TestTime>> held;
        for (int i = 0; i < kHeld; ++i) {
          held.push_back(std::make_unique<TestTime>());
          // Thread, round and index occupy separate bits, so no two records share a value: thread
          // 1, round 2, index 3 gives 0x01000203. The index must stay below 256.
          held.back()->value = (t << 24) | (round << 8) | i;
          if (i % 2 == 0)
            held.back()->toBuffer();
          else
            held.back()->toText();
        }
        // Checking starts only once all 16 records are packed, so a slot given to two of them at
        // once would show as overwritten bytes.
        for (int i = 0; i < kHeld; ++i) {
          const int value = (t << 24) | (round << 8) | i;
          if (i % 2 == 0 && bufferOf(*held[i]) != timeBody(value)) faults[t] = "bytes of " + std::to_string(value);
          if (i % 2 == 1 && textOf(*held[i]).find("<value>" + std::to_string(value) + "</value>") == std::string::npos)
            faults[t] = "text of " + std::to_string(value);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], "") << "thread " << t;
  EXPECT_EQ(VxPackBufferTable::inUse(), before);
}

}  // namespace

}  // namespace vx_pack_buffer_table_test
