// VxMontgomery: modular exponentiation in Montgomery form for one odd modulus N above 1, and
// modPow, which chooses it.
//
// R is the smallest power of two not below N (R = 2^k); numbers are held as x * R mod N, so that
// a product is reduced by shifts instead of a division. The context lives for one modPow.
#pragma once

#include "vx_big_int.h"

class VxMontgomery {
 public:
  // N must be odd and above 1 (modPow sees to it).
  explicit VxMontgomery(const VxBigInt& modulus);
  VxMontgomery(const VxMontgomery&) = delete;
  VxMontgomery& operator=(const VxMontgomery&) = delete;

  // x = x * y * R^-1 mod N, for x and y below N.
  void reduceMultiply(VxBigInt& x, const VxBigInt& y);
  // base^exponent mod N; the exponent's sign is ignored and an exponent of 0 gives 1.
  VxBigInt power(const VxBigInt& base, const VxBigInt& exponent);

  int k() const { return k_; }
  const VxBigInt& r() const { return r_; }

 private:
  VxBigInt r_;
  VxBigInt rInverse_;
  VxBigInt n_;
  VxBigInt nPrime_;  // R - (N^-1 mod R)
  VxBigInt t_;
  VxBigInt m_;
  int k_ = 0;
};

// base^exponent mod modulus, the exponent's sign ignored; 1 mod modulus for an exponent of 0.
// An odd modulus above 1 goes through VxMontgomery; an even one or 1 through plain squaring and
// division; a zero modulus gives 0.
VxBigInt modPow(const VxBigInt& base, const VxBigInt& exponent, const VxBigInt& modulus);
