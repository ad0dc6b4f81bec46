#include "vx_pack_storage.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vx_address_limit.h"
#include "vx_pack_state.h"
#include "vx_resident.h"
#include "vx_sanitizer.h"
#include "vx_test_records.h"

#ifdef VX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace vx_pack_storage_test {

namespace {

constexpr int64_t kHuge = VxPackStorage::kHugePage;
constexpr int64_t kMapped = VxPackStorage::kMappedBytes;
constexpr int64_t kHugeFrom = VxPackStorage::kHugeFrom;
constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = 1024 * kKiB;
const int64_t kPage = sysconf(_SC_PAGESIZE);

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

int64_t roundedUp(int64_t n, int64_t unit) { return (n + unit - 1) / unit * unit; }

// The resident pages of a mapped buffer of capacity `cap`, with the rest of the huge page its
// capacity ends in where it may have huge pages; -1 when the system will not say.
int64_t bufferResidentPages(const char* buf, int64_t cap) {
  const int64_t bytes = vxResidentBytes(buf, cap > kHugeFrom ? roundedUp(cap, kHuge) : cap);
  return bytes < 0 ? -1 : bytes / kPage;
}

// The most pages a mapped buffer of capacity `cap` may hold resident after a packing of `len`
// bytes, as its header states: its length and one page, or up to one huge page past kHugeFrom.
int64_t allowedPages(int64_t len, int64_t cap) {
  if (cap > kHugeFrom) return roundedUp(len + 1, kHuge) / kPage;
  return roundedUp(len, kPage) / kPage + 1;
}

// The hints of the mapping that holds `at`, as /proc/self/smaps names them: "hg" for huge pages
// asked for, "nh" for none, "-" for neither; "?" when no mapping holds it.
std::string hugePageHint(const void* at) {
  FILE* f = std::fopen("/proc/self/smaps", "r");
  if (f == nullptr) return "?";
  const auto address = reinterpret_cast<uintptr_t>(at);
  std::string hint = "?";
  bool inside = false;
  char line[512];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    unsigned long long start = 0, end = 0;
    if (std::sscanf(line, "%llx-%llx", &start, &end) == 2) {  // a mapping's first line
      inside = start <= address && address < end;
    } else if (inside && std::strncmp(line, "VmFlags:", 8) == 0) {
      const std::string flags = std::string(" ") + (line + 8);
      hint = flags.find(" hg") != std::string::npos ? "hg" : flags.find(" nh") != std::string::npos ? "nh" : "-";
      break;
    }
  }
  std::fclose(f);
  return hint;
}

// Holds the spare mapping, if there is one, for the life of the object, so that the storage a
// test asks for is new; gives it back at the end.
class SpareTaken {
 public:
  SpareTaken() : held_(VxPackStorage::grow(nullptr, 0, 0, kMapped)) {}
  ~SpareTaken() { VxPackStorage::release(held_.buf, static_cast<int>(held_.cap)); }
  SpareTaken(const SpareTaken&) = delete;
  SpareTaken& operator=(const SpareTaken&) = delete;

 private:
  VxPackStorage::Grown held_;
};

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The capacity a growth asks for when the heap's writer asks four times what it wants, plus 16,
// worked out by hand: that below kMappedBytes, then what is wanted and a step of an eighth of it
// (16 to 256 KiB, whole pages), held at kHugeFrom until more than that is wanted.
TEST(VxPackStorage, CapacityForAGrowth) {
  struct Case {
    int64_t wanted;
    int64_t capacity;
    const char* what;
  };
  const Case cases[] = {
      {100, 416, "the heap's own growth"},
      {16379, 65532, "the largest the heap grows to"},
      {16380, kMapped - 1, "held below a mapping while less is wanted"},
      {kMapped - 1, kMapped - 1, "the most the heap holds"},
      {kMapped, kMapped + 16 * kKiB, "the first mapped: 16 KiB ready past it"},
      {kMapped + 1, kMapped + kPage + 16 * kKiB, "whole pages"},
      {512 * kKiB, 576 * kKiB, "an eighth"},
      {kMiB, kMiB + 128 * kKiB, "an eighth"},
      {4 * kMiB, 4 * kMiB + 256 * kKiB, "at most 256 KiB"},
      {kHugeFrom - 100, kHugeFrom, "held at kHugeFrom"},
      {kHugeFrom, kHugeFrom, "kHugeFrom itself"},
      {kHugeFrom + 1, kHugeFrom + kPage + 256 * kKiB, "past it only when more is wanted"},
  };
  for (const Case& c : cases) EXPECT_EQ(VxPackStorage::capacityFor(c.wanted, 4 * c.wanted + 16), c.capacity) << c.what;
}

