// VxString: the library's counted byte string.
//
// A string holds any bytes (NUL included when stored as a byte run) plus a terminating NUL. It has no buffer
// until the first assignment or append that needs one; from then on the buffer only grows (to four times
// the needed length, at least 16 bytes; to the exact length for assignExact) and `clear` keeps it for
// reuse. `allocatedSize` is that size. Where the bytes live is another matter, decided by their length:
// inside the object while the text and its NUL fit its kInlineSize bytes and the string never needed more,
// else in a heap block of the allocated size. So no text of up to 23 bytes needs a heap block. Moving a
// string takes over its heap block, or copies its inline bytes. A secure string zeroes its whole buffer,
// inline or heap, before every release: on growth out of it, on destruction, when moved over and when its
// inline bytes are moved out.
//
// Nothing here throws: a null pointer given to a text or byte operation is a no-op, a position out of range
// reads as 0 and is not written, and a failed allocation (or a size beyond kMaxSize) leaves the string as
// it was.
#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>

class VxString {
 public:
  static constexpr int kClassId = 72;
  // The largest buffer held inside the object.
  static constexpr int kInlineSize = 24;
  // The largest allocated size.
  static constexpr int kMaxSize = (1 << 30) - 1;

  VxString() : alloc_(0), onHeap_(0), secure_(0) {}
  VxString(const char* bytes, int n);
  VxString(const char* text);  // implicit: a text stands in for a string anywhere
  VxString(const VxString& other);
  VxString(VxString&& other) noexcept;
  explicit VxString(int value);
  explicit VxString(float value);
  ~VxString();

  VxString& operator=(const VxString& other) { return assign(other); }
  VxString& operator=(VxString&& other) noexcept;
  VxString& operator=(const char* text) { return assignText(text); }

  int classId() const { return kClassId; }

  // Takes the other string's secure flag, then its text.
  VxString& copyFrom(const VxString& other);

  // Assignment.
  VxString& assign(const VxString& other) { return copyFrom(other); }
  VxString& assignIfAny(const VxString* other) { return other ? copyFrom(*other) : *this; }
  VxString& assignText(const char* text);
  VxString& assignBytes(const char* bytes, int n);
  // As assignBytes, but null bytes clear the string as well: for a setter whose caller may give
  // no text at all.
  VxString& assignBytesOrClear(const char* bytes, int n) {
    if (bytes == nullptr || n <= 0) {
      clear();
      return *this;
    }
    return assignBytes(bytes, n);
  }
  // As assignBytes, but a buffer too small is replaced by one of exactly n + 1 bytes: for texts read
  // whole (from a message or a document) that are seldom appended to.
  VxString& assignExact(const char* bytes, int n);
  VxString& assignInt(int value);
  VxString& assignFloat(float value);

  // Appending. A source inside this string's own buffer is fine, also when the buffer grows.
  VxString& appendText(const char* text);
  VxString& appendBytes(const char* bytes, int n);
  VxString& append(const VxString& other) { return appendBytes(other.value(), other.len_); }
  VxString& appendIfAny(const VxString* other) { return other ? append(*other) : *this; }
  VxString& appendChar(char c) {
    if (room() - len_ >= 2) {
      char* p = buf();
      p[len_++] = c;
      p[len_] = '\0';
    } else {
      growAndAppendChar(c);
    }
    return *this;
  }
  int appendCharLength(char c) { return appendChar(c).len_; }
  VxString& appendInt(int value);
  VxString& appendFloat(float value);
  // "%0<width>d"; the width is cut to 31 and a negative one pads nothing.
  VxString& appendZeroPadded(int value, int width);
  // The "%d" text, preceded by (width - its length) fill characters when shorter than the width.
  VxString& appendPadded(int value, int width, char fill);
  VxString& appendHexByte(unsigned char byte);

  // Access.
  const char* value() const { return buf(); }
  // The buffer when it lies inside the object, kInlineSize bytes that may all be read (the text,
  // its NUL, then bytes of no meaning); else null.
  const char* inlineBuffer() const { return onHeap() ? nullptr : inline_; }
  int length() const { return len_; }
  bool isNull() const { return alloc_ == 0; }
  int allocatedSize() const { return alloc_; }
  char charAt(int pos) const { return pos >= 0 && pos < len_ ? buf()[pos] : '\0'; }
  void setCharAt(int pos, char c) {
    if (pos >= 0 && pos < len_) buf()[pos] = c;
  }
  // A new[]'d NUL-terminated copy of length + 1 bytes; the caller delete[]s it. Null when out of memory.
  char* duplicate() const;
  // Length 0; the buffer stays, its old bytes too.
  void clear() {
    len_ = 0;
    buf()[0] = '\0';
  }
  // Zeroes the whole buffer; the length stays.
  void wipe();

