// The fuzz input as a stream a peer sent: what the frame-reading targets share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vx_byte_order.h"
#include "vx_connection.h"
#include "vx_fuzz_check.h"
#include "vx_socket.h"

// The most input the targets take: what waits in a socket pair whole before the read begins.
constexpr size_t kFuzzStreamMost = 65536;

// One end of a socket pair whose other end sent the whole input and hung up, so every byte is
// there before a read: VX_NO_SOCKET when the input is larger than kFuzzStreamMost or did not go in
// whole. The caller owns the socket.
inline int fuzzStreamOf(const uint8_t* data, size_t size) {
  if (size > kFuzzStreamMost) return VX_NO_SOCKET;
  int ours = VX_NO_SOCKET, theirs = VX_NO_SOCKET;
  FUZZ_CHECK(socketOpenPair(ours, theirs));
  const long sent = socketSend(theirs, data, static_cast<long>(size));
  socketClose(theirs);
  if (sent != static_cast<long>(size)) {
    socketClose(ours);
    return VX_NO_SOCKET;
  }
  return ours;
}

// The errors with which the frame reader refuses a stream that is all there: never a time-out.
inline bool isFrameReaderError(int number) {
  switch (number) {
    case VX_ERROR_CONNECTION_MEMORY:  // a length above the cap
    case VX_ERROR_TCP_BLANK_MESSAGE:  // nothing at all
    case VX_ERROR_TCP_VERSION:        // wrong version byte
    case VX_ERROR_TCP_READ_LENGTH:    // a length cut short
    case VX_ERROR_NO_DATA:            // a length not positive
    case VX_ERROR_UNCOMPRESS:         // a body that does not give R bytes
    case VX_ERROR_STREAM_TRANSFER:    // a body cut short
      return true;
    default: return false;
  }
}

// The compressed length Z and the raw length R of a frame header at `data` (9 bytes at least).
inline uint32_t frameCompressedLength(const uint8_t* data) { return vxGetBig32(data + 1); }
inline uint32_t frameRawLength(const uint8_t* data) { return vxGetBig32(data + 5); }
