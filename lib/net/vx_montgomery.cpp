/*
 * Computes powers modulo a big integer by walking the exponent from its lowest bit. modPow gives
 * an odd modulus above 1 to a context made for that call and other nonzero ones to plainPower. The
 * constructor prepares the constants that reduceMultiply needs; its scratch numbers t_ and m_ are
 * shared, so a context runs one calculation at a time.
 */
#include "vx_montgomery.h"

namespace {

// The magnitude of x mod m, never negative.
VxBigInt residue(const VxBigInt& x, const VxBigInt& m) {
  VxBigInt r = x % m;
  if (r.isNegative()) r += m;
  return r;
}

VxBigInt plainPower(const VxBigInt& base, const VxBigInt& exponent, const VxBigInt& modulus) {
  VxBigInt result = VxBigInt(1) % modulus;
  VxBigInt b = residue(base, modulus);
  const uint32_t bits = exponent.words().bitLength();
  for (uint32_t i = 0; i < bits; ++i) {
    if (exponent.words().testBit(i)) result = result * b % modulus;
    if (i + 1 < bits) b = b * b % modulus;
  }
  return result;
}

}  // namespace

VxMontgomery::VxMontgomery(const VxBigInt& modulus) : r_(1), n_(modulus) {
  if (n_.isNegative()) n_ = VxBigInt(0) - n_;
  while (r_ < n_) {
    r_ += r_;
    ++k_;
  }
  // R - N stands for R mod N, as N < R < 2N. N = 13 gives R = 16, k_ = 4, rInverse_ = 9 and
  // nPrime_ = 16 - 5 = 11.
  rInverse_ = modInverse(r_ - n_, n_);
  nPrime_ = r_ - modInverse(n_, r_);
}

void VxMontgomery::reduceMultiply(VxBigInt& x, const VxBigInt& y) {
  const uint32_t k = static_cast<uint32_t>(k_);
  // Comes before x is written, because power squares with x and y the same object.
  t_.words().multiplyTruncated(x.words(), y.words(), 2 * k);
  m_.words().multiplyTruncated(t_.words(), nPrime_.words(), k);
  // m * N + t is a multiple of R, so the shift drops only zero bits; the quotient is below 2N, so
  // one subtraction is enough.
  x.words().multiplyTruncated(m_.words(), n_.words(), 2 * k);
  x.words().add(t_.words());
  x.words().shiftRight(k);
  if (x.words().compare(n_.words()) >= 0) x.words().subtract(n_.words());
}

VxBigInt VxMontgomery::power(const VxBigInt& base, const VxBigInt& exponent) {
  const uint32_t bits = exponent.words().bitLength();
  // The loop tests for its end only after a step, so an exponent without bits must leave here.
  if (bits == 0) return VxBigInt(1) % n_;
  VxBigInt acc = r_ - n_;  // 1 in Montgomery form, as R < 2N
  VxBigInt b = residue(base, n_) * r_ % n_;
  for (uint32_t i = 0;;) {
    if (exponent.words().testBit(i)) reduceMultiply(acc, b);
    if (++i == bits) break;
    reduceMultiply(b, b);
  }
  return acc * rInverse_ % n_;
}

VxBigInt modPow(const VxBigInt& base, const VxBigInt& exponent, const VxBigInt& modulus) {
  if (modulus.isZero()) return VxBigInt(0);
  const bool oddAboveOne = (modulus.lowWord() & 1u) != 0 && modulus.words().compare(VxBigInt(1).words()) > 0;
  if (!oddAboveOne) return plainPower(base, exponent, modulus.isNegative() ? VxBigInt(0) - modulus : modulus);
  VxMontgomery context(modulus);
  return context.power(base, exponent);
}
