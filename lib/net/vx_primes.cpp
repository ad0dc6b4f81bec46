/*
 * Finds probable primes by sieving first and testing after. The table's primes cross multiples out
 * of a window of candidates, and only the survivors reach the costly modPow calls of
 * isProbablePrime. The window and the table are wiped after use, since keys are made from them.
 */
#include "vx_primes.h"

#include <cstring>

#include "vx_montgomery.h"

namespace {

constexpr int kSieveLimit = 1600;
constexpr int kWindow = 1600;

}  // namespace

VxSmallPrimes::VxSmallPrimes() {
  unsigned char marked[kSieveLimit + 1];
  std::memset(marked, 1, sizeof marked);
  for (int i = 2; i < kSieveLimit && count_ < kCount; ++i) {
    if (!marked[i]) continue;
    primes_[count_++] = static_cast<uint32_t>(i);
    for (int j = 2 * i; j < kSieveLimit; j += i) marked[j] = 0;
  }
  wipeBytes(marked, sizeof marked);
}

VxSmallPrimes::~VxSmallPrimes() { wipeBytes(primes_, sizeof primes_); }

bool isProbablePrime(const VxBigInt& n) {
  static const int kBases[] = {2, 3, 5, 7};
  if (n.isNegative() || n < VxBigInt(2)) return false;
  // A base equal to n would give the power 0 instead of 1, so these primes are answered first.
  for (int base : kBases)
    if (n == VxBigInt(base)) return true;
  const VxBigInt one(1);
  const VxBigInt exponent = n - one;
  for (int base : kBases)
    if (modPow(VxBigInt(base), exponent, n) != one) return false;
  return true;
}

VxBigInt nextPrime(const VxSmallPrimes& primes, VxBigInt& start) {
  if (start.isNegative()) start = VxBigInt(0);
  const VxBigInt one(1);
  unsigned char window[kWindow];
  for (;;) {
    std::memset(window, 1, sizeof window);
    for (int i = 0; i < primes.count(); ++i) {
      const uint32_t p = primes.prime(i);
      const uint32_t r = (start % VxBigInt(static_cast<int>(p))).lowWord();
      // Offset of the first multiple of p: start 1000 and p = 7 give r = 6, so offset 1 (1001 = 7
      // * 143).
      for (uint32_t o = r != 0 ? p - r : 0; o < static_cast<uint32_t>(kWindow); o += p) window[o] = 0;
    }
    for (int i = 0; i < kWindow; ++i) {
      if (window[i] && isProbablePrime(start)) {
        wipeBytes(window, sizeof window);
        return start;
      }
      // Keeps start equal to the number behind window[i]; after a full window it is the next
      // window's first number.
      start += one;
    }
  }
}
