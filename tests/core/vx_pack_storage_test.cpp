#include "vx_pack_storage.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vx_record_forms.h"

namespace vx_pack_storage_test {

namespace {

constexpr int64_t kHuge = VxPackStorage::kHugePage;

// Byte i of every buffer below: a pattern that a shifted or partial copy does not repeat.
char patternAt(int64_t i) { return static_cast<char>((i * 7 + i / 4093) & 0xFF); }

void fill(char* buf, int64_t from, int64_t to) {
  for (int64_t i = from; i < to; ++i) buf[i] = patternAt(i);
}

// The first offset in [0, n) whose byte differs from the pattern, or -1.
int64_t firstWrong(const char* buf, int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    if (buf[i] != patternAt(i)) return i;
  return -1;
}

size_t mappingOf(int64_t cap) { return static_cast<size_t>((cap + kHuge - 1) / kHuge * kHuge); }

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Storage grown from the heap into a mapping and on into larger ones keeps every byte written,
// and a mapping starts on a huge page boundary. Before the last step the addresses after the
// mapping are taken, so that its pages must move.
TEST(VxPackStorage, GrowingKeepsTheBytesFromTheHeapIntoMappingsAndOn) {
  struct Step {
    int64_t size;
    bool blockAfter;
    const char* what;
  };
  const Step steps[] = {
      {64, false, "small, from nothing"},
      {VxPackStorage::kMappedBytes - 1, false, "the largest from the heap"},
      {VxPackStorage::kMappedBytes, false, "the smallest mapped, copied from the heap"},
      {VxPackStorage::kMappedBytes + 100, false, "the same mapping length"},
      {3 * kHuge + 5, false, "a longer mapping, in place or moved"},
      {5 * kHuge, true, "a longer mapping, moved"},
  };
  char* buf = nullptr;
  int64_t cap = 0;
  for (const Step& s : steps) {
    fill(buf, 0, cap);  // the whole capacity is the caller's to write
    void* blocker = MAP_FAILED;
    if (s.blockAfter && cap >= VxPackStorage::kMappedBytes)
      blocker = mmap(buf + mappingOf(cap), 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    char* grown = VxPackStorage::grow(buf, static_cast<int>(cap), static_cast<int>(cap), s.size);
    ASSERT_NE(grown, nullptr) << s.what;
    if (s.size >= VxPackStorage::kMappedBytes) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % kHuge, 0u) << s.what;
    }
    if (blocker != MAP_FAILED) {
      EXPECT_NE(grown, buf) << s.what;
      munmap(blocker, 4096);
    }
    EXPECT_EQ(firstWrong(grown, cap), -1) << s.what;
    fill(grown, cap, s.size);  // the new room is writable to its end
    EXPECT_EQ(firstWrong(grown, s.size), -1) << s.what;
    buf = grown;
    cap = s.size;
  }
  VxPackStorage::release(buf, static_cast<int>(cap));
  VxPackStorage::release(nullptr, 0);
}

// Only the first `len` bytes are carried over when storage moves from the heap into a mapping.
TEST(VxPackStorage, IntoAMappingCopiesOnlyTheBytesHeld) {
  char* buf = VxPackStorage::grow(nullptr, 0, 0, 4096);
  ASSERT_NE(buf, nullptr);
  fill(buf, 0, 100);
  char* grown = VxPackStorage::grow(buf, 100, 4096, VxPackStorage::kMappedBytes);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(firstWrong(grown, 100), -1);
  EXPECT_EQ(grown[100], 0);  // fresh pages
  VxPackStorage::release(grown, static_cast<int>(VxPackStorage::kMappedBytes));
}

class Text : public VxRecord<Text> {
 public:
  static constexpr int kClassId = 913;
  static constexpr const char* kTypeName = "text";
  static const VxMembers<Text>& members() {
    static const VxMembers<Text> m = {vxMember<&Text::text>("text", 1)};
    return m;
  }
  VxString text;
};

// A body of 12 MiB packed for the first time touches each page it fills about once: growing its
// buffer moves the bytes it holds instead of copying them into new pages (1.6 to 2.3 times the
// pages otherwise), and the body reads back.
TEST(VxPackStorage, AFirstPackingTouchesThePagesOfItsBodyOnce) {
  VxList<Text> list;
  const std::string text(4000, 't');
  for (int i = 0; i < 3200; ++i) {
    auto* item = new Text;
    item->text.assignText(text.c_str());
    item->text.setCharAt(0, static_cast<char>('a' + i % 26));
    list.appendOrDelete(item);
  }
  const long before = minorFaults();
  list.toBuffer();
  const long faults = minorFaults() - before;
  ASSERT_FALSE(list.packFailed());
  const int64_t pages = list.bufferLength() / 4096;
  EXPECT_LE(faults, pages + pages / 4 + 64) << "pages of the body: " << pages;

  VxList<Text> back;
  ASSERT_EQ(back.fromBuffer(list.buffer(), list.bufferLength()), VX_BUFFER_OK);
  ASSERT_EQ(back.count(), list.count());
  for (int i = 0; i < back.count(); i += 997)
    EXPECT_EQ(std::string(back.get(i)->text.value()), std::string(list.get(i)->text.value())) << i;
  list.clearBuffer();
  EXPECT_EQ(list.bufferCapacity(), 0);
}

}  // namespace

}  // namespace vx_pack_storage_test
