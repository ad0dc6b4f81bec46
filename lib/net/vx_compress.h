// The buffer codecs of the tcp frame: compress a payload into a new buffer, and uncompress a frame
// body into a new buffer of exactly the announced length. Both are one-shot codecs over zlib
// streams (RFC 1950), so any zlib peer reads what we write and we read what it writes.
//
// Both answer a buffer made with new[] that the caller owns (delete[]), or null; neither throws.
// Sizes are worked out in 64 bits, so no length near the int limit can wrap. Any number of threads
// may call them at once. Nothing is kept per thread: the codecs kept between calls are freed when
// the library's image goes (at exit, or when a shared object holding the library is unloaded).
#pragma once

#include <cstdint>

// The largest compressed or raw length that uncompressBuffer, and the frame reader, accept:
// 256 MiB. Lengths come from the network; anything larger is refused before memory is allocated.
constexpr int VX_MAX_PAYLOAD_LENGTH = 256 * 1024 * 1024;

// The compression level of every frame body: the level zlib takes as its default.
constexpr int VX_COMPRESSION_LEVEL = 6;

// zlib's bound on the compressed size of n bytes (compressBound); 0 for a negative n. The frame
// reader refuses a body longer than this, so compressBuffer never writes one.
int64_t compressedBound(int64_t n);

// The n source bytes as one zlib stream at VX_COMPRESSION_LEVEL, never longer than
// compressedBound(n) (compressors are kept for later calls, in a pool all threads share, so a small
// payload does not pay for setting up its state every time). Sets `compressedLength` to the
// stream's length and answers the new buffer holding it; null (and a length of 0) when n is
// negative, when the source is null with n above 0, when the stream could not fit an int length,
// or when memory or the compressor failed. An empty source gives a stream too.
char* compressBuffer(int& compressedLength, const char* source, int n);
// The same stream, written after `room` leading bytes that the caller fills in (a frame header):
// the buffer holds room + compressedLength bytes. Null as above, or for a negative room.
char* compressBufferAfter(int room, int& compressedLength, const char* source, int n);

// The zlib stream of `sourceLength` bytes that announces `rawLength` bytes, inflated. Answers a new
// buffer of exactly rawLength bytes, all of them written by the stream; null when rawLength is not
// between 1 and VX_MAX_PAYLOAD_LENGTH, when the source is null or empty, when the stream is damaged
// (its checksum included), when it holds more or fewer bytes than announced, or when memory failed.
// Bytes after the end of the stream are not read, as zlib's own `uncompress` does not read them.
char* uncompressBuffer(int rawLength, const char* source, int sourceLength);

// The sets of codecs the pool has made since the library was loaded. Every call gives its set back
// when done, so this is at most the number of calls that ever ran at once.
int64_t codecSetsMade();
