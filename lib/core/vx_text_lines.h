// VxTextLines: the whole-line writers of the text form, over a buffer handed to them.
//
// VxPack's named writers, the member tables (vx_record.h) and the containers write a member line,
// or the lines that open and close an object block, in one go through these when the buffer holds
// the line with room to spare. When it does not, a writer writes nothing and answers false, and the
// caller writes the line piece by piece through VxPack, whose growth rule then decides where the
// buffer grows: either way the document and the buffer's capacity come out the same.
#pragma once

#include <cstdint>
#include <cstring>

#include "vx_byte_order.h"
#include "vx_pack_state.h"

// A member's name as its lines hold it: "<name>" and "</name>\n", each at the start of a run of
// kRun bytes, so a line copies them in one fixed-size move. `whole` is false for a name too long
// for that, which is copied byte run by byte run.
struct VxTextName {
  static constexpr int kRun = 32;
  const char* name = "";
  int length = 0;
  bool whole = false;
  char open[kRun] = {};
  char close[kRun] = {};

  constexpr VxTextName() = default;
  // A name fixed when compiling (a character array).
  template <int N>
  constexpr explicit VxTextName(const char (&text)[N]) : name(text), length(0) {
    layOut();
  }
  // A name known only when running; null reads as "".
  static VxTextName of(const char* text) {
    VxTextName out;
    if (text != nullptr) out.name = text;
    out.layOut();
    return out;
  }

 private:
  constexpr void layOut() {
    while (name[length] != '\0') ++length;
    whole = length + 4 <= kRun;
    if (!whole) return;
    open[0] = '<';
    close[0] = '<';
    close[1] = '/';
    for (int i = 0; i < length; ++i) {
      open[1 + i] = name[i];
      close[2 + i] = name[i];
    }
    open[1 + length] = '>';
    close[2 + length] = '>';
    close[3 + length] = '\n';
  }
};

struct VxTextLines {
  static constexpr int kTabRun = 16;
  static constexpr char kTabs[kTabRun + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  // Spare room a whole line asks for beyond its own bytes: its tabs and words are copied in runs
  // of up to kTabRun bytes.
  static constexpr int64_t kLineSlack = 2 * kTabRun;
  // The most bytes the decimal text of an int takes.
  static constexpr int kIntText = 11;
  static constexpr char kObjectOpen[] = "<object type = '";
  static constexpr int kObjectOpenLength = sizeof kObjectOpen - 1;
  static constexpr char kObjectClose[] = "</object>\n";
  static constexpr int kObjectCloseLength = sizeof kObjectClose - 1;
  // "00" to "99", two characters each.
  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";

  static int tabCount(int depth) { return depth > 0 ? depth : 0; }

  // The characters a value must not hold as they are ("&", "<", ">" and a carriage return).
  static bool needsEscaping(const char* text, int n) {
    constexpr uint64_t kEscapedMask =
        (uint64_t{1} << '&') | (uint64_t{1} << '<') | (uint64_t{1} << '>') | (uint64_t{1} << '\r');
    for (int i = 0; i < n; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c < 64 && ((kEscapedMask >> c) & 1) != 0) return true;
    }
    return false;
  }

  // Where a line of at most n bytes goes when the buffer holds it with room to spare for
  // whole-word copies; null when it must be written piece by piece.
  VX_BYTES_INLINE static char* room(VxPackBuffer& out, int64_t n) {
    if (out.len + n + kLineSlack > out.cap) return nullptr;
    return out.buf + out.len;
  }
  // Ends the lines room gave at `end`.
  VX_BYTES_INLINE static void end(VxPackBuffer& out, char* end) {
    *end = '\0';
    out.len = static_cast<int>(end - out.buf);
  }

  // A short run of a line, copied without a call; reads exactly n bytes.
  VX_BYTES_INLINE static char* putRun(char* to, const char* from, int n) {
    vxCopyShort(to, from, n);
    return to + n;
  }
  // `depth` tabs; writes up to kTabRun - 1 bytes beyond them.
  VX_BYTES_INLINE static char* putTabs(char* to, int depth) {
    for (; depth >= kTabRun; depth -= kTabRun, to += kTabRun) std::memcpy(to, kTabs, kTabRun);
    if (depth > 0) {
      std::memcpy(to, kTabs, kTabRun);
      to += depth;
    }
    return to;
  }
  // The decimal text of `value`, as "%d" writes it.
  VX_BYTES_INLINE static char* putInt(char* to, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    if (value < 0) {
      *to++ = '-';
      v = 0u - v;
    }
    char* const end = to + digitCount(v);
    char* p = end;
    while (v >= 100) {
      const uint32_t pair = v % 100;
      v /= 100;
      p -= 2;
      std::memcpy(p, kDigitPairs + 2 * pair, 2);
    }
    if (v >= 10)
      std::memcpy(p - 2, kDigitPairs + 2 * v, 2);
    else
      p[-1] = static_cast<char>('0' + v);
    return end;
  }
  static int digitCount(uint32_t v) {
    int n = 1;
    for (; v >= 10000; v /= 10000) n += 4;
    return v >= 1000 ? n + 3 : v >= 100 ? n + 2 : v >= 10 ? n + 1 : n;
  }
  // The decimal text of `value` into `to` (kIntText bytes at most); its length.
  static int formatInt(int32_t value, char* to) { return static_cast<int>(putInt(to, value) - to); }

  // "<name>".
  VX_BYTES_INLINE static char* putOpen(char* p, const char* name, int nameLength) {
    *p++ = '<';
    p = putRun(p, name, nameLength);
    *p++ = '>';
    return p;
  }
  // "</name>\n". The name is read from its own text again: a copy out of the line just written
  // would wait for those bytes to reach the cache.
  VX_BYTES_INLINE static char* putClose(char* p, const char* name, int nameLength) {
    *p++ = '<';
    *p++ = '/';
    p = putRun(p, name, nameLength);
    *p++ = '>';
    *p++ = '\n';
    return p;
  }

