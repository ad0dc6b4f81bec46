/*
 * Does the arithmetic on arrays of 32-bit limbs and builds signed numbers, text conversion and
 * number theory on top of it. The magnitude class carries through 64-bit intermediates and trims
 * zero top limbs after its changes, which is what lets comparison and bit length trust the used
 * count. The signed class picks magnitude addition or subtraction from the two flags and passes
 * products and quotients down with fresh destinations. gcd and modInverse use only the signed
 * operators. A failed allocation is not returned by the arithmetic but recorded in the number's
 * flag, so callers have to ask outOfMemory().
 */
#include "vx_big_int.h"

#include <cstdio>
#include <new>
#include <utility>

#include "vx_ascii.h"

namespace {

constexpr uint32_t kWordBits = 32;
constexpr uint32_t kHexDigitBits = 4;
// 2^2048 - 1, the largest number a text may give, has 617 decimal digits.
constexpr uint32_t kMaxDecimalDigits = 617;
static_assert(VxBigInt::kMaxTextBits == 2048, "kMaxDecimalDigits belongs to 2,048 bits");

}  // namespace

// ---- VxBigIntWords ----

VxBigIntWords::~VxBigIntWords() {
  // The whole capacity is wiped, not just the used limbs, because trimmed limbs may still hold old
  // digits. reserve caps the capacity at 2^28 limbs, so the byte count, at most 2^30, fits the
  // int.
  if (data_ != nullptr) wipeBytes(data_, static_cast<int>(capacity_ * sizeof(uint32_t)));
  delete[] data_;
}

void VxBigIntWords::trim() {
  while (used_ > 0 && data_[used_ - 1] == 0) --used_;
}

bool VxBigIntWords::reserve(uint32_t n) {
  if (n <= capacity_) return true;
  if (n > (1u << 28)) {  // more limbs than an int can count bytes of
    outOfMemory_ = true;
    return false;
  }
  uint32_t* grown = new (std::nothrow) uint32_t[n];
  if (grown == nullptr) {
    outOfMemory_ = true;
    return false;
  }
  // Only the used limbs are copied and the rest of the new array is uninitialised. Whoever raises
  // the used count must first write or zero the limbs it takes in.
  for (uint32_t i = 0; i < used_; ++i) grown[i] = data_[i];
  if (data_ != nullptr) wipeBytes(data_, static_cast<int>(capacity_ * sizeof(uint32_t)));
  delete[] data_;
  data_ = grown;
  capacity_ = n;
  return true;
}

void VxBigIntWords::setWord(uint32_t i, uint32_t v) {
  if (i >= capacity_) {
    if (v == 0 || !reserve(i + 1)) return;
  }
  // Limbs above the used count hold leftovers. With one limb in use, storing limb 3 first zeroes
  // limbs 1 and 2.
  for (uint32_t j = used_; j < i; ++j) data_[j] = 0;
  if (i >= used_) used_ = i + 1;
  data_[i] = v;
  trim();
}

void VxBigIntWords::clear() {
  // The array stays allocated for later stores, and the out-of-memory flag is not reset.
  if (data_ != nullptr) wipeBytes(data_, static_cast<int>(capacity_ * sizeof(uint32_t)));
  used_ = 0;
}

void VxBigIntWords::swap(VxBigIntWords& other) {
  std::swap(used_, other.used_);
  std::swap(data_, other.data_);
  std::swap(capacity_, other.capacity_);
  std::swap(outOfMemory_, other.outOfMemory_);
}

void VxBigIntWords::setValue(uint32_t v) {
  clear();
  setWord(0, v);
}

void VxBigIntWords::copyFrom(const VxBigIntWords& w) {
  // Without this test, clear would wipe the source as well.
  if (&w == this) return;
  clear();
  // The number is already zero here, so a failed reserve leaves zero with the flag set.
  if (w.used_ > 0 && !reserve(w.used_)) return;
  for (uint32_t i = w.used_; i-- > 0;) data_[i] = w.data_[i];
  used_ = w.used_;
}

