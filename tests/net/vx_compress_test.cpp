#include "vx_compress.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "vx_bytes.h"

namespace vx_compress_test {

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

TEST(UncompressBuffer, RefusesEveryStreamZlibRefuses) {
  // Each worked out by hand from the "abc" stream; zlib's own verdict is checked alongside.
  const Bytes rest(kAbcStream.begin() + 2, kAbcStream.end());
  const struct {
    const char* name;
    Bytes stream;
  } cases[] = {
      {"header check bits wrong", hexBytes("78 02") + rest},
      {"compression method 7", hexBytes("77 09") + rest},                     // 0x7709 % 31 == 0
      {"window above 32 KiB", hexBytes("88 1C") + rest},                      // 0x881C % 31 == 0
      {"preset dictionary asked for", hexBytes("78 20 00 00 00 01") + rest},  // 0x7820 % 31 == 0
      {"reserved block type", hexBytes("78 01 07") + Bytes(rest.begin() + 1, rest.end())},
      {"stored length and complement disagree", hexBytes("78 01 01 03 00 FC FE 61 62 63 02 4D 01 27")},
      {"no final block", hexBytes("78 01 00 03 00 FC FF 61 62 63 02 4D 01 27")},
      // Fixed codes: final block, length 3 (code 257) at distance 1 (code 0), end of block; then
      // the adler-32 of three zero bytes.
      {"distance before the start", hexBytes("78 01 03 02 00 00 03 00 01")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zlibReads(chars(c.stream), size(c.stream), 3), "(damaged)") << c.name;
    EXPECT_EQ(uncompressed(3, c.stream), "(null)") << c.name;
  }
  // As with zlib's uncompress, bytes past the checksum are not read.
  const Bytes trailing = kAbcStream + hexBytes("FF FF");
  EXPECT_EQ(zlibReads(chars(trailing), size(trailing), 3), "abc");
  EXPECT_EQ(uncompressed(3, trailing), "abc");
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

// The bodies of the round trips: empty, short, across the 64 KiB of a stored block, large; text
// that shrinks to almost nothing, noise that does not shrink at all, and a packed-record-like mix.
enum class Kind { kRepetitive, kNoise, kMixed };
const char* kindName(Kind kind) {
  return kind == Kind::kRepetitive ? "repetitive" : kind == Kind::kNoise ? "noise" : "mixed";
}
Bytes body(size_t n, Kind kind) {
  if (kind != Kind::kMixed) return sample(n, kind == Kind::kRepetitive);
  Bytes bytes = sample(n, false);
  for (size_t i = 0; i < n; ++i)
    if (i % 16 < 12) bytes[i] = static_cast<unsigned char>("job_0042 node"[i % 13]);
  return bytes;
}
const size_t kSizes[] = {0, 1, 3, 200, 1000, 65535, 65536, 70000, size_t(1) << 20, size_t(3) << 20, 5};
const Kind kKinds[] = {Kind::kRepetitive, Kind::kNoise, Kind::kMixed};

TEST(CompressBuffer, ZlibReadsBackEveryStreamWrittenAtAboutZlibsOwnSize) {
  // One after another on one thread: the kept compressor carries nothing from one call to the next.
  for (size_t n : kSizes) {
    for (Kind kind : kKinds) {
      const Bytes bytes = body(n, kind);
      const std::string label = std::to_string(n) + " " + kindName(kind);
      std::vector<Bytef> zlibs(compressBound(static_cast<uLong>(n)));
      uLongf zlibLength = static_cast<uLongf>(zlibs.size());
      ASSERT_EQ(compress(zlibs.data(), &zlibLength, bytes.data(), static_cast<uLong>(n)), Z_OK) << label;
      int length = 0;
      std::unique_ptr<char[]> stream(compressBuffer(length, chars(bytes), size(bytes)));
      ASSERT_NE(stream, nullptr) << label;
      // Within zlib's bound, which the frame reader holds every body to.
      EXPECT_LE(length, compressedBound(static_cast<int64_t>(n))) << label;
      // At most 1% more than zlib's own stream, give or take a few bytes of block headers: 8 on tiny
      // bodies, one in 10000 bytes on bodies that shrink to almost nothing.
      EXPECT_LE(length, static_cast<int>(zlibLength + zlibLength / 100 + n / 10000 + 8)) << label;
      const std::string back = zlibReads(stream.get(), length, n + 1);
      EXPECT_TRUE(back.size() == n && Bytes(back.begin(), back.end()) == bytes) << label;
    }
  }
}

TEST(UncompressBuffer, ReadsWhatZlibWritesAtEveryLevel) {
  for (int level : {Z_DEFAULT_COMPRESSION, Z_NO_COMPRESSION, Z_BEST_SPEED, Z_BEST_COMPRESSION}) {
    for (size_t n : kSizes) {
      if (n == 0) continue;                                                   // no frame announces an empty payload
      if (n > (size_t(1) << 20) && level != Z_DEFAULT_COMPRESSION) continue;  // one large body per level is enough
      for (Kind kind : kKinds) {
        const Bytes bytes = body(n, kind);
        const std::string label = std::to_string(n) + " " + kindName(kind) + " level " + std::to_string(level);
        std::vector<Bytef> stream(compressBound(static_cast<uLong>(n)));
        uLongf length = static_cast<uLongf>(stream.size());
        ASSERT_EQ(compress2(stream.data(), &length, bytes.data(), static_cast<uLong>(n), level), Z_OK) << label;
        std::unique_ptr<char[]> back(
            uncompressBuffer(size(bytes), reinterpret_cast<const char*>(stream.data()), static_cast<int>(length)));
        ASSERT_NE(back, nullptr) << label;
        EXPECT_EQ(Bytes(back.get(), back.get() + n), bytes) << label;
      }
    }
  }
}

TEST(CompressBuffer, RoundTripsThroughUncompressBuffer) {
  for (size_t n : kSizes) {
    if (n == 0) continue;
    for (Kind kind : kKinds) {
      const Bytes bytes = body(n, kind);
      int length = 0;
      std::unique_ptr<char[]> stream(compressBuffer(length, chars(bytes), size(bytes)));
      ASSERT_NE(stream, nullptr) << n;
      std::unique_ptr<char[]> back(uncompressBuffer(size(bytes), stream.get(), length));
      ASSERT_NE(back, nullptr) << n;
      EXPECT_EQ(Bytes(back.get(), back.get() + n), bytes) << n << " " << kindName(kind);
    }
  }
}

// Threads compressing and inflating at once each have codecs of their own for the call: every
// round trip gives back its own body.
TEST(CompressBuffer, RoundTripsOnSeveralThreadsAtOnce) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 12;
  std::vector<Bytes> bodies;
  for (int t = 0; t < kThreads; ++t) bodies.push_back(body(40000 + 1000 * static_cast<size_t>(t), kKinds[t % 3]));
  std::atomic<bool> go{false};
  std::vector<int> intact(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      const Bytes& bytes = bodies[t];
      for (int round = 0; round < kRounds; ++round) {
        int length = 0;
        const std::unique_ptr<char[]> stream(compressBuffer(length, chars(bytes), size(bytes)));
        if (stream == nullptr) continue;
        const std::unique_ptr<char[]> back(uncompressBuffer(size(bytes), stream.get(), length));
        if (back != nullptr && Bytes(back.get(), back.get() + bytes.size()) == bytes) ++intact[t];
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(intact[t], kRounds) << "thread " << t;
}

// Each call borrows its codecs from the pool and gives them back: a thousand round trips of a frame
// body, one after the other, make one set at most (none when an idle one waits already). A call that
// kept its set would make two a round trip, a compressor's match-finding state among them.
TEST(CodecsPool, BorrowedCodecsGoBackToThePool) {
  constexpr int kRoundTrips = 1000;
  const Bytes bytes = sample(2000, true);
  const int64_t before = codecSetsMade();
  for (int i = 0; i < kRoundTrips; ++i) {
    int length = 0;
    const std::unique_ptr<char[]> stream(compressBuffer(length, chars(bytes), size(bytes)));
    ASSERT_NE(stream, nullptr) << i;
    const std::unique_ptr<char[]> back(uncompressBuffer(size(bytes), stream.get(), length));
    ASSERT_NE(back, nullptr) << i;
  }
  EXPECT_LE(codecSetsMade() - before, 1);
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

}  // namespace vx_compress_test
