/*
 * Checks the big-number arithmetic from its text forms and limb storage up to modular powers and
 * the prime search. Expected values are mostly fixed numbers, compared as hexadecimal text so that
 * a failure shows the digits. Where a fixed number would be unwieldy, a second and simpler method
 * works it out: doubling a digit string for large decimals, and square-and-multiply with plain
 * remainders for Montgomery powers. The helpers hex() and negative() build the operands, so a
 * fault in fromHex() shows up in many tests at once.
 */
#include "vx_big_int.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vx_montgomery.h"
#include "vx_primes.h"

namespace vx_big_int_test {

namespace {

VxBigInt hex(const char* text) {
  VxBigInt n;
  n.fromHex(text);
  return n;
}

// Subtracts from zero because fromHex() skips a minus sign, so a negative number cannot be read
// from text.
VxBigInt negative(const char* text) { return VxBigInt(0) - hex(text); }

std::string hexOf(const VxBigInt& n) { return n.toHex().value(); }

TEST(VxBigInt, HexTexts) {
  struct Case {
    VxBigInt value;
    const char* text;
  };
  // Output is padded to whole limbs of eight digits, except for zero, which is the single digit
  // "0". Leading zeros in the input add no limbs.
  const std::vector<Case> cases = {
      {VxBigInt(0), "0"},
      {VxBigInt(1), "00000001"},
      {hex("100000000"), "0000000100000000"},  // 2^32: two limbs
      {negative("2"), "-00000002"},
      {VxBigInt(-1), "ffffffff"},  // an int's bits as one unsigned limb
      {hex("0x1F"), "0000001f"},
      {hex("-ff"), "000000ff"},  // '-' is skipped, never a sign
      {hex("DEAD beef 0123"),
       "0000dead"
       "beef0123"},
      {hex("0000000000000000000000007"), "00000007"},
  };
  for (const auto& c : cases) EXPECT_EQ(hexOf(c.value), c.text) << "[" << c.text << "]";
  VxBigInt n(5);
  // The answer counts the characters read, skipped ones included, not the digits: 4 for "0x1F" and
  // 3 for "-ff".
  EXPECT_EQ(n.fromHex("0x1F"), 4);
  EXPECT_EQ(n.fromHex("-ff"), 3);
  EXPECT_FALSE(n.isNegative());
  EXPECT_EQ(n.fromDecimal("4294967296"), 10);
  EXPECT_EQ(hexOf(n), "0000000100000000");
  n.fromDecimal("1,000,003");  // other characters are skipped
  EXPECT_EQ(n, VxBigInt(1000003));
}

// The decimal digits of 2^bits + add (add small), worked out on a digit string.
std::string powerOfTwoDecimal(int bits, int add) {
  std::string digits = "1";  // most significant first
  for (int i = 0; i < bits; ++i) {
    int carry = 0;
    // Doubles the number once, from the last digit to the first. A digit gives at most 9 * 2 + 1 =
    // 19, so the carry is 0 or 1 and one new leading '1' is enough.
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
      const int v = (*d - '0') * 2 + carry;
      *d = static_cast<char>('0' + v % 10);
      carry = v / 10;
    }
    if (carry) digits.insert(digits.begin(), '1');
  }
  // No carry is handled here, so add must keep the last digit within 0 to 9; -1, 0 and 1 do. With
  // 11 bits and -1, 2048 becomes 2047.
  digits.back() = static_cast<char>(digits.back() + add);  // 2^bits ends in 2, 4, 6 or 8
  return digits;
}

// Texts give numbers of at most kMaxTextBits bits; a larger one is refused after one pass, the
// value untouched.
TEST(VxBigInt, TextsUpToTheBitBound) {
  const int bits = static_cast<int>(VxBigInt::kMaxTextBits);
  const std::string allOnes(bits / 4, 'f');  // 2^bits - 1
  const std::string decimalAllOnes = powerOfTwoDecimal(bits, -1);
  // The "one digit past" case below relies on this length: a 1 followed by 617 zeros has 618
  // digits.
  ASSERT_EQ(decimalAllOnes.size(), 617u);
  struct Case {
    const char* label;
    std::string text;
    bool decimal;
    bool refused;  // else read as 2^bits - 1
  };
  const std::vector<Case> cases = {
      {"hex at the bound", allOnes, false, false},
      {"hex with leading zeros", "0x000" + allOnes, false, false},
      {"hex one digit past", "1" + std::string(bits / 4, '0'), false, true},
      {"hex far past", std::string(200000, '7'), false, true},
      {"decimal at the bound", decimalAllOnes, true, false},
      {"decimal with leading zeros", "000" + decimalAllOnes, true, false},
      {"decimal one past", powerOfTwoDecimal(bits, 0), true, true},  // 617 digits, 2,049 bits
      {"decimal one digit past", "1" + std::string(617, '0'), true, true},
      {"decimal far past", std::string(20000, '9'), true, true},  // was read, in quadratic time
  };
  for (const auto& c : cases) {
    // Starts from 7 so that a refused text can be seen to leave the old value in place.
    VxBigInt n(7);
    const VxString text(c.text.data(), static_cast<int>(c.text.size()));
    const int answer = c.decimal ? n.fromDecimal(text) : n.fromHex(text);
    if (c.refused) {
      EXPECT_EQ(answer, -1) << c.label;
      EXPECT_EQ(hexOf(n), "00000007") << c.label;
    } else {
      EXPECT_EQ(answer, static_cast<int>(c.text.size())) << c.label;
      EXPECT_EQ(hexOf(n), allOnes) << c.label;
      // Leading zeros in the text must not count towards the bound or the length.
      EXPECT_EQ(n.words().bitLength(), VxBigInt::kMaxTextBits) << c.label;
      // What toHex() writes at the bound must be accepted again by fromHex().
      VxBigInt again;
      EXPECT_EQ(again.fromHex(n.toHex()), static_cast<int>(allOnes.size())) << c.label;
      EXPECT_EQ(again, n) << c.label;
    }
  }
}

TEST(VxBigInt, SignedArithmetic) {
  struct Case {
    const char* label;
    VxBigInt result;
    VxBigInt expected;
  };
  const VxBigInt m3 = negative("3"), m5 = negative("5"), m7 = negative("7");
  // Division rounds towards zero and the remainder takes the sign of the dividend: -7 / 2 is -3
  // with remainder -1, and 7 % -2 is 1. Dividing by zero gives 0 and leaves the dividend as the
  // remainder, so quotient * divisor + remainder still gives the dividend. A power with modulus 0
  // gives 0.
  const std::vector<Case> cases = {
      {"3 - 5", VxBigInt(3) - VxBigInt(5), negative("2")},
      {"-3 - -5", m3 - m5, VxBigInt(2)},
      {"-3 + 5", m3 + VxBigInt(5), VxBigInt(2)},
      {"3 + -5", VxBigInt(3) + m5, negative("2")},
      {"-7 / 2", m7 / VxBigInt(2), m3},
      {"-7 % 2", m7 % VxBigInt(2), negative("1")},
      {"7 % -2", VxBigInt(7) % negative("2"), VxBigInt(1)},
      {"-3 * -5", m3 * m5, VxBigInt(15)},
      {"-3 * 5", m3 * VxBigInt(5), negative("f")},
      {"(2^64-1) + 1", hex("ffffffffffffffff") + VxBigInt(1), hex("10000000000000000")},
      {"2^64 - 1", hex("10000000000000000") - VxBigInt(1), hex("ffffffffffffffff")},
      {"square", hex("ffffffffffffffff") * hex("ffffffffffffffff"), hex("fffffffffffffffe0000000000000001")},
      {"long quotient", hex("fffffffffffffffe0000000000000001") / hex("ffffffffffffffff"), hex("ffffffffffffffff")},
      {"long remainder", hex("123456789abcdef0123456789") % hex("fedcba987"), hex("a14026baa")},
      {"divide by zero", VxBigInt(7) / VxBigInt(0), VxBigInt(0)},
      {"remainder by zero", VxBigInt(7) % VxBigInt(0), VxBigInt(7)},
      {"gcd(a, 0)", gcd(VxBigInt(12), VxBigInt(0)), VxBigInt(12)},
      {"gcd(0, b)", gcd(VxBigInt(0), VxBigInt(18)), VxBigInt(18)},
      {"gcd(84, 36)", gcd(VxBigInt(84), VxBigInt(36)), VxBigInt(12)},
      {"modInverse(3, 11)", modInverse(VxBigInt(3), VxBigInt(11)), VxBigInt(4)},
      {"modInverse(10, 17)", modInverse(VxBigInt(10), VxBigInt(17)), VxBigInt(12)},
      {"modPow(4, 13, 497)", modPow(VxBigInt(4), VxBigInt(13), VxBigInt(497)), VxBigInt(445)},
      {"modPow(4, 0, 497)", modPow(VxBigInt(4), VxBigInt(0), VxBigInt(497)), VxBigInt(1)},
      {"modPow(4, 13, 1)", modPow(VxBigInt(4), VxBigInt(13), VxBigInt(1)), VxBigInt(0)},
      {"modPow(3, 5, 16)", modPow(VxBigInt(3), VxBigInt(5), VxBigInt(16)), VxBigInt(3)},  // even modulus
      {"modPow(2, 100, 0)", modPow(VxBigInt(2), VxBigInt(100), VxBigInt(0)), VxBigInt(0)},
      {"textToNumber", textToNumber("\x01\x02\x03\x04\x05"), hex("0102030405")},
  };
  for (const auto& c : cases) EXPECT_EQ(hexOf(c.result), hexOf(c.expected)) << "[" << c.label << "]";

  EXPECT_EQ(m5.compare(m3), -1);
  EXPECT_EQ(m3.compare(VxBigInt(0)), -1);
  // Code that asks for the sign must therefore test for zero as well; a set flag alone does not
  // mean less than zero.
  const VxBigInt signedZero = m5 + VxBigInt(5);
  EXPECT_EQ(hexOf(signedZero), "-0");             // the flag stays ...
  EXPECT_EQ(signedZero.compare(VxBigInt(0)), 0);  // ... but it compares as zero
  EXPECT_TRUE(signedZero.isZero());
}

TEST(VxBigIntWords, LimbStorage) {
  VxBigIntWords w;
  w.setWord(3, 0);
  EXPECT_EQ(w.capacity(), 0u);  // a zero beyond the capacity changes nothing
  // Writing far above the top has to clear the limbs in between, which the loop below checks.
  w.setWord(5, 7);
  EXPECT_EQ(w.wordCount(), 6u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(w.word(i), 0u) << i;
  w.setWord(5, 0);
  EXPECT_EQ(w.wordCount(), 0u);  // a zero at the top trims

  // The top bit of a limb has to move into a new one: 2^31 doubled is 2^32, limbs 0 and 1.
  w.setValue(0x80000000u);
  w.shiftLeftOne();
  EXPECT_EQ(w.wordCount(), 2u);
  EXPECT_EQ(w.word(0), 0u);
  EXPECT_EQ(w.word(1), 1u);
  w.setValue(1);
  w.shiftRightOne();
  EXPECT_TRUE(w.isZero());

  const VxBigInt a = hex("123456789abcdef0");
  const VxBigInt b = hex("fedcba9876543210");
  VxBigIntWords low;
  // Keeps the product modulo 2^40. The lowest 40 bits are fe5618cf00, which split into the limb
  // 5618cf00 and the rest fe.
  low.multiplyTruncated(a.words(), b.words(), 40);  // a * b = 121fa00ad77d7422 236d88fe5618cf00
  EXPECT_EQ(low.wordCount(), 2u);
  EXPECT_EQ(low.word(0), 0x5618cf00u);
  EXPECT_EQ(low.word(1), 0xfeu);
  EXPECT_EQ(low.bitLength(), 40u);
  EXPECT_TRUE(low.testBit(39));
  w.copyFrom(b.words());
  // 36 bits are one whole limb and 4 bits more, so 28 of the 64 bits remain: fedcba9.
  w.shiftRight(36);
  EXPECT_EQ(w.wordCount(), 1u);
  EXPECT_EQ(w.word(0), 0xfedcba9u);
  w.add(w);  // the operand may be the number itself
  EXPECT_EQ(w.word(0), 0x1fdb9752u);
}

TEST(VxMontgomery, WorkedExample) {
  VxMontgomery m(VxBigInt(497));
  // 512 = 2^9 is the first power of two above 497, and k is its exponent.
  EXPECT_EQ(m.k(), 9);
  EXPECT_EQ(m.r(), VxBigInt(512));
  EXPECT_EQ(m.power(VxBigInt(4), VxBigInt(13)), VxBigInt(445));
  // Against plain square-and-multiply, including bases at and above the modulus.
  const VxBigInt n = hex("fffffffffffffffffffffffffffffff1");
  for (int base : {0, 1, 2, 3, 0x7fffffff}) {
    for (int exponent : {1, 2, 3, 65537, 1000000}) {
      VxBigInt expected(1);
      // An int above zero has its highest bit at 30 or lower. The leading zero bits do no harm,
      // since they only square 1.
      for (int bit = 30; bit >= 0; --bit) {
        expected = expected * expected % n;
        if ((exponent >> bit) & 1) expected = expected * VxBigInt(base) % n;
      }
      EXPECT_EQ(hexOf(modPow(VxBigInt(base), VxBigInt(exponent), n)), hexOf(expected)) << base << "^" << exponent;
    }
  }
  // The base lies above the modulus and has to count as its remainder 5, and 5^3 is 125.
  EXPECT_EQ(modPow(n + VxBigInt(5), VxBigInt(3), n), VxBigInt(125));
}

TEST(VxPrimes, SmallPrimesAndSearch) {
  const VxSmallPrimes table;
  ASSERT_EQ(table.count(), 200);
  EXPECT_EQ(table.prime(0), 2u);
  EXPECT_EQ(table.prime(199), 1223u);

  struct Case {
    int n;
    bool prime;
  };
  // 561 = 3 * 11 * 17 is a Carmichael number, which passes Fermat's test for bases sharing no
  // factor with it. 1223 is the last prime of the table and 1229 the first beyond it. -1 is read
  // as 4294967295, which is divisible by 3.
  const std::vector<Case> cases = {
      {0, false}, {1, false},   {2, true},    {3, true},    {4, false},      {5, true},        {7, true},
      {9, false}, {1223, true}, {1229, true}, {561, false}, {1000003, true}, {1000001, false}, {-1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isProbablePrime(VxBigInt(c.n)), c.prime) << c.n;
  EXPECT_FALSE(isProbablePrime(negative("7")));

  VxBigInt start(1000000);
  EXPECT_EQ(nextPrime(table, start), VxBigInt(1000003));
  // The search moves the start value itself to the prime it found.
  EXPECT_EQ(start, VxBigInt(1000003));
  // A candidate divisible by a table prime is dropped, even when it is that prime, so a search
  // from below gives the first prime past the table.
  for (int from : {0, 1, 2, 1223}) {  // the small primes are sieved out
    VxBigInt s(from);
    EXPECT_EQ(nextPrime(table, s), VxBigInt(1229)) << from;
  }
}

}  // namespace

}  // namespace vx_big_int_test