// Storage grown from the heap into a mapping and on into larger ones keeps every byte written,
// backs the room it adds at once, and a mapping that asks for huge pages starts on a huge page
// boundary. Before the last step the
// addresses after the mapping are taken, so that its pages must move.
TEST(VxPackStorage, GrowingKeepsTheBytesFromTheHeapIntoMappingsAndOn) {
  struct Step {
    int64_t size;
    bool blockAfter;
    const char* what;
  };
  const Step steps[] = {
      {64, false, "small, from nothing"},
      {kMapped - 1, false, "the largest from the heap"},
      {kMapped, false, "the smallest mapped, copied from the heap"},
      {kMapped + 100, false, "a longer mapping"},
      {2 * kMapped - 1, false, "the same mapping length"},
      {3 * kHuge + 5, true, "a longer mapping, moved"},
      {kHugeFrom, false, "the longest in small pages"},
      {kHugeFrom + kPage, false, "into huge pages, aligned"},
      {kHugeFrom + 5 * kHuge, true, "a longer mapping in huge pages, moved"},
  };
  const SpareTaken noSpare;
  char* buf = nullptr;
  int64_t cap = 0;
  for (const Step& s : steps) {
    fill(buf, 0, cap);  // the whole capacity is the caller's to write
    void* blocker = MAP_FAILED;
    if (s.blockAfter && cap >= kMapped)
      blocker = mmap(buf + VxPackStorage::mappedBytes(cap), 4096, PROT_READ,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    const VxPackStorage::Grown grown = VxPackStorage::grow(buf, static_cast<int>(cap), static_cast<int>(cap), s.size);
    ASSERT_NE(grown.buf, nullptr) << s.what;
    EXPECT_EQ(grown.cap, s.size) << s.what;
    if (s.size > kHugeFrom) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(grown.buf) % kHuge, 0u) << s.what;
    }
    if (blocker != MAP_FAILED) {
      EXPECT_NE(grown.buf, buf) << s.what;
      munmap(blocker, 4096);
    }
    EXPECT_EQ(firstWrong(grown.buf, cap), -1) << s.what;
    if (s.size >= kMapped) {  // the new room is backed before it is written
      EXPECT_EQ(vxResidentBytes(grown.buf, s.size), roundedUp(s.size, kPage)) << s.what;
    }
    fill(grown.buf, cap, s.size);  // the new room is writable to its end
    EXPECT_EQ(firstWrong(grown.buf, s.size), -1) << s.what;
    buf = grown.buf;
    cap = grown.cap;
  }
  VxPackStorage::release(buf, static_cast<int>(cap));
  VxPackStorage::release(nullptr, 0);
}

// Only the first `len` bytes are carried over when storage moves from the heap into a mapping.
TEST(VxPackStorage, IntoAMappingCopiesOnlyTheBytesHeld) {
  const SpareTaken noSpare;
  char* buf = VxPackStorage::grow(nullptr, 0, 0, 4096).buf;
  ASSERT_NE(buf, nullptr);
  fill(buf, 0, 100);
  const VxPackStorage::Grown grown = VxPackStorage::grow(buf, 100, 4096, kMapped);
  ASSERT_NE(grown.buf, nullptr);
  EXPECT_EQ(firstWrong(grown.buf, 100), -1);
  EXPECT_EQ(grown.buf[100], 0);  // fresh pages
  VxPackStorage::release(grown.buf, static_cast<int>(grown.cap));
}