  // The member line tabs <name>value</name> at the buffer's depth, the value as it is.
  VX_BYTES_INLINE static bool memberLine(VxPackBuffer& out, const char* name, int nameLength, const char* value,
                                         int n) {
    const int depth = out.depth;
    char* p = room(out, tabCount(depth) + 2 * static_cast<int64_t>(nameLength) + n + 6);
    if (p == nullptr) return false;
    p = putTabs(p, depth);
    p = putOpen(p, name, nameLength);
    p = putRun(p, value, n);
    end(out, putClose(p, name, nameLength));
    return true;
  }
  // The same with an int's decimal text.
  VX_BYTES_INLINE static bool intLine(VxPackBuffer& out, const char* name, int nameLength, int32_t value) {
    const int depth = out.depth;
    char* p = room(out, tabCount(depth) + 2 * static_cast<int64_t>(nameLength) + kIntText + 6);
    if (p == nullptr) return false;
    p = putTabs(p, depth);
    p = putOpen(p, name, nameLength);
    p = putInt(p, value);
    end(out, putClose(p, name, nameLength));
    return true;
  }

  // The same lines for a member whose name is laid out as its lines hold it.
  VX_BYTES_INLINE static char* putOpen(char* p, const VxTextName& name) {
    if (!name.whole) return putOpen(p, name.name, name.length);
    std::memcpy(p, name.open, VxTextName::kRun);
    return p + name.length + 2;
  }
  VX_BYTES_INLINE static char* putClose(char* p, const VxTextName& name) {
    if (!name.whole) return putClose(p, name.name, name.length);
    std::memcpy(p, name.close, VxTextName::kRun);
    return p + name.length + 4;
  }
  VX_BYTES_INLINE static bool memberLine(VxPackBuffer& out, const VxTextName& name, const char* value, int n) {
    const int depth = out.depth;
    char* p = room(out, tabCount(depth) + 2 * static_cast<int64_t>(name.length) + n + 6);
    if (p == nullptr) return false;
    p = putTabs(p, depth);
    p = putOpen(p, name);
    p = putRun(p, value, n);
    end(out, putClose(p, name));
    return true;
  }
  VX_BYTES_INLINE static bool intLine(VxPackBuffer& out, const VxTextName& name, int32_t value) {
    const int depth = out.depth;
    char* p = room(out, tabCount(depth) + 2 * static_cast<int64_t>(name.length) + kIntText + 6);
    if (p == nullptr) return false;
    p = putTabs(p, depth);
    p = putOpen(p, name);
    p = putInt(p, value);
    end(out, putClose(p, name));
    return true;
  }
  VX_BYTES_INLINE static bool objectHead(VxPackBuffer& out, const VxTextName& name, const char* type, int typeLength) {
    const int depth = out.depth;
    char* p = room(out, tabCount(depth) + name.length + 3 + tabCount(depth + 1) + kObjectOpenLength + typeLength + 3);
    if (p == nullptr) return false;
    p = putTabs(p, depth);
    p = putOpen(p, name);
    *p++ = '\n';
    p = putTabs(p, depth + 1);
    p = putRun(p, kObjectOpen, kObjectOpenLength);
    p = putRun(p, type, typeLength);
    *p++ = '\'';
    *p++ = '>';
    *p++ = '\n';
    end(out, p);
    return true;
  }
  VX_BYTES_INLINE static bool objectTail(VxPackBuffer& out, const VxTextName& name) {
    const int depth = out.depth;
    char* p = room(out, tabCount(depth + 1) + kObjectCloseLength + tabCount(depth) + name.length + 4);
    if (p == nullptr) return false;
    p = putTabs(p, depth + 1);
    p = putRun(p, kObjectClose, kObjectCloseLength);
    p = putTabs(p, depth);
    end(out, putClose(p, name));
    return true;
  }

  // The two lines that open a member's object block at the buffer's depth:
  //   tabs <name>
  //   tabs\t<object type = 'type'>
  VX_BYTES_INLINE static bool objectHead(VxPackBuffer& out, const char* name, int nameLength, const char* type,
                                         int typeLength) {
    const int depth = out.depth;
    char* p = room(out, tabCount(depth) + nameLength + 3 + tabCount(depth + 1) + kObjectOpenLength + typeLength + 3);
    if (p == nullptr) return false;
    p = putTabs(p, depth);
    p = putOpen(p, name, nameLength);
    *p++ = '\n';
    p = putTabs(p, depth + 1);
    p = putRun(p, kObjectOpen, kObjectOpenLength);
    p = putRun(p, type, typeLength);
    *p++ = '\'';
    *p++ = '>';
    *p++ = '\n';
    end(out, p);
    return true;
  }
  // The two that close it:
  //   tabs\t</object>
  //   tabs </name>
  VX_BYTES_INLINE static bool objectTail(VxPackBuffer& out, const char* name, int nameLength) {
    const int depth = out.depth;
    char* p = room(out, tabCount(depth + 1) + kObjectCloseLength + tabCount(depth) + nameLength + 4);
    if (p == nullptr) return false;
    p = putTabs(p, depth + 1);
    p = putRun(p, kObjectClose, kObjectCloseLength);
    p = putTabs(p, depth);
    *p++ = '<';
    *p++ = '/';
    p = putRun(p, name, nameLength);
    *p++ = '>';
    *p++ = '\n';
    end(out, p);
    return true;
  }
};
