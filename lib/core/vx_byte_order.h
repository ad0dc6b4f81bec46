// Big-endian words and short byte runs of the wire forms, in one place: the tagged writer and
// reader, and the text writer's line runs.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__GNUC__)
#define VX_BYTES_INLINE [[gnu::always_inline]] inline
#else
#define VX_BYTES_INLINE inline
#endif

VX_BYTES_INLINE uint32_t vxGetBig32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
VX_BYTES_INLINE int vxGetBig16(const unsigned char* p) { return (p[0] << 8) | p[1]; }
VX_BYTES_INLINE void vxPutBig32(char* p, uint32_t v) {
  p[0] = static_cast<char>(v >> 24);
  p[1] = static_cast<char>(v >> 16);
  p[2] = static_cast<char>(v >> 8);
  p[3] = static_cast<char>(v);
}
// A tagged element's header: the tag and the type, 16 bits each.
VX_BYTES_INLINE void vxPutHeader(char* p, int tag, int type) {
  p[0] = static_cast<char>(tag >> 8);
  p[1] = static_cast<char>(tag);
  p[2] = static_cast<char>(type >> 8);
  p[3] = static_cast<char>(type);
}
// memcpy without a call for the short texts most members hold; copies exactly n bytes.
VX_BYTES_INLINE void vxCopyShort(char* to, const char* from, int n) {
  if (n >= 8 && n <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 16 && n <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n > 32) {
    std::memcpy(to, from, n);
  } else {
    for (int i = 0; i < n; ++i) to[i] = from[i];
  }
}