uint32_t VxBigIntWords::bitLength() const {
  if (used_ == 0) return 0;
  uint32_t top = data_[used_ - 1];
  // Counts on a non-zero top limb: the limbs {0, 5} give 32 + 3 = 35 bits.
  uint32_t bits = kWordBits * (used_ - 1);
  while (top != 0) {
    ++bits;
    top >>= 1;
  }
  return bits;
}

int VxBigIntWords::compare(const VxBigIntWords& w) const {
  // More limbs means a larger number only because the top limb is never zero.
  if (used_ != w.used_) return used_ > w.used_ ? 1 : -1;
  for (uint32_t i = used_; i-- > 0;) {
    if (data_[i] != w.data_[i]) return data_[i] > w.data_[i] ? 1 : -1;
  }
  return 0;
}

void VxBigIntWords::shiftLeftOne() {
  const uint32_t n = used_;
  uint32_t carry = 0;
  // The extra step at n stores the last carry. Shifting the single limb 0x80000000 stores 0, which
  // trims the number to nothing, and then 1 at limb 1, where setWord zeroes limb 0 again.
  for (uint32_t i = 0; i <= n; ++i) {
    const uint32_t old = word(i);
    setWord(i, old << 1 | carry);
    carry = old >> 31;
  }
}

void VxBigIntWords::shiftRightOne() {
  uint32_t carry = 0;
  for (uint32_t i = used_; i-- > 0;) {
    const uint32_t old = data_[i];
    data_[i] = old >> 1 | carry;
    carry = old << 31;
  }
  trim();
}

void VxBigIntWords::shiftRight(uint32_t bits) {
  const uint32_t q = bits / kWordBits;
  const uint32_t s = bits % kWordBits;
  const uint32_t n = used_;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t v = word(i + q);
    // Working upwards in place is sound because each step reads limbs at or above the one it
    // writes. The test on s avoids a shift by 32 bits, which is undefined for a 32-bit limb.
    if (s != 0) v = v >> s | word(i + q + 1) << (kWordBits - s);
    data_[i] = v;
  }
  trim();
}

void VxBigIntWords::add(const VxBigIntWords& w) {
  const uint32_t n = used_ > w.used_ ? used_ : w.used_;
  // Room for the longer operand is made first, so the array does not move during the loop; only a
  // final carry can need one more limb.
  if (!reserve(n)) return;
  uint64_t carry = 0;
  for (uint32_t i = 0; i < n; ++i) {
    carry += static_cast<uint64_t>(word(i)) + w.word(i);
    // Writing limb i in place keeps limbs above the used count readable as w's when w is this.
    if (i >= used_) {
      for (uint32_t j = used_; j < i; ++j) data_[j] = 0;
      used_ = i + 1;
    }
    data_[i] = static_cast<uint32_t>(carry);
    carry >>= kWordBits;
  }
  if (carry != 0) setWord(n, static_cast<uint32_t>(carry));
  trim();
}

void VxBigIntWords::subtract(const VxBigIntWords& w) {
  const uint32_t n = used_;
  int64_t borrow = 0;
  for (uint32_t i = 0; i < n; ++i) {
    // A negative v wraps to the right limb in the cast and borrows one from the next. For {0, 1}
    // minus {1}, limb 0 becomes 0xFFFFFFFF and limb 1 becomes 0, which trim removes.
    int64_t v = static_cast<int64_t>(data_[i]) - w.word(i) - borrow;
    borrow = v < 0 ? 1 : 0;
    data_[i] = static_cast<uint32_t>(v);
  }
  trim();
}

