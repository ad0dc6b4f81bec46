#include "vx_compress.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <new>

#include "vx_string.h"

namespace {

// zlib's compress() builds and frees some 256 KiB of deflate state on every call, and the allocator
// hands much of it back to the system each time: a small request paid about ten times its
// compression in page faults. Each thread instead keeps one deflate stream at the default level
// and resets it for every call, which gives the very bytes compress() gives.
class Deflater {
 public:
  Deflater() { std::memset(&stream_, 0, sizeof stream_); }
  ~Deflater() {
    if (ready_) deflateEnd(&stream_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // The whole source as one zlib stream; `capacity` is at least compressBound of the source, and
  // both lengths fit an int.
  bool compress(Bytef* out, uLongf& length, const Bytef* source, uLong sourceLength) {
    if (!ready_) ready_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK;
    if (!ready_ || deflateReset(&stream_) != Z_OK) return false;
    stream_.next_in = const_cast<Bytef*>(source);  // zlib reads the input only
    stream_.avail_in = static_cast<uInt>(sourceLength);
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(length);
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return false;
    length = stream_.total_out;
    return true;
  }

 private:
  z_stream stream_;
  bool ready_ = false;
};

thread_local Deflater deflater;

}  // namespace

int64_t compressedBound(int64_t n) {
  if (n < 0) return 0;
  return static_cast<int64_t>(compressBound(static_cast<uLong>(n)));
}

char* compressBuffer(int& compressedLength, const char* source, int n) {
  return compressBufferAfter(0, compressedLength, source, n);
}

char* compressBufferAfter(int room, int& compressedLength, const char* source, int n) {
  compressedLength = 0;
  if (room < 0 || n < 0 || (source == nullptr && n > 0)) return nullptr;
  const int64_t capacity = compressedBound(n);
  if (room + capacity > INT_MAX) return nullptr;
  char* out = new (std::nothrow) char[static_cast<size_t>(room + capacity)];
  if (out == nullptr) return nullptr;
  static const char kNothing = 0;
  uLongf length = static_cast<uLongf>(capacity);
  if (!deflater.compress(reinterpret_cast<Bytef*>(out + room), length,
                         reinterpret_cast<const Bytef*>(source ? source : &kNothing), static_cast<uLong>(n))) {
    wipeBytes(out, static_cast<int>(room + capacity));
    delete[] out;
    return nullptr;
  }
  compressedLength = static_cast<int>(length);
  return out;
}

char* uncompressBuffer(int rawLength, const char* source, int sourceLength) {
  if (rawLength < 1 || rawLength > VX_MAX_PAYLOAD_LENGTH || source == nullptr || sourceLength < 1) return nullptr;
  char* out = new (std::nothrow) char[static_cast<size_t>(rawLength)];
  if (out == nullptr) return nullptr;
  // With room for exactly the announced length, a stream that holds more ends in Z_BUF_ERROR, and
  // one that holds fewer ends early: either way not every byte of `out` was written.
  uLongf length = static_cast<uLongf>(rawLength);
  if (uncompress(reinterpret_cast<Bytef*>(out), &length, reinterpret_cast<const Bytef*>(source),
                 static_cast<uLong>(sourceLength)) != Z_OK ||
      length != static_cast<uLongf>(rawLength)) {
    wipeBytes(out, rawLength);
    delete[] out;
    return nullptr;
  }
  return out;
}