// A mapping of up to kSpareBytes that is given back serves the next buffer that is mapped, whole,
// with the pages it held still backed, or made longer, its pages moved; a longer one is unmapped.
TEST(VxPackStorage, AGivenBackMappingServesTheNextBuffer) {
  const SpareTaken noSpare;
  const int64_t kept = VxPackStorage::kSpareBytes;
  const VxPackStorage::Grown first = VxPackStorage::grow(nullptr, 0, 0, kept);
  ASSERT_NE(first.buf, nullptr);
  fill(first.buf, 0, kept);
  VxPackStorage::settle(first.buf, static_cast<int>(kept / 2), static_cast<int>(kept));
  VxPackStorage::release(first.buf, static_cast<int>(kept));

  const long before = minorFaults();
  const VxPackStorage::Grown second = VxPackStorage::grow(nullptr, 0, 0, kMapped);
  EXPECT_EQ(minorFaults() - before, 0) << "the pages of the mapping given back serve it";
  EXPECT_EQ(second.buf, first.buf);
  EXPECT_EQ(second.cap, kept);
  EXPECT_EQ(vxResidentBytes(second.buf, kept), kept / 2 + kPage);
  fill(second.buf, 0, kept);
  VxPackStorage::release(second.buf, static_cast<int>(second.cap));

  const long beforeLonger = minorFaults();
  const VxPackStorage::Grown third = VxPackStorage::grow(nullptr, 0, 0, 2 * kept);
  ASSERT_NE(third.buf, nullptr);
  EXPECT_EQ(third.cap, 2 * kept);
  // Under the address sanitizer the shadow of the mapping at its new place, an eighth of it, may
  // take faults of its own.
  const long shadowPages = kVxAddressSanitizer ? VxPackStorage::mappedBytes(2 * kept) / 8 / kPage + 1 : 0;
  const long faults = minorFaults() - beforeLonger;
  EXPECT_GE(faults, kept / kPage) << "the new pages are backed";
  EXPECT_LE(faults, kept / kPage + shadowPages) << "only the new pages are backed";
  fill(third.buf, 0, 2 * kept);
  VxPackStorage::release(third.buf, static_cast<int>(third.cap));  // too long to keep

  const VxPackStorage::Grown fourth = VxPackStorage::grow(nullptr, 0, 0, kMapped);
  ASSERT_NE(fourth.buf, nullptr);
  EXPECT_EQ(fourth.cap, kMapped) << "a new mapping";
  VxPackStorage::release(fourth.buf, static_cast<int>(fourth.cap));
}

// Settling a mapped buffer whose whole capacity was written leaves resident its length and the
// byte after it, in pages (in huge pages past kHugeFrom), keeps those bytes, and leaves the whole
// capacity writable.
TEST(VxPackStorage, SettlingGivesBackThePagesPastTheLength) {
  struct Case {
    int64_t cap;
    int64_t len;
    const char* what;
  };
  const Case cases[] = {
      {kMapped, 0, "empty"},
      {kMapped, 5000, "in the second page"},
      {kMiB, 2 * kPage - 1, "the byte after ends a page"},
      {kMiB, 2 * kPage, "the byte after starts a page"},
      {3 * kMiB + 7, 300 * kKiB, "a tenth of it"},
      {kHugeFrom + 3 * kHuge, kHugeFrom + kHuge + 5, "in huge pages"},
  };
  for (const Case& c : cases) {
    const SpareTaken noSpare;
    char* buf = VxPackStorage::grow(nullptr, 0, 0, c.cap).buf;
    ASSERT_NE(buf, nullptr) << c.what;
    fill(buf, 0, c.cap);
    VxPackStorage::settle(buf, static_cast<int>(c.len), static_cast<int>(c.cap));
    const int64_t unit = c.cap > kHugeFrom ? kHuge : kPage;
    EXPECT_EQ(bufferResidentPages(buf, c.cap), roundedUp(c.len + 1, unit) / kPage) << c.what;
    EXPECT_EQ(firstWrong(buf, c.len + 1), -1) << c.what;
    fill(buf, c.len, c.cap);
    EXPECT_EQ(firstWrong(buf, c.cap), -1) << c.what;
    VxPackStorage::release(buf, static_cast<int>(c.cap));
  }
  char* heap = VxPackStorage::grow(nullptr, 0, 0, 1000).buf;
  fill(heap, 0, 1000);
  VxPackStorage::settle(heap, 10, 1000);  // a heap buffer stays as it is
  EXPECT_EQ(firstWrong(heap, 1000), -1);
  VxPackStorage::release(heap, 1000);
}

