// Probable primes for key making: the table of the first 200 primes (2 to 1223), the sieved search
// nextPrime and the Fermat test isProbablePrime.
#pragma once

#include <cstdint>

#include "vx_big_int.h"

class VxSmallPrimes {
 public:
  static constexpr int kCount = 200;

  // The first kCount primes, found by a sieve of the numbers below 1600.
  VxSmallPrimes();
  // Zeroes the table.
  ~VxSmallPrimes();
  VxSmallPrimes(const VxSmallPrimes&) = delete;
  VxSmallPrimes& operator=(const VxSmallPrimes&) = delete;

  int count() const { return count_; }
  uint32_t prime(int i) const { return i >= 0 && i < count_ ? primes_[i] : 0; }

 private:
  uint32_t primes_[kCount] = {};
  int count_ = 0;
};

// The Fermat test to the bases 2, 3, 5 and 7. Numbers below 2 are not prime; 2, 3, 5 and 7 are.
bool isProbablePrime(const VxBigInt& n);

// The first number from `start` on that no small prime divides and that passes isProbablePrime,
// tried in sieved windows of 1600. `start` is advanced in place to the prime found; a negative
// start begins at 0. The small primes themselves are sieved out, so the result is above 1223.
VxBigInt nextPrime(const VxSmallPrimes& primes, VxBigInt& start);
