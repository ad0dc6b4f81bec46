// VxBigIntWords and VxBigInt: arbitrary-precision integers for the password cipher
// (vx_public_key.h), with the number theory it needs (gcd, modInverse).
//
// VxBigIntWords is a magnitude: 32-bit limbs, least significant first, with a used count whose top
// limb is never zero (zero is the empty array). Limbs at and above the used count read as 0. The
// array grows to exactly the limbs asked for and never shrinks. Limbs may be secret key material:
// every allocated limb is zeroed before an array is released, on growth as on destruction.
//
// VxBigInt is a signed number: a magnitude and a negative flag. Operations leave the flag as their
// rule sets it, so a zero may carry it (-5 + 5); comparisons and isZero treat such a zero as zero.
// Division truncates towards zero; the remainder takes the dividend's sign.
//
// Nothing throws and nothing loops without end: a division by zero gives the quotient 0 and the
// dividend as remainder. Limb arrays come from new (std::nothrow); when one cannot be had, the
// number keeps the limbs it had, the store is lost and outOfMemory() stays true for that number
// (its value is then meaningless). Texts read at most half a byte of limbs per character.
//
// Size bound of the text readers: fromHex and fromDecimal read numbers of at most kMaxTextBits
// (2,048) bits: 512 hexadecimal digits, or 617 decimal digits up to 2^2048 - 1, leading zeros not
// counted. A text whose number is larger fails: -1, with the value unchanged, after one pass over
// the text. The bound is eight times the 256-bit key the password cipher reads, and the keys the
// cipher works with are bounded alike (vx_public_key.h); it keeps a decimal text (read with one
// multiplication per digit) and the modular powers of a key read from text cheap.
#pragma once

#include <cstdint>

#include "vx_string.h"

class VxBigIntWords {
 public:
  // Zero, no array.
  VxBigIntWords() = default;
  ~VxBigIntWords();
  VxBigIntWords(const VxBigIntWords&) = delete;
  VxBigIntWords& operator=(const VxBigIntWords&) = delete;

  // Limb i, or 0 at and above the used count.
  uint32_t word(uint32_t i) const { return i < used_ ? data_[i] : 0; }
  // Stores limb i, zeroing the limbs between the used count and i; a 0 stored at the top trims.
  // A 0 beyond the capacity changes nothing.
  void setWord(uint32_t i, uint32_t v);
  // Grows to exactly n limbs when n exceeds the capacity. False when the array cannot be had.
  bool reserve(uint32_t n);
  // Zeroes every allocated limb; the number becomes 0.
  void clear();
  void setValue(uint32_t v);
  void copyFrom(const VxBigIntWords& w);
  // Exchanges the two arrays, limbs and all, without copying a limb.
  void swap(VxBigIntWords& other);

  uint32_t wordCount() const { return used_; }
  uint32_t capacity() const { return capacity_; }
  bool isZero() const { return used_ == 0; }
  uint32_t lowWord() const { return word(0); }
  bool testBit(uint32_t bit) const { return (word(bit / 32) >> (bit % 32) & 1u) != 0; }
  // 0 for zero.
  uint32_t bitLength() const;
  // 1, -1 or 0 by magnitude.
  int compare(const VxBigIntWords& w) const;

  void shiftLeftOne();
  void shiftRightOne();
  void shiftRight(uint32_t bits);
  // In place; `w` may be this number itself. subtract wants this >= w (the result is otherwise
  // the difference modulo a power of two).
  void add(const VxBigIntWords& w);
  void subtract(const VxBigIntWords& w);
  // The destination is never one of the operands. multiplyTruncated keeps (a * b) mod 2^bits.
  void multiply(const VxBigIntWords& a, const VxBigIntWords& b);
  void multiplyTruncated(const VxBigIntWords& a, const VxBigIntWords& b, uint32_t bits);
  // this = a / b and r = a mod b; a zero b gives this = 0 and r = a.
  void divide(const VxBigIntWords& a, const VxBigIntWords& b, VxBigIntWords& r);

  bool outOfMemory() const { return outOfMemory_; }

 private:
  void trim();

  uint32_t used_ = 0;
  uint32_t* data_ = nullptr;
  uint32_t capacity_ = 0;
  bool outOfMemory_ = false;
};

class VxBigInt {
 public:
  // Zero.
  VxBigInt() = default;
  // v's bits as one unsigned limb: a negative int gives 2^32 + v.
  VxBigInt(int v);  // implicit: small constants stand in for numbers
  VxBigInt(const VxBigInt& other) { *this = other; }
  VxBigInt& operator=(const VxBigInt& other);
  ~VxBigInt() = default;

  bool isZero() const { return words_.isZero(); }
  uint32_t lowWord() const { return words_.lowWord(); }
  bool isNegative() const { return negative_ && !isZero(); }
  const VxBigIntWords& words() const { return words_; }
  VxBigIntWords& words() { return words_; }
  bool outOfMemory() const { return words_.outOfMemory(); }

  // Signed three-way comparison: 1, -1 or 0.
  int compare(const VxBigInt& b) const;
  bool operator==(const VxBigInt& b) const { return compare(b) == 0; }
  bool operator!=(const VxBigInt& b) const { return compare(b) != 0; }
  bool operator>(const VxBigInt& b) const { return compare(b) == 1; }
  bool operator<(const VxBigInt& b) const { return compare(b) == -1; }
  bool operator>=(const VxBigInt& b) const { return compare(b) != -1; }
  bool operator<=(const VxBigInt& b) const { return compare(b) != 1; }

  VxBigInt& operator+=(const VxBigInt& b);
  VxBigInt& operator-=(const VxBigInt& b);
  VxBigInt& operator*=(const VxBigInt& b);
  VxBigInt& operator/=(const VxBigInt& b);
  VxBigInt operator+(const VxBigInt& b) const;
  VxBigInt operator-(const VxBigInt& b) const;
  VxBigInt operator*(const VxBigInt& b) const;
  VxBigInt operator/(const VxBigInt& b) const;
  VxBigInt operator%(const VxBigInt& b) const;

  // The most bits of a number the text readers accept.
  static constexpr uint32_t kMaxTextBits = 2048;
  // The hexadecimal digits of one 32-bit limb.
  static constexpr int kHexDigitsPerWord = 8;

  // Replaces the value by the text's hexadecimal digits (either case), skipping every other
  // character ('-', blanks, 'x'), so the result is never negative. Returns the text's length;
  // -1, with the value unchanged, when the number has more than kMaxTextBits bits.
  int fromHex(const VxString& text);
  // The same for decimal digits; other characters are skipped as well.
  int fromDecimal(const VxString& text);
  // "-" when the flag is set, then "0" for zero, else eight lowercase digits per limb, top limb
  // included.
  VxString toHex() const;
  // The toHex text and a line feed on standard output.
  void print() const;

 private:
  VxBigIntWords words_;
  bool negative_ = false;
};

VxBigInt gcd(const VxBigInt& a, const VxBigInt& b);
// The inverse of a modulo m when they are coprime (else a number without that property).
VxBigInt modInverse(const VxBigInt& a, const VxBigInt& m);
// The big-endian number of the text's bytes.
VxBigInt textToNumber(const VxString& text);