void VxBigIntWords::multiplyTruncated(const VxBigIntWords& a, const VxBigIntWords& b, uint32_t bits) {
  const uint32_t limit = bits / kWordBits + (bits % kWordBits != 0 ? 1 : 0);
  // Clearing the destination before the operands are read is why it must be neither of them.
  clear();
  if (limit == 0 || a.isZero() || b.isZero()) return;
  if (!reserve(limit)) return;
  // The rows below add into these limbs, and reserve does not zero them.
  for (uint32_t i = 0; i < limit; ++i) data_[i] = 0;
  for (uint32_t j = 0; j < limit && j < a.used_; ++j) {
    const uint64_t y = a.data_[j];
    uint64_t carry = 0;
    uint32_t k = j;
    for (; k < limit && k - j < b.used_; ++k) {
      // This cannot overflow: with all parts at their largest, (2^32 - 1)^2 + 2 * (2^32 - 1) is
      // exactly 2^64 - 1.
      const uint64_t v = static_cast<uint64_t>(data_[k]) + y * b.data_[k - j] + carry;
      data_[k] = static_cast<uint32_t>(v);
      carry = v >> kWordBits;
    }
    // The row's carry runs on above b's top limb; what would pass the limit is dropped, which is
    // the truncation.
    for (; carry != 0 && k < limit; ++k) {
      const uint64_t v = static_cast<uint64_t>(data_[k]) + carry;
      data_[k] = static_cast<uint32_t>(v);
      carry = v >> kWordBits;
    }
  }
  // Cuts the part of the top limb beyond the wanted bits: for 40 bits there are two limbs and the
  // upper one keeps its low 8 bits.
  if (bits % kWordBits != 0) data_[limit - 1] &= (1u << (bits % kWordBits)) - 1;
  used_ = limit;
  trim();
}

void VxBigIntWords::multiply(const VxBigIntWords& a, const VxBigIntWords& b) {
  // A product has at most as many bits as its factors together, so nothing is cut off.
  multiplyTruncated(a, b, a.bitLength() + b.bitLength());
}

void VxBigIntWords::divide(const VxBigIntWords& a, const VxBigIntWords& b, VxBigIntWords& r) {
  clear();
  r.copyFrom(a);
  if (b.isZero()) return;
  if (b.used_ == 1) {  // one limb: word by word from the top
    const uint64_t divisor = b.data_[0];
    uint64_t rest = 0;
    if (!reserve(a.used_)) return;
    for (uint32_t i = a.used_; i-- > 0;) {
      // The rest is below the divisor, so the shifted value fits 64 bits and its quotient fits one
      // limb. For 2^32 / 10 the limbs give 0 and then 429496729, with rest 6.
      rest = rest << kWordBits | a.data_[i];
      data_[i] = static_cast<uint32_t>(rest / divisor);
      rest %= divisor;
    }
    used_ = a.used_;
    trim();
    r.setValue(static_cast<uint32_t>(rest));
    return;
  }
  VxBigIntWords d;
  VxBigIntWords q;
  d.copyFrom(b);
  q.setValue(1);
  // Line the divisor up with the dividend's top bit in one shift, then walk it down.
  const uint32_t ra = r.bitLength();
  const uint32_t rb = b.bitLength();
  uint32_t shift = ra > rb ? ra - rb : 0;
  // From here on d = b * q holds, since both are shifted together. For 5 * 2^32 divided by 2^32
  // the shift is 2: the first round subtracts four times b and adds 4, the next walks down to q =
  // 1 and adds 1, giving 5 with remainder 0.
  for (uint32_t i = 0; i < shift; ++i) {
    d.shiftLeftOne();
    q.shiftLeftOne();
  }
  while (r.compare(b) >= 0) {
    while (r.compare(d) < 0) {
      d.shiftRightOne();
      q.shiftRightOne();
    }
    r.subtract(d);
    add(q);
    // A lost limb breaks d = b * q; a d that became zero would never reduce r, and the loop would
    // not end. The temporaries' failures are passed on through this number's flag.
    if (d.outOfMemory() || q.outOfMemory() || r.outOfMemory() || outOfMemory_) {
      outOfMemory_ = true;
      return;
    }
  }
}

// ---- VxBigInt ----

VxBigInt::VxBigInt(int v) { words_.setValue(static_cast<uint32_t>(v)); }

VxBigInt& VxBigInt::operator=(const VxBigInt& other) {
  if (&other != this) {
    words_.copyFrom(other.words_);
    negative_ = other.negative_;
  }
  return *this;
}

int VxBigInt::compare(const VxBigInt& b) const {
  // isNegative is used instead of the raw flag so that a zero carrying the flag equals a plain
  // zero.
  const bool na = isNegative();
  const bool nb = b.isNegative();
  if (na != nb) return na ? -1 : 1;
  const int c = words_.compare(b.words_);
  // Among negative numbers the larger magnitude is the smaller number: -5 against -3 gives -1.
  return na ? -c : c;
}

