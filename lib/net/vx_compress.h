// The zlib buffer wrappers of the tcp frame: compress a payload into a new buffer, and uncompress
// a frame body into a new buffer of exactly the announced length.
//
// Both answer a buffer made with new[] that the caller owns (delete[]), or null; neither throws.
// Sizes are worked out in 64 bits, so no length near the int limit can wrap.
#pragma once

#include <cstdint>

// The largest compressed or raw length that uncompressBuffer, and the frame reader, accept:
// 256 MiB. Lengths come from the network; anything larger is refused before memory is allocated.
constexpr int VX_MAX_PAYLOAD_LENGTH = 256 * 1024 * 1024;

// zlib's bound on the compressed size of n bytes (compressBound); 0 for a negative n.
int64_t compressedBound(int64_t n);

// The n source bytes as zlib `compress` writes them at the default level (a zlib stream, RFC 1950;
// each thread keeps one deflate stream for this, reset per call, so that a small payload does not
// pay for setting up zlib's state every time). Sets
// `compressedLength` to the stream's length and answers the new buffer holding it; null (and a
// length of 0) when n is negative, when the source is null with n above 0, when the stream could
// not fit an int length, or when memory or zlib failed. An empty source gives a stream too.
char* compressBuffer(int& compressedLength, const char* source, int n);
// The same stream, written after `room` leading bytes that the caller fills in (a frame header):
// the buffer holds room + compressedLength bytes. Null as above, or for a negative room.
char* compressBufferAfter(int room, int& compressedLength, const char* source, int n);

// zlib `uncompress` of a stream of `sourceLength` bytes that announces `rawLength` bytes. Answers a
// new buffer of exactly rawLength bytes, all of them written by zlib; null when rawLength is not
// between 1 and VX_MAX_PAYLOAD_LENGTH, when the source is null or empty, when the stream is damaged,
// or when it holds more or fewer bytes than announced.
char* uncompressBuffer(int rawLength, const char* source, int sourceLength);
