// Test helper: the top-level elements of a tagged body, as (tag, element type, class id of an
// object element), so that a test can state the order and kinds of a large record's elements
// without spelling out every nested byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vx_bytes.h"

struct VxTopElement {
  int tag;
  int type;
  int classId;  // 0 unless an object element
  bool operator==(const VxTopElement& o) const { return tag == o.tag && type == o.type && classId == o.classId; }
};

// The body's elements after the 4-byte body marker; stops at the first element that runs past the
// end (none is returned for it).
inline std::vector<VxTopElement> topElements(const Bytes& body) {
  auto big16 = [&](size_t at) { return (body[at] << 8) | body[at + 1]; };
  auto big32 = [&](size_t at) {
    return static_cast<int32_t>((uint32_t(body[at]) << 24) | (uint32_t(body[at + 1]) << 16) |
                                (uint32_t(body[at + 2]) << 8) | uint32_t(body[at + 3]));
  };
  std::vector<VxTopElement> out;
  size_t at = 4;
  while (at + 4 <= body.size()) {
    const int tag = big16(at), type = big16(at + 2);
    at += 4;
    size_t size = 0;
    int classId = 0;
    if (type == 1 || type == 5) {
      size = 4;
    } else if (type == 2 || type == 6) {
      size = 1;
    } else if (type == 3) {
      if (at + 4 > body.size()) break;
      size = 4 + static_cast<size_t>(big32(at));
    } else if (type == 4) {
      if (at + 8 > body.size()) break;
      classId = big32(at);
      size = 8 + static_cast<size_t>(big32(at + 4));
    } else {
      break;
    }
    if (at + size > body.size()) break;
    out.push_back({tag, type, classId});
    at += size;
  }
  return out;
}