VxBigInt& VxBigInt::operator+=(const VxBigInt& b) {
  if (negative_ == b.negative_) {
    words_.add(b.words_);
  } else if (words_.compare(b.words_) < 0) {
    // Magnitude subtraction needs the larger number on the left, so it starts from a copy of b,
    // whose sign is also the result's: 3 + (-5) gives -2.
    VxBigInt sum(b);
    sum.words_.subtract(words_);
    *this = sum;
  } else {
    words_.subtract(b.words_);
  }
  return *this;
}

VxBigInt& VxBigInt::operator-=(const VxBigInt& b) {
  if (negative_ != b.negative_) {
    words_.add(b.words_);
  } else if (words_.compare(b.words_) < 0) {
    VxBigInt difference(b);
    difference.words_.subtract(words_);
    // The copy holds |b| - |this| under b's sign, so the sign has to flip: 3 - 5 gives -2, and -3
    // - (-5) gives 2.
    difference.negative_ = !difference.negative_;
    *this = difference;
  } else {
    words_.subtract(b.words_);
  }
  return *this;
}

VxBigInt VxBigInt::operator*(const VxBigInt& b) const {
  VxBigInt product;
  product.words_.multiply(words_, b.words_);
  product.negative_ = negative_ != b.negative_;
  return product;
}

VxBigInt VxBigInt::operator/(const VxBigInt& b) const {
  VxBigInt quotient;
  VxBigIntWords remainder;
  quotient.words_.divide(words_, b.words_, remainder);
  // Only magnitudes are divided, so -7 / 2 gives -3, and the matching remainder is -1.
  quotient.negative_ = negative_ != b.negative_;
  return quotient;
}

VxBigInt VxBigInt::operator%(const VxBigInt& b) const {
  VxBigIntWords quotient;
  VxBigInt remainder;
  quotient.divide(words_, b.words_, remainder.words_);
  remainder.negative_ = negative_;
  return remainder;
}

VxBigInt VxBigInt::operator+(const VxBigInt& b) const {
  VxBigInt sum(*this);
  return sum += b;
}

VxBigInt VxBigInt::operator-(const VxBigInt& b) const {
  VxBigInt difference(*this);
  return difference -= b;
}

// The product is built in a separate number because a destination may not be an operand.
VxBigInt& VxBigInt::operator*=(const VxBigInt& b) { return *this = *this * b; }

VxBigInt& VxBigInt::operator/=(const VxBigInt& b) { return *this = *this / b; }

int VxBigInt::fromHex(const VxString& text) {
  const char* s = text.value();
  const int n = text.length();
  uint32_t digits = 0;  // from the first non-zero digit on
  for (int i = 0; i < n; ++i) {
    const int d = vxHexValue(s[i]);
    if (d > 0 || (d == 0 && digits > 0)) ++digits;
  }
  // The bound is checked before anything is cleared, which keeps the old value when the text is
  // refused.
  if (digits > kMaxTextBits / kHexDigitBits) return -1;
  words_.clear();
  negative_ = false;
  // Rounds up to whole limbs, so 9 digits reserve 2, and the stores below need no further growth.
  // If the reserve fails, the length is still returned and only outOfMemory() tells.
  if (digits == 0 || !words_.reserve((digits + kHexDigitsPerWord - 1) / kHexDigitsPerWord)) return n;
  // The last digit is the lowest: fill the limbs from the end of the text. The leading zeros store
  // zero limbs past the top, which changes nothing.
  uint32_t limb = 0;
  uint32_t value = 0;
  uint32_t shift = 0;
  for (int i = n; i-- > 0;) {
    const int d = vxHexValue(s[i]);
    if (d < 0) continue;
    value |= static_cast<uint32_t>(d) << shift;
    shift += kHexDigitBits;
    if (shift == kWordBits) {
      words_.setWord(limb++, value);
      value = 0;
      shift = 0;
    }
  }
  // Stores the digits left over from the last full limb: in "1A2B3C4D5" the last eight digits fill
  // limb 0 and the leading 1 goes to limb 1.
  if (shift != 0) words_.setWord(limb, value);
  return n;
}