// A mapping asks for huge pages only past kHugeFrom; one below it that is long enough to hold a
// huge page asks for none, and one that grows past kHugeFrom asks for them from then on.
TEST(VxPackStorage, OnlyAMappingPastKHugeFromAsksForHugePages) {
  struct Step {
    int64_t size;
    const char* hint;
    const char* what;
  };
  const Step steps[] = {
      {kMapped, "-", "too short for a huge page"},
      {kMiB + 1, "nh", "a mapping of 2 MiB"},
      {kHugeFrom, "nh", "kHugeFrom itself"},
      {kHugeFrom + kPage, "hg", "past kHugeFrom"},
      {3 * kHugeFrom, "hg", "longer"},
  };
  const SpareTaken noSpare;
  char* buf = nullptr;
  int64_t cap = 0;
  for (const Step& s : steps) {
    const VxPackStorage::Grown grown = VxPackStorage::grow(buf, 0, static_cast<int>(cap), s.size);
    ASSERT_NE(grown.buf, nullptr) << s.what;
    EXPECT_EQ(hugePageHint(grown.buf), s.hint) << s.what;
    buf = grown.buf;
    cap = grown.cap;
  }
  VxPackStorage::release(buf, static_cast<int>(cap));
  const VxPackStorage::Grown fresh = VxPackStorage::grow(nullptr, 0, 0, kHugeFrom + 1);
  EXPECT_EQ(hugePageHint(fresh.buf), "hg") << "mapped past kHugeFrom at once";
  VxPackStorage::release(fresh.buf, static_cast<int>(fresh.cap));
}

// A list of `count` items of `length` bytes of text each, told apart by their first byte.
void fillList(VxList<TestText>& list, int count, int length) {
  const std::string text(static_cast<size_t>(length), 't');
  for (int i = 0; i < count; ++i) {
    auto* item = new TestText;
    item->text.assignText(text.c_str());
    item->text.setCharAt(0, static_cast<char>('a' + i % 26));
    list.appendOrDelete(item);
  }
}

enum class Form { kTagged, kText };

void pack(VxList<TestText>& list, Form form) {
  if (form == Form::kTagged)
    list.toBuffer();
  else
    list.toText();
}

// A record packed to a few hundred KB, or a few MB, holds no more of its buffer resident than its
// length in pages and one page more, whatever its capacity; one past kHugeFrom holds up to one
// huge page past its length. So it stays when the record is packed again, and again smaller.
TEST(VxPackStorage, APackedRecordHoldsAboutItsLengthResident) {
  struct Case {
    int items;
    Form form;
    const char* what;
  };
  const Case cases[] = {
      {94, Form::kTagged, "96 KB, tagged"},
      {290, Form::kTagged, "300 KB, tagged"},
      {290, Form::kText, "300 KB, text"},
      {2000, Form::kTagged, "2 MB, tagged"},
      {9000, Form::kTagged, "9 MB, tagged, past kHugeFrom"},
  };
  for (const Case& c : cases) {
    VxList<TestText> list;
    fillList(list, c.items, 1000);
    for (int round = 0; round < 3; ++round) {
      if (round == 2)  // fewer items, in the buffer the larger packings grew
        while (list.count() > c.items / 3) delete list.pop();
      pack(list, c.form);
      ASSERT_FALSE(list.packFailed()) << c.what;
      const int64_t len = list.bufferLength();
      const int64_t cap = list.bufferCapacity();
      ASSERT_GE(cap, kMapped) << c.what;
      const int64_t resident = bufferResidentPages(list.buffer(), cap);
      ASSERT_GE(resident, 0) << c.what;
      EXPECT_LE(resident, allowedPages(len, cap))
          << c.what << ", round " << round << ": " << len << " bytes in a capacity of " << cap;
    }
  }
}

