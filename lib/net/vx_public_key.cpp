/*
 * Makes RSA key pairs and turns texts into hexadecimal cipher blocks and back. encryptText packs
 * bytes into numbers for encryptBlock, and decryptText cuts the digits at the same blockDigits
 * width and passes each piece to decryptBlock. Both directions write numbers through appendWords,
 * whose leading zeros keep the blocks aligned. A VxKeyPair deciphers only after create has
 * succeeded.
 */
#include "vx_public_key.h"

#include "vx_ascii.h"
#include "vx_montgomery.h"
#include "vx_primes.h"

namespace {

constexpr int kFirstExponent = 50001;

// The limbs of n from the top down, eight lowercase digits each, after as many zero limbs as make
// `words` limbs in all (n's own when it has more).
void appendWords(VxString& out, const VxBigInt& n, uint32_t words) {
  static const char kDigits[] = "0123456789abcdef";
  const uint32_t count = n.words().wordCount() > words ? n.words().wordCount() : words;
  for (uint32_t i = count; i-- > 0;) {
    const uint32_t limb = n.words().word(i);
    for (int shift = 28; shift >= 0; shift -= 4) out.appendChar(kDigits[limb >> shift & 0xF]);
  }
}

// A hexadecimal digit's value; 0 for any other byte.
int hexValue(char c) {
  const int d = vxHexValue(c);
  return d < 0 ? 0 : d;
}

}  // namespace

VxBigInt VxPublicKey::encryptBlock(const VxBigInt& m) const { return modPow(m, exponent_, modulus_); }

int VxPublicKey::blockDigits() const {
  return VxBigInt::kHexDigitsPerWord * static_cast<int>(modulus_.words().wordCount());
}

VxString VxPublicKey::encryptText(const VxString& text) const {
  VxString out;
  if (modulus_.isZero() || modulus_.words().bitLength() > kMaxKeyBits || exponent_.words().bitLength() > kMaxKeyBits)
    return out;
  const uint32_t words = modulus_.words().wordCount();
  VxString block;
  block.setSecure(true);
  for (int i = 0; i < text.length(); i += kBlockBytes) {
    block.clear();
    for (int j = i; j < i + kBlockBytes; ++j) block.appendHexByte(static_cast<unsigned char>(text.charAt(j)));
    VxBigInt m;
    m.fromHex(block);
    const VxBigInt c = encryptBlock(m);
    // One failed number discards the blocks already written too, so a caller never gets a partial
    // cipher text.
    if (m.outOfMemory() || c.outOfMemory()) return VxString();
    appendWords(out, c, words);
  }
  return out;
}

bool VxKeyPair::create(const VxString& seed1, const VxString& seed2) {
  if (seed1.length() > kMaxSeedBytes || seed2.length() > kMaxSeedBytes) return false;
  VxBigInt p;
  VxBigInt q;
  {
    // The scope ends the table's life, and so wipes it, as soon as both primes are found.
    const VxSmallPrimes table;
    VxBigInt start1 = textToNumber(seed1);
    VxBigInt start2 = textToNumber(seed2);
    p = nextPrime(table, start1);
    q = nextPrime(table, start2);
  }
  if (p == q) return false;
  const VxBigInt product = p * q;
  if (product.words().bitLength() > kMaxKeyBits) return false;
  // decryptBlock needs p below q: its m1, below p, is then also below q.
  if (p > q) {
    const VxBigInt swap(p);
    p = q;
    q = swap;
  }
  const VxBigInt one(1);
  const VxBigInt pLess = p - one;
  const VxBigInt qLess = q - one;
  // Both primes are odd, so p - 1 and q - 1 are even and only an odd exponent can be coprime to
  // them; steps of 2 keep it odd.
  VxBigInt e(kFirstExponent);
  while (gcd(pLess, e) != one || gcd(qLess, e) != one) e += VxBigInt(2);
  // Members change only from here on, after the last check that can return false.
  p_ = p;
  q_ = q;
  modulus() = product;
  exponent() = e;
  return true;
}

VxBigInt VxKeyPair::decryptBlock(const VxBigInt& c) const {
  if (p_.isZero() || q_.isZero()) return VxBigInt(0);
  const VxBigInt one(1);
  const VxBigInt pLess = p_ - one;
  const VxBigInt qLess = q_ - one;
  const VxBigInt d = modInverse(exponent(), pLess * qLess);
  const VxBigInt pInverse = modInverse(p_, q_);
  // By Fermat's little theorem the exponent may be reduced modulo p - 1, which makes the power
  // cheaper.
  const VxBigInt dp = d % pLess;
  const VxBigInt dq = d % qLess;
  const VxBigInt m1 = modPow(c % p_, dp, p_);
  VxBigInt m2 = modPow(c % q_, dq, q_);
  // Keeps the difference from going negative. With p = 5, q = 7 and plain number 23: m1 = 3, m2 =
  // 2 becomes 9, pInverse = 3, h = 6 * 3 % 7 = 4, and 3 + 5 * 4 = 23.
  if (m2 < m1) m2 += q_;
  const VxBigInt h = (m2 - m1) * pInverse % q_;
  return m1 + p_ * h;
}

VxString VxKeyPair::decryptText(const VxString& text) const {
  VxString out;
  out.setSecure(true);
  const int width = blockDigits();
  // A width of 0 would also keep the loop below from advancing.
  if (width == 0 || p_.isZero() || modulus().words().bitLength() > kMaxKeyBits) return out;
  const uint32_t blockWords = kBlockBytes / 4;
  VxString plain;  // the deciphered blocks as hexadecimal digits
  plain.setSecure(true);
  VxString chunk;
  chunk.setSecure(true);
  for (int i = 0; i < text.length(); i += width) {
    const int n = text.length() - i < width ? text.length() - i : width;
    chunk.assignBytes(text.value() + i, n);
    VxBigInt c;
    c.fromHex(chunk);
    // Pads to 4 limbs, 32 digits, so leading zero bytes keep their place and the digit pairs stay
    // aligned across blocks.
    appendWords(plain, decryptBlock(c), blockWords);
  }
  for (int i = 0; i + 1 < plain.length(); i += 2) {
    const int byte = hexValue(plain.charAt(i)) * 16 + hexValue(plain.charAt(i + 1));
    if (byte != 0) out.appendChar(static_cast<char>(byte));
  }
  return out;
}
