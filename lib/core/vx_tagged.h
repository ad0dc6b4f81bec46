// VxTagged: the element writers and readers of the tagged form, over a buffer and a read cursor
// handed to them. The member tables (vx_record.h) and the containers write and read a whole record
// tree through these with one buffer and one cursor per run, so no record's own pack state is
// touched on the way; VxPack's member writers and readers do the same element by element.
//
// Writers append one element and skip it, leaving the buffer as it was, when the buffer cannot
// grow (its failed flag says so). Readers act only when the cursor's current element has the
// given tag and their own type and was not consumed yet; a short or damaged element ends the run
// (the cursor's left becomes 0), and whatever was read before stays.
#pragma once

#include <cstdint>
#include <cstring>

#include "vx_pack.h"

// The element writers and readers are small and called per member: inlined into the table loops.
#if defined(__GNUC__)
#define VX_TAGGED_INLINE [[gnu::always_inline]] inline
#else
#define VX_TAGGED_INLINE inline
#endif

struct VxTagged {
  // Writers.
  VX_TAGGED_INLINE static void writeInt(VxPackBuffer& out, int tag, int32_t value) {
    writeWord(out, tag, VX_TYPE_INT, value);
  }
  VX_TAGGED_INLINE static void writeUInt(VxPackBuffer& out, int tag, uint32_t value) {
    writeWord(out, tag, VX_TYPE_UINT, value);
  }
  VX_TAGGED_INLINE static void writeWord(VxPackBuffer& out, int tag, int type, uint32_t value) {
    if (!out.room(8)) return;
    char* p = out.buf + out.len;
    vxPutHeader(p, tag, type);
    vxPutBig32(p + 4, value);
    out.len += 8;
  }
  VX_TAGGED_INLINE static void writeByte(VxPackBuffer& out, int tag, int type, char value) {
    if (!out.room(5)) return;
    char* p = out.buf + out.len;
    vxPutHeader(p, tag, type);
    p[4] = value;
    out.len += 5;
  }
  VX_TAGGED_INLINE static void writeBool(VxPackBuffer& out, int tag, bool value) {
    writeByte(out, tag, VX_TYPE_BOOL, value ? 1 : 0);
  }
  VX_TAGGED_INLINE static void writeChar(VxPackBuffer& out, int tag, char value) {
    writeByte(out, tag, VX_TYPE_CHAR, value);
  }
  VX_TAGGED_INLINE static void writeBytes(VxPackBuffer& out, int tag, const char* bytes, int n) {
    if (!out.room(8 + n)) return;
    char* p = out.buf + out.len;
    vxPutHeader(p, tag, VX_TYPE_STRING);
    vxPutBig32(p + 4, static_cast<uint32_t>(n));
    vxCopyShort(p + 8, bytes, n);
    out.len += 8 + n;
  }
  VX_TAGGED_INLINE static void writeString(VxPackBuffer& out, int tag, const VxString& value) {
    writeBytes(out, tag, value.value(), value.length());
  }
  // The head of a nested object (tag, type, class id and a length to be filled in): the offset
  // of its body, or -1 when the buffer could not grow.
  VX_TAGGED_INLINE static int openObject(VxPackBuffer& out, int tag, int classId) {
    if (!out.room(12)) return -1;
    char* p = out.buf + out.len;
    vxPutHeader(p, tag, VX_TYPE_OBJECT);
    vxPutBig32(p + 4, static_cast<uint32_t>(classId));
    out.len += 12;
    return out.len;
  }
  // Fills in the length of the object whose body starts at `start`.
  VX_TAGGED_INLINE static void closeObject(VxPackBuffer& out, int start) {
    if (!out.failed) vxPutBig32(out.buf + start - 4, static_cast<uint32_t>(out.len - start));
  }

