#include "vx_string.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <ostream>

#include "vx_ascii.h"

void (*VxString::releaseHook)(const char* buf, int size) = nullptr;

namespace {

constexpr int kMinAlloc = 16;

// A hexadecimal digit's value; 0 for any other byte.
unsigned hexDigit(char c) {
  const int d = vxHexValue(c);
  return d < 0 ? 0 : static_cast<unsigned>(d);
}

unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

}  // namespace

void wipeBytes(void* p, int n) {
  if (!p || n <= 0) return;
  std::memset(p, 0, static_cast<size_t>(n));
  // The barrier makes the zeroed bytes observable, so the store above cannot be dropped as dead.
  __asm__ __volatile__("" : : "r"(p) : "memory");
}

VxString::VxString(const char* bytes, int n) : VxString() { assignBytes(bytes, n); }

VxString::VxString(const char* text) : VxString() { assignText(text); }

VxString::VxString(const VxString& other) : VxString() { copyFrom(other); }

VxString::VxString(VxString&& other) noexcept : VxString() { takeFrom(other); }

VxString::VxString(int value) : VxString() { assignInt(value); }

VxString::VxString(float value) : VxString() { assignFloat(value); }

VxString::~VxString() {
  if (alloc_ != 0) release();
}

VxString& VxString::operator=(VxString&& other) noexcept {
  if (this != &other) {
    if (alloc_ != 0) release();
    takeFrom(other);
  }
  return *this;
}

// This string holds no buffer. Takes the other's heap block, or a copy of its inline bytes (whose
// buffer the other then releases); the other is left null with its secure flag.
void VxString::takeFrom(VxString& other) {
  len_ = other.len_;
  alloc_ = other.alloc_;
  onHeap_ = other.onHeap_;
  secure_ = other.secure_;
  if (other.onHeap()) {
    heap_ = other.heap_;
  } else {
    std::memcpy(inline_, other.inline_, kInlineSize);
    if (other.alloc_ != 0) other.release();
  }
  other.alloc_ = 0;
  other.onHeap_ = 0;
  other.inline_[0] = '\0';
  other.len_ = 0;
}

// Releases the buffer held (alloc_ > 0); the caller then sets alloc_ (and heap_) for what replaces it.
void VxString::release() {
  if (secure_) wipe();
  if (releaseHook) releaseHook(buf(), room());
  if (onHeap()) delete[] heap_;
}

// The buffer for `need` bytes (a text and its NUL) when the one held has too little room, and in
// *allocated the allocated size that comes with it: the current one when it is `need` or more, else
// `grown` (at least 16 unless `exact`). That is the inline buffer while the bytes fit it and this string
// has no heap block, else a new heap block of that size. Null when the size is beyond kMaxSize or memory
// is short.
char* VxString::obtain(int64_t need, int64_t grown, int32_t* allocated, bool exact) {
  int64_t size = alloc_;
  if (size < need) size = grown < kMinAlloc && !exact ? kMinAlloc : grown;
  if (size > kMaxSize) return nullptr;
  char* b = need <= kInlineSize && !onHeap_ ? inline_ : new (std::nothrow) char[static_cast<size_t>(size)];
  if (b) *allocated = static_cast<int32_t>(size);
  return b;
}

// Switches to a new heap block from obtain, already filled; the old buffer goes.
void VxString::adopt(char* block, int32_t allocated) {
  if (alloc_ != 0) release();
  heap_ = block;
  alloc_ = static_cast<uint32_t>(allocated);
  onHeap_ = 1;
}

VxString& VxString::copyFrom(const VxString& other) {
  // A secret must not stay behind in a buffer that is about to lose its secure flag.
  if (secure_ && !other.secure_) wipe();
  secure_ = other.secure_;
  if (other.len_ > 0) {
    assignBytes(other.buf(), other.len_);
  } else {
    clear();
  }
  return *this;
}

// n >= 0; the bytes may lie inside this string's own buffer.
bool VxString::assignRaw(const char* bytes, int64_t n, bool exact) {
  if (n + 1 > room()) {
    int32_t allocated = 0;
    char* b = obtain(n + 1, exact ? n + 1 : 4 * n + 4, &allocated, exact);
    if (!b) return false;
    if (b == inline_) {  // a larger size within the inline buffer
      std::memmove(inline_, bytes, static_cast<size_t>(n));
      alloc_ = static_cast<uint32_t>(allocated);
    } else {
      std::memcpy(b, bytes, static_cast<size_t>(n));
      adopt(b, allocated);
    }
  } else {
    std::memmove(buf(), bytes, static_cast<size_t>(n));
  }
  len_ = static_cast<int32_t>(n);
  buf()[len_] = '\0';
  return true;
}

VxString& VxString::assignText(const char* text) {
  if (!text || text == buf()) return *this;
  assignRaw(text, static_cast<int64_t>(std::strlen(text)));
  return *this;
}