// A body of 12 MiB packed for the first time touches each page it fills about once: growing its
// buffer moves the bytes it holds instead of copying them into new pages (1.6 to 2.3 times the
// pages otherwise), and the body reads back.
TEST(VxPackStorage, AFirstPackingTouchesThePagesOfItsBodyOnce) {
  VxList<TestText> list;
  fillList(list, 3200, 4000);
  const long before = minorFaults();
  list.toBuffer();
  const long faults = minorFaults() - before;
  ASSERT_FALSE(list.packFailed());
  const int64_t pages = list.bufferLength() / 4096;
  EXPECT_LE(faults, pages + pages / 4 + 64) << "pages of the body: " << pages;

  VxList<TestText> back;
  ASSERT_EQ(back.fromBuffer(list.buffer(), list.bufferLength()), VX_BUFFER_OK);
  ASSERT_EQ(back.count(), list.count());
  for (int i = 0; i < back.count(); i += 997)
    EXPECT_EQ(std::string(back.get(i)->text.value()), std::string(list.get(i)->text.value())) << i;
  list.clearBuffer();
  EXPECT_EQ(list.bufferCapacity(), 0);
}

// A record's buffer that grows from the heap into the spare mapping takes all of the mapping as its
// capacity, and frees all of it: back as the spare, or unmapped whole when a spare is kept already.
TEST(VxPackStorage, ARecordsBufferInTheSpareMappingHoldsAndFreesAllOfIt) {
  const SpareTaken noSpare;
  const int64_t kept = VxPackStorage::kSpareBytes;
  const VxPackStorage::Grown spare = VxPackStorage::grow(nullptr, 0, 0, kept);
  ASSERT_NE(spare.buf, nullptr);
  VxPackStorage::release(spare.buf, static_cast<int>(spare.cap));

  VxList<TestText> list;
  fillList(list, 90, 1000);  // about 92 KB
  for (const bool spareKept : {false, true}) {
    const char* what = spareKept ? "unmapped" : "given back as the spare";
    list.toBuffer();
    ASSERT_FALSE(list.packFailed()) << what;
    ASSERT_EQ(list.buffer(), spare.buf) << what;
    EXPECT_EQ(list.bufferCapacity(), kept) << what;
    if (spareKept) {
      const VxPackStorage::Grown other = VxPackStorage::grow(nullptr, 0, 0, kMapped);
      ASSERT_NE(other.buf, spare.buf);
      VxPackStorage::release(other.buf, static_cast<int>(other.cap));
    }
    list.clearBuffer();
    const int64_t stillMapped = vxMappedBytes(spare.buf, kept);
    EXPECT_EQ(stillMapped, spareKept ? 0 : kept) << what;
  }
}

// Byte `at` of a buffer, written or read through a volatile pointer so that the access is made.
void writeByte(const char* buf, int64_t at) { const_cast<volatile char*>(buf)[at] = 1; }
char readByte(const char* buf, int64_t at) { return static_cast<const volatile char*>(buf)[at]; }

