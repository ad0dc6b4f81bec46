#include "vx_compress.h"

#include <libdeflate.h>
#include <zlib.h>

#include <atomic>
#include <climits>
#include <cstddef>
#include <mutex>
#include <new>
#include <utility>

#include "vx_string.h"

namespace {

// A compressor sets aside several hundred KiB of match-finding state, and a decompressor some KiB
// of tables: each is made once, when a call first needs it, and kept with the others in a set
// that one call at a time borrows from the pool below, rather than every call paying for the
// allocation and its page faults.
class Codecs {
 public:
  Codecs() = default;
  ~Codecs() {
    libdeflate_free_compressor(compressor_);
    libdeflate_free_compressor(storer_);
    libdeflate_free_decompressor(decompressor_);
  }
  Codecs(const Codecs&) = delete;
  Codecs& operator=(const Codecs&) = delete;

  // Null when memory failed; a later call tries again.
  libdeflate_compressor* compressor() { return made(compressor_, VX_COMPRESSION_LEVEL); }
  // Level 0 writes stored blocks only: n bytes take n + 5 per 65535 + 6, always within zlib's bound.
  libdeflate_compressor* storer() { return made(storer_, kStoredOnly); }
  libdeflate_decompressor* decompressor() {
    if (decompressor_ == nullptr) decompressor_ = libdeflate_alloc_decompressor();
    return decompressor_;
  }

  Codecs* next = nullptr;  // the next idle set while this one is in the pool

 private:
  static constexpr int kStoredOnly = 0;

  static libdeflate_compressor* made(libdeflate_compressor*& kept, int level) {
    if (kept == nullptr) kept = libdeflate_alloc_compressor(level);
    return kept;
  }

  libdeflate_compressor* compressor_ = nullptr;
  libdeflate_compressor* storer_ = nullptr;
  libdeflate_decompressor* decompressor_ = nullptr;
};

// The idle sets of codecs, shared by all threads. A call takes one (a new one when none is idle)
// and gives it back when done, so the pool never holds more sets than calls ever ran at once. The
// pool is a plain static: its destructor frees what it holds when the library's image goes, at
// exit or, inside a shared object, when that object is unloaded; nothing is kept per thread, so no
// thread pins the object while it lives.
class CodecsPool {
 public:
  CodecsPool() = default;
  ~CodecsPool() {
    const std::lock_guard<std::mutex> hold(lock_);
    while (idle_ != nullptr) delete std::exchange(idle_, idle_->next);
  }
  CodecsPool(const CodecsPool&) = delete;
  CodecsPool& operator=(const CodecsPool&) = delete;

  // An idle set, or a new one; null when memory failed.
  Codecs* take() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (idle_ != nullptr) return std::exchange(idle_, idle_->next);
    }
    Codecs* made = new (std::nothrow) Codecs;
    if (made != nullptr) made_.fetch_add(1, std::memory_order_relaxed);
    return made;
  }
  void give(Codecs* codecs) {
    const std::lock_guard<std::mutex> hold(lock_);
    codecs->next = idle_;
    idle_ = codecs;
  }
  int64_t made() const { return made_.load(std::memory_order_relaxed); }

 private:
  std::mutex lock_;
  Codecs* idle_ = nullptr;
  std::atomic<int64_t> made_{0};
};

CodecsPool codecsPool;

// A set of codecs for the length of one call. Each codec is null when memory failed.
class BorrowedCodecs {
 public:
  BorrowedCodecs() : codecs_(codecsPool.take()) {}
  ~BorrowedCodecs() {
    if (codecs_ != nullptr) codecsPool.give(codecs_);
  }
  BorrowedCodecs(const BorrowedCodecs&) = delete;
  BorrowedCodecs& operator=(const BorrowedCodecs&) = delete;

  libdeflate_compressor* compressor() { return codecs_ != nullptr ? codecs_->compressor() : nullptr; }
  libdeflate_compressor* storer() { return codecs_ != nullptr ? codecs_->storer() : nullptr; }
  libdeflate_decompressor* decompressor() { return codecs_ != nullptr ? codecs_->decompressor() : nullptr; }

 private:
  Codecs* codecs_;
};

// The stream's length, or 0 when it did not fit `capacity` or the compressor could not be made.
size_t zlibStream(libdeflate_compressor* compressor, const char* source, int n, char* out, int64_t capacity) {
  if (compressor == nullptr) return 0;
  return libdeflate_zlib_compress(compressor, source, static_cast<size_t>(n), out, static_cast<size_t>(capacity));
}

// The room the compressor asks for: it gives up on a buffer that leaves it no slack past the
// stream, even when the stream would have fit.
int64_t working(int64_t n) {
  return static_cast<int64_t>(libdeflate_zlib_compress_bound(nullptr, static_cast<size_t>(n)));
}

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
  const int64_t bound = compressedBound(n);
  const int64_t capacity = working(n) > bound ? working(n) : bound;
  if (room + capacity > INT_MAX) return nullptr;
  char* out = new (std::nothrow) char[static_cast<size_t>(room + capacity)];
  if (out == nullptr) return nullptr;
  static const char kNothing = 0;
  const char* from = source ? source : &kNothing;
  // Nothing holds the compressor to zlib's bound (its own bound allows for shorter stored blocks),
  // so a stream past it is written again as stored blocks only, which always fit it.
  BorrowedCodecs codecs;
  size_t length = zlibStream(codecs.compressor(), from, n, out + room, capacity);
  if (length == 0 || static_cast<int64_t>(length) > bound)
    length = zlibStream(codecs.storer(), from, n, out + room, capacity);
  if (length == 0 || static_cast<int64_t>(length) > bound) {
    wipeBytes(out, static_cast<int>(room + capacity));
    delete[] out;
    return nullptr;
  }
  compressedLength = static_cast<int>(length);
  return out;
}

char* uncompressBuffer(int rawLength, const char* source, int sourceLength) {
  if (rawLength < 1 || rawLength > VX_MAX_PAYLOAD_LENGTH || source == nullptr || sourceLength < 1) return nullptr;
  BorrowedCodecs codecs;
  libdeflate_decompressor* decompressor = codecs.decompressor();
  if (decompressor == nullptr) return nullptr;
  char* out = new (std::nothrow) char[static_cast<size_t>(rawLength)];
  if (out == nullptr) return nullptr;
  // Without a place for the length it found, the decompressor succeeds only when the stream fills
  // `out` exactly: one that holds fewer bytes is a short output, one that holds more has no room.
  if (libdeflate_zlib_decompress(decompressor, source, static_cast<size_t>(sourceLength), out,
                                 static_cast<size_t>(rawLength), nullptr) != LIBDEFLATE_SUCCESS) {
    wipeBytes(out, rawLength);
    delete[] out;
    return nullptr;
  }
  return out;
}

int64_t codecSetsMade() { return codecsPool.made(); }
