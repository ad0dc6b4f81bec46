#include "vx_compress.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "vx_bytes.h"

namespace {

// "abc" as a zlib stream of one stored block, worked out by hand: header 78 01 (no compression,
// (0x78 * 256 + 0x01) % 31 == 0), block 01 (final, stored), LEN 0003 and NLEN FFFC little-endian,
// the three bytes, then adler-32 of "abc" big-endian: a = 1 + 97 + 98 + 99 = 0x127,
// b = 98 + 196 + 295 = 0x24D.
const Bytes kAbcStream = hexBytes("78 01 01 03 00 FC FF 61 62 63 02 4D 01 27");

const char* chars(const Bytes& bytes) { return reinterpret_cast<const char*>(bytes.data()); }
int size(const Bytes& bytes) { return static_cast<int>(bytes.size()); }

std::string uncompressed(int rawLength, const Bytes& stream) {
  std::unique_ptr<char[]> out(uncompressBuffer(rawLength, chars(stream), size(stream)));
  return out ? std::string(out.get(), static_cast<size_t>(rawLength)) : std::string("(null)");
}

// What zlib itself reads from a stream, so a stream we wrote is checked by zlib, not by us.
std::string zlibReads(const char* stream, int length, size_t capacity) {
  std::string out(capacity, '\0');
  uLongf n = static_cast<uLongf>(capacity);
  if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &n, reinterpret_cast<const Bytef*>(stream),
                 static_cast<uLong>(length)) != Z_OK)
    return "(damaged)";
  out.resize(n);
  return out;
}

Bytes sample(size_t n, bool repetitive) {
  Bytes bytes(n);
  uint32_t x = 2463534242u;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = repetitive ? static_cast<unsigned char>("render farm "[i % 12]) : static_cast<unsigned char>(x);
  }
  return bytes;
}

TEST(UncompressBuffer, ReadsAStreamWorkedOutByHand) { EXPECT_EQ(uncompressed(3, kAbcStream), "abc"); }

TEST(UncompressBuffer, RefusesStreamsThatDoNotGiveExactlyTheAnnouncedBytes) {
  Bytes damaged = kAbcStream;
  damaged.back() ^= 0x01;  // adler-32 no longer matches
  const Bytes cut(kAbcStream.begin(), kAbcStream.end() - 4);
  const struct {
    const char* name;
    int rawLength;
    Bytes stream;
  } cases[] = {
      {"fewer bytes than announced", 4, kAbcStream},
      {"more bytes than announced", 2, kAbcStream},
      {"damaged checksum", 3, damaged},
      {"stream cut short", 3, cut},
      {"not a zlib stream", 3, hexBytes("61 62 63")},
      {"announced length 0", 0, kAbcStream},
      {"negative announced length", -1, kAbcStream},
      {"announced length above the cap", VX_MAX_PAYLOAD_LENGTH + 1, kAbcStream},
      {"empty source", 3, Bytes()},
  };
  for (const auto& c : cases) EXPECT_EQ(uncompressed(c.rawLength, c.stream), "(null)") << c.name;
  EXPECT_EQ(uncompressBuffer(3, nullptr, 14), nullptr);
}

TEST(CompressBuffer, WritesAZlibStreamAtTheDefaultLevel) {
  int length = -1;
  std::unique_ptr<char[]> stream(compressBuffer(length, "abc", 3));
  ASSERT_NE(stream, nullptr);
  ASSERT_GE(length, 2);
  EXPECT_LE(length, compressedBound(3));
  // The zlib header of the default level with a 32 KiB window.
  EXPECT_EQ(static_cast<unsigned char>(stream[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(stream[1]), 0x9C);
  EXPECT_EQ(zlibReads(stream.get(), length, 16), "abc");
}

TEST(CompressBuffer, GivesTheBytesOfZlibsOwnCompress) {
  // One after another on one thread: the kept stream carries nothing from one call to the next.
  for (size_t n : {size_t(0), size_t(3), size_t(200), size_t(70000), size_t(1) << 20, size_t(5)}) {
    for (bool repetitive : {true, false}) {
      const Bytes bytes = sample(n, repetitive);
      std::vector<Bytef> expected(compressBound(static_cast<uLong>(n)));
      uLongf expectedLength = static_cast<uLongf>(expected.size());
      ASSERT_EQ(compress(expected.data(), &expectedLength, bytes.data(), static_cast<uLong>(n)), Z_OK);
      int length = 0;
      std::unique_ptr<char[]> stream(compressBuffer(length, chars(bytes), size(bytes)));
      ASSERT_NE(stream, nullptr);
      EXPECT_EQ(Bytes(stream.get(), stream.get() + length), Bytes(expected.begin(), expected.begin() + expectedLength))
          << n << (repetitive ? " repetitive" : " random");
    }
  }
}

TEST(CompressBuffer, RoundTripsThroughUncompressBuffer) {
  for (size_t n : {size_t(1), size_t(1000), size_t(1) << 20}) {
    for (bool repetitive : {false, true}) {
      const Bytes bytes = sample(n, repetitive);
      int length = 0;
      std::unique_ptr<char[]> stream(compressBuffer(length, chars(bytes), size(bytes)));
      ASSERT_NE(stream, nullptr) << n;
      std::unique_ptr<char[]> back(uncompressBuffer(size(bytes), stream.get(), length));
      ASSERT_NE(back, nullptr) << n;
      EXPECT_EQ(Bytes(back.get(), back.get() + n), bytes) << n << (repetitive ? " repetitive" : " random");
    }
  }
}

TEST(CompressBuffer, AnEmptySourceStillGivesAStream) {
  int length = 0;
  std::unique_ptr<char[]> stream(compressBuffer(length, nullptr, 0));
  ASSERT_NE(stream, nullptr);
  EXPECT_GT(length, 0);
  EXPECT_EQ(zlibReads(stream.get(), length, 1), "");
}

TEST(CompressBuffer, RefusesWhatItCannotRead) {
  int length = 7;
  EXPECT_EQ(compressBuffer(length, "abc", -1), nullptr);
  EXPECT_EQ(length, 0);
  length = 7;
  EXPECT_EQ(compressBuffer(length, nullptr, 3), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(compressBufferAfter(-1, length, "abc", 3), nullptr);
}

TEST(CompressBuffer, LeavesTheRoomAskedForInFrontOfTheSameStream) {
  const Bytes bytes = sample(5000, true);
  int plain = 0, after = 0;
  std::unique_ptr<char[]> a(compressBuffer(plain, chars(bytes), size(bytes)));
  std::unique_ptr<char[]> b(compressBufferAfter(9, after, chars(bytes), size(bytes)));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(after, plain);
  EXPECT_EQ(std::string(b.get() + 9, static_cast<size_t>(after)), std::string(a.get(), static_cast<size_t>(plain)));
}

TEST(CompressedBound, IsWorkedOutIn64Bits) {
  EXPECT_GT(compressedBound(INT_MAX), static_cast<int64_t>(INT_MAX));
  EXPECT_EQ(compressedBound(-1), 0);
}

}  // namespace