// Built with AddressSanitizer, a byte written past the capacity of a mapped buffer is reported, as
// one past a heap buffer is: wherever the capacity ends in the mapping (inside it, at its end, at
// the end of a spare mapping taken whole), after growing into a longer mapping, and in huge pages;
// so is one written into a buffer given back, which waits as the spare. So is a byte read past,
// and past a packed record's buffer.
TEST(VxPackStorageDeathTest, AByteWrittenOrReadPastTheCapacityIsReported) {
  if (!kVxAddressSanitizer) GTEST_SKIP() << "only the address sanitizer reports it";
  struct Case {
    int64_t from;  // the size grown from first, 0 for none
    int64_t size;
    bool spare;  // a spare mapping of kSpareBytes waits
    const char* what;
  };
  const Case cases[] = {
      {0, 70 * 1000, false, "70 KB, inside its mapping"},
      {0, kMiB, false, "1 MiB, the whole mapping"},
      {0, 3 * 1000 * 1000, false, "3 MB"},
      {70 * 1000, 3 * 1000 * 1000, false, "3 MB grown from 70 KB"},
      {0, kMapped, true, "the spare mapping taken whole"},
      {0, kHugeFrom + kHuge + 5, false, "in huge pages"},
  };
  for (const Case& c : cases) {
    const SpareTaken noSpare;
    if (c.spare) {
      const VxPackStorage::Grown spare = VxPackStorage::grow(nullptr, 0, 0, VxPackStorage::kSpareBytes);
      VxPackStorage::release(spare.buf, static_cast<int>(spare.cap));
    }
    VxPackStorage::Grown grown{nullptr, 0};
    if (c.from > 0) grown = VxPackStorage::grow(nullptr, 0, 0, c.from);
    grown = VxPackStorage::grow(grown.buf, 0, static_cast<int>(grown.cap), c.size);
    ASSERT_NE(grown.buf, nullptr) << c.what;
    EXPECT_DEATH(writeByte(grown.buf, grown.cap), "use-after-poison") << c.what;
    VxPackStorage::release(grown.buf, static_cast<int>(grown.cap));
  }
  {
    const SpareTaken noSpare;
    const VxPackStorage::Grown given = VxPackStorage::grow(nullptr, 0, 0, kMapped);
    VxPackStorage::release(given.buf, static_cast<int>(given.cap));  // waits as the spare
    EXPECT_DEATH(writeByte(given.buf, given.cap - 1), "use-after-poison") << "a buffer given back as the spare";
  }
  VxList<TestText> list;
  fillList(list, 1000, 1000);
  list.toBuffer();
  ASSERT_FALSE(list.packFailed());
  EXPECT_DEATH(writeByte(list.buffer(), list.bufferCapacity()), "use-after-poison") << "a record's buffer, written";
  EXPECT_DEATH(readByte(list.buffer(), list.bufferCapacity()), "use-after-poison") << "a record's buffer, read";
}

// How a grow of a mapped buffer fails: past the most a buffer may hold (the test-only limit, which
// the buffer checks before it asks the storage), or because the system maps no more (the soft
// address-space limit lowered for the one call, so that the mapping can neither grow in place nor
// move).
enum class GrowFailure { kBufferLimit, kAddressSpace };

// A grow of a mapped buffer that fails leaves the buffer as it was: its pointer, length and
// capacity, every byte it held, the whole capacity writable and, built with AddressSanitizer, the
// bytes past the capacity hidden: a byte written or read just past it is reported, as before the
// grow. Wherever the capacity ends (inside its mapping, at its end, in huge pages) and whether the
// mapping would have grown in place or moved.
TEST(VxPackStorageDeathTest, AFailedGrowOfAMappedBufferLeavesItAsItWas) {
  struct Case {
    int64_t cap;
    int64_t wanted;  // the length the grow asks room for
    GrowFailure how;
    const char* what;
  };
  const Case cases[] = {
      {70 * 1000, 3 * 1000 * 1000, GrowFailure::kAddressSpace, "70 KB, to a longer mapping"},
      {kMiB, 3 * 1000 * 1000, GrowFailure::kAddressSpace, "1 MiB, the whole mapping"},
      {kHugeFrom + kHuge + 5, kHugeFrom + 5 * kHuge, GrowFailure::kAddressSpace, "in huge pages"},
      {70 * 1000, 70 * 1000 + 1, GrowFailure::kBufferLimit, "70 KB, a byte past the buffer's limit"},
      {kMiB, 3 * 1000 * 1000, GrowFailure::kBufferLimit, "1 MiB, past the buffer's limit"},
  };
  for (const Case& c : cases) {
    const SpareTaken noSpare;
    const VxPackStorage::Grown grown = VxPackStorage::grow(nullptr, 0, 0, c.cap);
    ASSERT_NE(grown.buf, nullptr) << c.what;
    ASSERT_EQ(grown.cap, c.cap) << c.what;
    fill(grown.buf, 0, c.cap);
    VxPackBuffer buffer;
    buffer.buf = grown.buf;
    buffer.cap = static_cast<int>(grown.cap);
    buffer.len = buffer.cap;
    const int more = static_cast<int>(c.wanted - buffer.len);
    bool grew = true;
    if (c.how == GrowFailure::kBufferLimit) {
      const int64_t before = VxPackBuffer::setLimit(c.wanted - 1);
      grew = buffer.room(more);
      VxPackBuffer::setLimit(before);
    } else {
      const ScopedAddressRoom room(0);
      ASSERT_TRUE(room.ok()) << c.what;
      grew = buffer.room(more);
    }
    ASSERT_FALSE(grew) << c.what;
    EXPECT_TRUE(buffer.failed) << c.what;
    EXPECT_EQ(buffer.buf, grown.buf) << c.what;
    EXPECT_EQ(buffer.cap, c.cap) << c.what;
    EXPECT_EQ(buffer.len, c.cap) << c.what;
#ifdef VX_ADDRESS_SANITIZER
    // Checked first: a read of a hidden byte would end the test program.
    const void* hidden = __asan_region_is_poisoned(buffer.buf, static_cast<size_t>(c.cap));
    EXPECT_EQ(hidden, nullptr) << c.what << ": the capacity stays writable";
    if (hidden != nullptr) {
      VxPackStorage::release(buffer.buf, buffer.cap);
      continue;
    }
#endif
    EXPECT_EQ(firstWrong(buffer.buf, c.cap), -1) << c.what;
#ifdef VX_ADDRESS_SANITIZER
    EXPECT_DEATH(writeByte(buffer.buf, c.cap), "use-after-poison") << c.what << ", written";
    EXPECT_DEATH(readByte(buffer.buf, c.cap), "use-after-poison") << c.what << ", read";
#endif
    fill(buffer.buf, 0, c.cap);
    EXPECT_EQ(firstWrong(buffer.buf, c.cap), -1) << c.what;
    VxPackStorage::release(buffer.buf, buffer.cap);
  }
}

