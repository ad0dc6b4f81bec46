#include "vx_pack_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vx_bytes.h"
#include "vx_pack_storage.h"
#include "vx_test_records.h"

namespace vx_pack_state_test {

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;
// A limit for the tests below: longer than a spare mapping, so that a capacity near it is never the
// spare's, and not a whole number of pages, so that a capacity held at it shows.
constexpr int64_t kLimit = 3 * kMiB + 5;

// Lowers the most bytes a buffer holds to `bytes` for the life of the object.
class ScopedBufferLimit {
 public:
  explicit ScopedBufferLimit(int64_t bytes) : before_(VxPackBuffer::setLimit(bytes)) {}
  ~ScopedBufferLimit() { VxPackBuffer::setLimit(before_); }
  ScopedBufferLimit(const ScopedBufferLimit&) = delete;
  ScopedBufferLimit& operator=(const ScopedBufferLimit&) = delete;

 private:
  int64_t before_;
};

char patternAt(int64_t i) { return static_cast<char>(i * 13 + i / 251); }

// The first of the first `n` bytes of a buffer that differs from the pattern, or -1.
int64_t firstWrong(const VxPackBuffer& buffer, int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    if (buffer.buf[i] != patternAt(i)) return i;
  return -1;
}

// A buffer grows up to its limit, its capacity held there, and no further: growing past it fails
// with `failed` set and the buffer as it was, its bytes too.
TEST(VxPackBuffer, GrowsUpToItsLimitAndNoFurther) {
  const ScopedBufferLimit limit(kLimit);
  struct Step {
    int64_t wanted;  // the length to grow to
    bool grows;
    int64_t cap;  // the capacity after, 0 when it is not checked
    const char* what;
  };
  const Step steps[] = {
      {1000, true, 4016, "from the heap"},
      {kMiB, true, 0, "mapped"},
      {kLimit - 10, true, kLimit, "held at the limit"},
      {kLimit, true, kLimit, "the limit itself"},
      {kLimit + 1, false, kLimit, "past the limit"},
  };
  VxPackBuffer buffer;
  for (const Step& s : steps) {
    char* const before = buffer.buf;
    const int length = buffer.len;
    EXPECT_EQ(buffer.room(static_cast<int>(s.wanted - length)), s.grows) << s.what;
    EXPECT_EQ(buffer.failed, !s.grows) << s.what;
    if (s.cap != 0) {
      EXPECT_EQ(buffer.cap, s.cap) << s.what;
    }
    if (s.grows) {
      for (int64_t i = length; i < s.wanted; ++i) buffer.buf[i] = patternAt(i);
      buffer.len = static_cast<int>(s.wanted);
    } else {
      EXPECT_EQ(buffer.buf, before) << s.what;
    }
    EXPECT_EQ(buffer.len, s.grows ? s.wanted : length) << s.what;
    EXPECT_EQ(firstWrong(buffer, buffer.len), -1) << s.what;
  }
  VxPackStorage::release(buffer.buf, buffer.cap);
}

// A record whose tagged form (the version, the text's element head and the text) would pass the
// limit fails to pack and keeps what fit, the version; one that fills the limit exactly packs. So
// in the text form.
TEST(VxPackBuffer, ARecordPackedPastTheLimitFails) {
  const ScopedBufferLimit limit(kLimit);
  struct Case {
    int64_t textLength;
    bool tagged;
    bool fails;
    const char* what;
  };
  const Case cases[] = {
      {kLimit - 12, true, false, "tagged, filling the limit"},
      {kLimit - 11, true, true, "tagged, a byte past the limit"},
      {kLimit / 2, false, false, "text, half the limit"},
      {kLimit, false, true, "text, past the limit"},
  };
  for (const Case& c : cases) {
    TestText note;
    note.text.assignText(std::string(static_cast<size_t>(c.textLength), 'n').c_str());
    if (c.tagged)
      note.toBuffer();
    else
      note.toText();
    EXPECT_EQ(note.packFailed(), c.fails) << c.what;
    EXPECT_LE(note.bufferCapacity(), kLimit) << c.what;
    if (c.tagged) {
      const Bytes bytes = bufferOf(note);
      ASSERT_EQ(bytes.size(), c.fails ? 4u : static_cast<size_t>(kLimit)) << c.what;
      EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), hexBytes("00 00 00 01")) << c.what;
    }
  }
}

}  // namespace

}  // namespace vx_pack_state_test