VxString& VxString::assignBytes(const char* bytes, int n) {
  if (!bytes || bytes == buf()) return *this;
  if (n <= 0) {
    clear();
  } else {
    assignRaw(bytes, n);
  }
  return *this;
}

VxString& VxString::assignExact(const char* bytes, int n) {
  if (!bytes || bytes == buf()) return *this;
  if (n <= 0) {
    clear();
  } else {
    assignRaw(bytes, n, true);
  }
  return *this;
}

VxString& VxString::assignInt(int value) {
  clear();
  return appendInt(value);
}

VxString& VxString::assignFloat(float value) {
  clear();
  return appendFloat(value);
}

// n > 0; the bytes may lie inside this string's own buffer: the old buffer is released only after the copy.
bool VxString::appendRaw(const char* bytes, int64_t n) {
  const int64_t newLen = len_ + n;
  if (newLen + 1 > room()) {
    int32_t allocated = 0;
    char* b = obtain(newLen + 1, 4 * newLen + 4, &allocated);
    if (!b) return false;
    if (b == inline_) {  // a larger size within the inline buffer
      std::memmove(inline_ + len_, bytes, static_cast<size_t>(n));
      alloc_ = static_cast<uint32_t>(allocated);
    } else {
      if (len_ > 0) std::memcpy(b, buf(), static_cast<size_t>(len_));
      std::memcpy(b + len_, bytes, static_cast<size_t>(n));
      adopt(b, allocated);
    }
  } else {
    std::memmove(buf() + len_, bytes, static_cast<size_t>(n));
  }
  len_ = static_cast<int32_t>(newLen);
  buf()[len_] = '\0';
  return true;
}

VxString& VxString::appendText(const char* text) {
  if (!text || !*text) return *this;
  appendRaw(text, static_cast<int64_t>(std::strlen(text)));
  return *this;
}

VxString& VxString::appendBytes(const char* bytes, int n) {
  if (bytes && n > 0) appendRaw(bytes, n);
  return *this;
}

void VxString::growAndAppendChar(char c) {
  int32_t allocated = 0;
  char* b = obtain(static_cast<int64_t>(len_) + 2, 4 * static_cast<int64_t>(len_) + 8, &allocated);
  if (!b) return;
  if (b == inline_) {
    alloc_ = static_cast<uint32_t>(allocated);
  } else {
    if (len_ > 0) std::memcpy(b, buf(), static_cast<size_t>(len_));
    adopt(b, allocated);
  }
  char* p = buf();
  p[len_++] = c;
  p[len_] = '\0';
}

VxString& VxString::appendInt(int value) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", value);
  return appendBytes(text, n);
}

VxString& VxString::appendFloat(float value) {
  char text[64];  // the widest float in "%f" takes 47 characters
  const int n = std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  if (n > 0 && n < static_cast<int>(sizeof text)) appendBytes(text, n);
  return *this;
}

VxString& VxString::appendZeroPadded(int value, int width) {
  char text[32];
  if (width < 0) width = 0;
  if (width > 31) width = 31;
  const int n = std::snprintf(text, sizeof text, "%0*d", width, value);
  return appendBytes(text, n);
}

VxString& VxString::appendPadded(int value, int width, char fill) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", value);
  for (int i = n; i < width; ++i) {
    const int before = len_;
    if (appendCharLength(fill) == before) return *this;  // out of memory: stop rather than spin
  }
  return appendBytes(text, n);
}

VxString& VxString::appendHexByte(unsigned char byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  const char text[2] = {kDigits[byte >> 4], kDigits[byte & 0x0F]};
  return appendBytes(text, 2);
}

char* VxString::duplicate() const {
  char* copy = new (std::nothrow) char[static_cast<size_t>(len_) + 1];
  if (!copy) return nullptr;
  if (len_ > 0) std::memcpy(copy, buf(), static_cast<size_t>(len_));
  copy[len_] = '\0';
  return copy;
}

// Inline, the whole of inline_ goes: a string that gave up its buffer (moved out of, or grown to the heap)
// and took it up again may hold older bytes beyond its size there.
void VxString::wipe() {
  if (alloc_ != 0) wipeBytes(buf(), onHeap() ? static_cast<int>(alloc_) : kInlineSize);
}

bool VxString::hasNewline() const {
  const char* p = buf();
  for (int i = 0; i < len_; ++i) {
    if (p[i] == '\n' || p[i] == '\r') return true;
  }
  return false;
}

bool VxString::hasWhitespace() const {
  const char* p = buf();
  for (int i = 0; i < len_; ++i)
    if (vxIsWhitespace(p[i])) return true;
  return false;
}

bool VxString::isInteger() const {
  if (len_ == 0) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(buf());
  if (!vxIsDigit(p[0]) && p[0] != '-') return false;
  for (int i = 1; i < len_; ++i) {
    if (!vxIsDigit(p[i])) return false;
  }
  return true;
}