// Built with AddressSanitizer, what a mapping hid is shown again once the mapping moves or goes, so
// that memory mapped at those addresses next, by any code, starts visible: a buffer moved by
// growing, a spare mapping made longer, a buffer unmapped.
TEST(VxPackStorage, AMappingMovedOrUnmappedLeavesNothingHidden) {
#ifdef VX_ADDRESS_SANITIZER
  const SpareTaken noSpare;
  const VxPackStorage::Grown first = VxPackStorage::grow(nullptr, 0, 0, 70 * 1000);
  ASSERT_NE(first.buf, nullptr);
  const int64_t firstBytes = VxPackStorage::mappedBytes(first.cap);
  void* blocker =
      mmap(first.buf + firstBytes, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  const VxPackStorage::Grown moved = VxPackStorage::grow(first.buf, 0, static_cast<int>(first.cap), 3 * kMiB);
  if (blocker != MAP_FAILED) munmap(blocker, 4096);  // else the addresses after it were taken already
  ASSERT_NE(moved.buf, nullptr);
  ASSERT_NE(moved.buf, first.buf);
  EXPECT_EQ(__asan_region_is_poisoned(first.buf, firstBytes), nullptr) << "moved by growing";
  VxPackStorage::release(moved.buf, static_cast<int>(moved.cap));  // too long to keep
  EXPECT_EQ(__asan_region_is_poisoned(moved.buf, VxPackStorage::mappedBytes(moved.cap)), nullptr) << "unmapped";

  const VxPackStorage::Grown spare = VxPackStorage::grow(nullptr, 0, 0, kMapped);
  ASSERT_NE(spare.buf, nullptr);
  const int64_t spareBytes = VxPackStorage::mappedBytes(spare.cap);
  blocker = mmap(spare.buf + spareBytes, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  VxPackStorage::release(spare.buf, static_cast<int>(spare.cap));
  const VxPackStorage::Grown longer = VxPackStorage::grow(nullptr, 0, 0, 3 * kMiB);
  if (blocker != MAP_FAILED) munmap(blocker, 4096);
  ASSERT_NE(longer.buf, nullptr);
  ASSERT_NE(longer.buf, spare.buf);
  EXPECT_EQ(__asan_region_is_poisoned(spare.buf, spareBytes), nullptr) << "a spare mapping made longer";
  VxPackStorage::release(longer.buf, static_cast<int>(longer.cap));
#else
  GTEST_SKIP() << "only the address sanitizer hides bytes";
#endif
}

}  // namespace

}  // namespace vx_pack_storage_test