  // Readers.
  // Reads the header of the next element; false, with the run ended, when fewer than 4 bytes are left.
  VX_TAGGED_INLINE static bool next(VxReadCursor& c) {
    if (c.left < 4) {
      c.left = 0;
      c.found = true;
      return false;
    }
    c.tag = vxGetBig16(c.rd);
    c.type = vxGetBig16(c.rd + 2);
    c.rd += 4;
    c.left -= 4;
    c.found = false;
    return true;
  }
  VX_TAGGED_INLINE static bool wants(const VxReadCursor& c, int tag, int type) {
    return !c.found && tag == c.tag && c.type == type;
  }
  VX_TAGGED_INLINE static void readInt(VxReadCursor& c, int tag, int32_t& value) {
    if (!wants(c, tag, VX_TYPE_INT)) return;
    if (c.left < 4) {
      c.left = 0;
      return;
    }
    value = static_cast<int32_t>(vxGetBig32(c.rd));
    c.rd += 4;
    c.left -= 4;
    c.found = true;
  }
  VX_TAGGED_INLINE static void readByte(VxReadCursor& c, int tag, int type, char& value) {
    if (!wants(c, tag, type)) return;
    if (c.left < 1) {
      c.left = 0;
      return;
    }
    value = static_cast<char>(*c.rd);
    ++c.rd;
    --c.left;
    c.found = true;
  }
  VX_TAGGED_INLINE static void readChar(VxReadCursor& c, int tag, char& value) {
    readByte(c, tag, VX_TYPE_CHAR, value);
  }
  VX_TAGGED_INLINE static void readBool(VxReadCursor& c, int tag, bool& value) {
    char byte = 0;
    const bool before = c.found;
    readByte(c, tag, VX_TYPE_BOOL, byte);
    if (c.found && !before) value = byte != 0;
  }
  VX_TAGGED_INLINE static void readString(VxReadCursor& c, int tag, VxString& value) {
    if (!wants(c, tag, VX_TYPE_STRING)) return;
    if (c.left < 4) {
      c.left = 0;
      return;
    }
    const int32_t n = static_cast<int32_t>(vxGetBig32(c.rd));
    if (n < 0 || n > c.left - 4) {
      c.left = 0;
      return;
    }
    if (n > 0) value.assignExact(reinterpret_cast<const char*>(c.rd + 4), n);
    c.rd += 4 + n;
    c.left -= 4 + n;
    c.found = true;
  }
  // When the current element is an unread nested object of `tag` and class `classId` that fits
  // the run: the cursor over its body, with the outer cursor moved past it and marked found.
  // Else false; a damaged one has ended the run.
  VX_TAGGED_INLINE static bool enterObject(VxReadCursor& c, int tag, int classId, VxReadCursor& body) {
    if (!wants(c, tag, VX_TYPE_OBJECT)) return false;
    if (c.left < 8) {
      c.left = 0;
      return false;
    }
    const int32_t id = static_cast<int32_t>(vxGetBig32(c.rd));
    const int32_t n = static_cast<int32_t>(vxGetBig32(c.rd + 4));
    if (id != classId || n < 0 || n > c.left - 8) {
      c.left = 0;
      return false;
    }
    body.rd = c.rd + 8;
    body.left = n;
    body.budget = c.budget;
    body.reading = c.reading;
    c.rd += 8 + n;
    c.left -= 8 + n;
    c.found = true;
    return true;
  }
  // Counts `bytes` of a record about to be built against the budget of the read (see
  // VxPack::chargeRead); false, with the run ended, once it is spent.
  VX_TAGGED_INLINE static bool charge(VxReadCursor& c, int64_t bytes) {
    VxReadBudget* budget = c.budget;
    if (budget == nullptr) return true;
    if (!budget->spent && bytes <= budget->left) {
      budget->left -= bytes;
      return true;
    }
    budget->spent = true;
    c.left = 0;
    return false;
  }
  VX_TAGGED_INLINE static bool stopped(const VxReadCursor& c) { return c.budget != nullptr && c.budget->spent; }
  // Steps over the current element when nothing consumed it; an element that cannot be stepped
  // over (an unsigned int, an unknown type, or one longer than the run) ends the run.
  static void skipUnread(VxReadCursor& c) {
    if (c.found) return;
    int need;
    switch (c.type) {
      case VX_TYPE_INT: need = 4; break;
      case VX_TYPE_CHAR:
      case VX_TYPE_BOOL: need = 1; break;
      case VX_TYPE_STRING: {
        if (c.left < 4) return end(c);
        const int32_t n = static_cast<int32_t>(vxGetBig32(c.rd));
        if (n < 0 || n > c.left - 4) return end(c);
        need = 4 + n;
        break;
      }
      case VX_TYPE_OBJECT: {
        if (c.left < 8) return end(c);
        const int32_t n = static_cast<int32_t>(vxGetBig32(c.rd + 4));
        if (n < 0 || n > c.left - 8) return end(c);
        need = 8 + n;
        break;
      }
      default: return end(c);
    }
    if (c.left < need) return end(c);
    c.rd += need;
    c.left -= need;
    c.found = true;
  }
  static void end(VxReadCursor& c) { c.left = 0; }
};