int VxBigInt::fromDecimal(const VxString& text) {
  const char* s = text.value();
  const int n = text.length();
  uint32_t digits = 0;  // from the first non-zero digit on
  for (int i = 0; i < n; ++i)
    if (s[i] >= '0' && s[i] <= '9' && (s[i] != '0' || digits > 0)) ++digits;
  if (digits > kMaxDecimalDigits) return -1;
  // Read aside: a number of kMaxDecimalDigits digits may still pass the bit bound, and is then
  // refused with this number unchanged.
  VxBigIntWords read;
  for (int i = 0; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') continue;
    // value = value * 10 + digit, limb by limb.
    uint64_t carry = static_cast<uint64_t>(s[i] - '0');
    // The count is taken before the loop because storing a zero top limb shrinks it. Appending 6
    // to 429496729 makes limb 0 zero with carry 1; the store at limb 1 then restores the zero
    // below it, giving 2^32.
    const uint32_t used = read.wordCount();
    for (uint32_t j = 0; j < used; ++j) {
      const uint64_t v = static_cast<uint64_t>(read.word(j)) * 10 + carry;
      read.setWord(j, static_cast<uint32_t>(v));
      carry = v >> kWordBits;
    }
    if (carry != 0) read.setWord(used, static_cast<uint32_t>(carry));
  }
  if (read.bitLength() > kMaxTextBits) return -1;
  // The old limbs move into read, whose destructor wipes them; read's out-of-memory flag comes
  // over with the new value.
  words_.swap(read);
  negative_ = false;
  return n;
}

VxString VxBigInt::toHex() const {
  VxString out;
  if (negative_) out.appendChar('-');
  if (isZero()) return out.appendChar('0');
  static const char kDigits[] = "0123456789abcdef";
  for (uint32_t i = words_.wordCount(); i-- > 0;) {
    const uint32_t limb = words_.word(i);
    for (int shift = 28; shift >= 0; shift -= 4) out.appendChar(kDigits[limb >> shift & 0xF]);
  }
  return out;
}

void VxBigInt::print() const {
  const VxString text = toHex();
  std::printf("%s\n", text.value());
}

// ---- number theory ----

VxBigInt gcd(const VxBigInt& a, const VxBigInt& b) {
  VxBigInt r(a);
  VxBigInt s(b);
  for (;;) {
    // Each remainder is tested before it serves as divisor. For 12 and 18, r stays 12, s becomes
    // 6, r becomes 0 and 6 is returned; a zero b returns a.
    if (s.isZero()) return r;
    r = r % s;
    if (r.isZero()) return s;
    s = s % r;
  }
}

VxBigInt modInverse(const VxBigInt& a, const VxBigInt& m) {
  VxBigInt c(m);
  VxBigInt b(a);
  VxBigInt e(0);
  VxBigInt d(1);
  while (!b.isZero()) {
    // Extended Euclid: c stays congruent to e * a and b to d * a modulo m, so when b reaches zero,
    // c is the gcd and e the inverse if that gcd is 1. For a = 3 and m = 7, e ends as -2.
    const VxBigInt t = c / b;
    const VxBigInt nextB = c - t * b;
    c = b;
    b = nextB;
    const VxBigInt nextD = e - d * t;
    e = d;
    d = nextD;
  }
  // Brings a negative coefficient into range with one addition: -2 becomes 5, and 3 * 5 = 15 is 1
  // modulo 7.
  if (e.isNegative()) e += m;
  return e;
}

VxBigInt textToNumber(const VxString& text) {
  VxBigInt value;
  const int n = text.length();
  // Big-endian bytes: the last byte is the low byte of limb 0.
  for (int i = 0; i < n; ++i) {
    const uint32_t byte = static_cast<unsigned char>(text.charAt(n - 1 - i));
    const uint32_t limb = static_cast<uint32_t>(i) / 4;
    // Four bytes share a limb, so each is merged into what is there: "AB" gives 0x42, then 0x4142.
    // Leading zero bytes leave no trace in the number.
    value.words().setWord(limb, value.words().word(limb) | byte << (8 * (i % 4)));
  }
  return value;
}
