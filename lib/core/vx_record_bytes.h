// VxRecordBytes: a record's ints and strings reached at byte offsets, and a string's text copied
// out, for the layouts that write runs of members from their offsets (vx_tagged_layout.h,
// vx_text_layout.h).
#pragma once

#include <cstdint>
#include <cstring>

#include "vx_byte_order.h"
#include "vx_string.h"

struct VxRecordBytes {
  static const VxString& stringAt(const char* record, int32_t at) {
    return *reinterpret_cast<const VxString*>(record + at);
  }
  static int32_t intAt(const char* record, int32_t at) {
    int32_t value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
  }
  static VxString& stringAt(char* record, int32_t at) { return *reinterpret_cast<VxString*>(record + at); }
  static void setIntAt(char* record, int32_t at, int32_t value) { std::memcpy(record + at, &value, sizeof value); }
  // The text of `text` at `to`; the end of it. A text inside its string is copied as its whole
  // buffer, at a fixed size and without a branch on its length: up to kInlineSize bytes are
  // written, which the caller's room holds and what follows writes over.
  VX_BYTES_INLINE static char* putText(char* to, const VxString& text) {
    const int n = text.length();
    if (const char* inside = text.inlineBuffer())
      std::memcpy(to, inside, VxString::kInlineSize);
    else
      vxCopyShort(to, text.value(), n);
    return to + n;
  }
};