  bool isSecure() const { return secure_ != 0; }
  VxString& setSecure(bool secure) {
    secure_ = secure ? 1 : 0;
    return *this;
  }

  // Tests on the text.
  bool contains(const VxString& other) const;
  bool containsChar(char c) const { return len_ > 0 && std::memchr(buf(), c, len_) != nullptr; }
  bool hasNewline() const;
  bool hasWhitespace() const;
  bool isInteger() const;
  bool isNumber() const;

  // Conversions.
  int toInt() const;                   // as atoi; out-of-range values saturate
  double toFloat() const;              // as atof
  unsigned parseHex() const;           // whole text; other bytes add 0; wraps at 32 bits
  unsigned char parseHexByte() const;  // first two bytes at most

  // Comparisons: lengths first, then the bytes up to the first NUL.
  bool equals(const VxString& other) const;
  bool notEquals(const VxString& other) const { return !equals(other); }
  // Mode 0: as equals; mode 1: ASCII case-insensitive; any other mode: false.
  bool equalsMode(const VxString& other, int mode) const;
  int compare(const VxString& other) const;
  // Byte equality: the same length and the same bytes, NUL bytes and what follows them included.
  bool sameBytes(const char* bytes, int n) const { return len_ == n && (n == 0 || std::memcmp(buf(), bytes, n) == 0); }
  bool sameBytes(const VxString& other) const { return sameBytes(other.buf(), other.len_); }
  bool sameBytes(const char* text) const { return sameBytes(text, static_cast<int>(std::strlen(text))); }
  bool lessThan(const VxString& other) const;
  bool greaterThan(const VxString& other) const { return !lessThan(other) && !equals(other); }
  bool greaterOrEqual(const VxString& other) const { return !lessThan(other); }
  bool lessOrEqual(const VxString& other) const { return lessThan(other) || equals(other); }

  // Transforms; this string is left as it is.
  // Keeps the bytes 32..126, tab, carriage return and line feed.
  VxString withoutControlChars() const;
  // Non-overlapping occurrences, scanned from the left. An empty pattern gives a copy.
  VxString replaceAll(const VxString& pattern, const VxString& replacement) const;

  // Debug dump of size, length and text to standard output.
  void print() const;

  // Test seam: when set, called with every buffer (and its allocatedSize) just before it is released: a heap
  // block before it is freed, the inline buffer when the string leaves it, is destroyed, is moved over or
  // has its bytes moved out. Growth within the inline buffer releases nothing.
  static void (*releaseHook)(const char* buf, int size);

 private:
  bool assignRaw(const char* bytes, int64_t n, bool exact = false);
  bool appendRaw(const char* bytes, int64_t n);
  void growAndAppendChar(char c);
  bool matchesAt(int pos, const VxString& pattern) const;
  char* obtain(int64_t need, int64_t grown, int32_t* allocated, bool exact = false);
  void adopt(char* block, int32_t allocated);
  void release();
  void takeFrom(VxString& other);
  // The buffer is inline_ (a null string's included) until the bytes first outgrow it, then the block heap_.
  bool onHeap() const { return onHeap_ != 0; }
  // The bytes the buffer holds as it is: the allocated size, and no more than kInlineSize inline.
  int room() const { return onHeap_ || alloc_ < kInlineSize ? static_cast<int>(alloc_) : kInlineSize; }
  char* buf() { return onHeap() ? heap_ : inline_; }
  const char* buf() const { return onHeap() ? heap_ : inline_; }

  // The bytes share their place with the heap pointer. A null string reads as inline_, whose first byte
  // is then 0.
  union {
    char* heap_;
    char inline_[kInlineSize] = {};
  };
  int32_t len_ = 0;
  uint32_t alloc_ : 30;  // the allocated size; 0 while null
  uint32_t onHeap_ : 1;
  uint32_t secure_ : 1;
};

static_assert(sizeof(VxString) == 32, "a string is its inline buffer, its length and its size and flag");

inline bool operator==(const VxString& a, const VxString& b) { return a.equals(b); }
inline bool operator!=(const VxString& a, const VxString& b) { return !a.equals(b); }

std::ostream& operator<<(std::ostream& os, const VxString& s);

// Zeroes n bytes in a way the compiler may not drop as a dead store; for secrets about to be released.
void wipeBytes(void* p, int n);

// The int of the `length` bytes at `bytes` read as atoi reads a text (white space, then a sign,
// then decimal digits up to the first other byte; 0 without digits), out-of-range values
// saturating: VxString::toInt, for bytes that are not a string of their own.
int vxDecimalInt(const char* bytes, int length);