bool VxString::isNumber() const {
  if (len_ == 0) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(buf());
  if (!vxIsDigit(p[0]) && p[0] != '-' && p[0] != '+' && p[0] != '.') return false;
  int points = p[0] == '.' ? 1 : 0;
  for (int i = 1; i < len_; ++i) {
    if (p[i] == '.') {
      if (++points > 1) return false;
    } else if (!vxIsDigit(p[i])) {
      return false;
    }
  }
  return true;
}

int VxString::toInt() const { return vxDecimalInt(buf(), len_); }

int vxDecimalInt(const char* bytes, int length) {
  // atoi's white space in the C locale, and nothing undefined on overflow.
  const auto isSpace = [](char c) { return vxIsWhitespace(c) || c == '\v' || c == '\f'; };
  int at = 0;
  while (at < length && isSpace(bytes[at])) ++at;
  const bool negative = at < length && bytes[at] == '-';
  if (at < length && (bytes[at] == '-' || bytes[at] == '+')) ++at;
  constexpr int64_t kBeyond = static_cast<int64_t>(INT_MAX) + 2;  // past both ends of the range
  int64_t value = 0;
  for (; at < length && vxIsDigit(bytes[at]); ++at) value = std::min(kBeyond, value * 10 + (bytes[at] - '0'));
  if (negative) value = -value;
  return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, value)));
}

double VxString::toFloat() const { return len_ == 0 ? 0.0 : std::strtod(buf(), nullptr); }

unsigned VxString::parseHex() const {
  uint32_t v = 0;
  const char* p = buf();
  for (int i = 0; i < len_; ++i) v = (v << 4) + hexDigit(p[i]);
  return v;
}

unsigned char VxString::parseHexByte() const {
  unsigned v = 0;
  const char* p = buf();
  for (int i = 0; i < len_ && i < 2; ++i) v = (v << 4) + hexDigit(p[i]);
  return static_cast<unsigned char>(v);
}

bool VxString::equals(const VxString& other) const {
  if (len_ != other.len_) return false;
  if (len_ == 0) return true;
  return std::strcmp(buf(), other.buf()) == 0;
}

bool VxString::equalsMode(const VxString& other, int mode) const {
  if (len_ != other.len_) return false;
  if (len_ == 0) return true;
  if (mode == 0) return std::strcmp(buf(), other.buf()) == 0;
  if (mode != 1) return false;
  // Case-insensitive over the other string's length, stopping at a NUL like the strcmp family.
  const auto* a = reinterpret_cast<const unsigned char*>(buf());
  const auto* b = reinterpret_cast<const unsigned char*>(other.buf());
  for (int i = 0; i < other.len_; ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    if (a[i] == '\0') break;
  }
  return true;
}

int VxString::compare(const VxString& other) const {
  if (len_ == 0) return other.len_ == 0 ? 0 : -1;
  if (other.len_ == 0) return 1;
  return std::strcmp(buf(), other.buf());
}

bool VxString::lessThan(const VxString& other) const {
  if (other.len_ == 0) return false;
  if (len_ == 0) return true;
  return std::strcmp(buf(), other.buf()) < 0;
}

// Whether the run of the pattern's length at pos (cut at the end of the text) equals the pattern.
// Equality goes through the strcmp rule: a NUL met at the same place in both ends the comparison.
bool VxString::matchesAt(int pos, const VxString& pattern) const {
  if (len_ - pos < pattern.len_) return false;
  return std::strncmp(buf() + pos, pattern.buf(), static_cast<size_t>(pattern.len_)) == 0;
}

bool VxString::contains(const VxString& other) const {
  if (other.len_ == 0) return true;
  const char first = other.buf()[0];
  const char* p = buf();
  for (int i = 0; len_ - i >= other.len_; ++i) {
    if (p[i] == first && matchesAt(i, other)) return true;
  }
  return false;
}

VxString VxString::withoutControlChars() const {
  VxString out;
  const char* p = buf();
  for (int i = 0; i < len_; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if ((c >= 32 && c <= 126) || c == '\t' || c == '\r' || c == '\n') out.appendChar(static_cast<char>(c));
  }
  return out;
}

VxString VxString::replaceAll(const VxString& pattern, const VxString& replacement) const {
  if (pattern.len_ == 0) return *this;
  VxString out;
  if (len_ == 0) return out;
  int copied = 0;  // bytes before this position are already in out
  int i = 0;
  while (i < len_) {
    if (matchesAt(i, pattern)) {
      out.appendBytes(buf() + copied, i - copied);
      out.append(replacement);
      i += pattern.len_;
      copied = i;
    } else {
      ++i;
    }
  }
  out.appendBytes(buf() + copied, len_ - copied);
  return out;
}

void VxString::print() const {
  std::printf("VxString:\n\tsize: %d\n\tlength: %d\n\tdata: '%s'\n", alloc_, len_, value());
}

std::ostream& operator<<(std::ostream& os, const VxString& s) { return os << s.value(); }
