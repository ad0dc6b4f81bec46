// VxPublicKey and VxKeyPair: the password cipher, plain RSA on 16-byte blocks.
//
// WEAK BY DESIGN. The key in use has a 256-bit modulus and blocks are filled with zero bytes, with
// nothing random mixed in: equal passwords give equal cipher texts and the modulus can be factored
// on one machine. It stays so, bit for bit, because the supervisor deciphers exactly this form of
// the password. Use it for that one request and for nothing else.
//
// Cipher text: for every 16 bytes of the text (the last block filled up with zero bytes), the
// block read as a big-endian number m, enciphered as c = m^exponent mod modulus and written as
// lowercase hexadecimal, eight digits per limb of the modulus (64 digits for a 256-bit modulus),
// with leading zeros, so that every block has the same width and the reader can cut the text
// into blocks. Blocks follow each other without separator. Zero bytes of a text do not survive
// the round trip: the reader drops them with the filling.
//
// Key size bound: the cipher works with keys of at most kMaxKeyBits (2,048) bits, the most a key
// read from hexadecimal text can have (VxBigInt::kMaxTextBits), eight times the key in use. A
// larger modulus or exponent makes no cipher text and no plain text (both empty), and create
// makes no larger key. At the bound one block costs one modular power with 2,048-bit numbers
// (about 0.1 s for a 2,048-bit exponent on a current machine, a few milliseconds for a small one).
#pragma once

#include "vx_big_int.h"
#include "vx_string.h"

class VxPublicKey {
 public:
  static constexpr int kBlockBytes = 16;
  // The most bits of a modulus or exponent the cipher works with.
  static constexpr uint32_t kMaxKeyBits = VxBigInt::kMaxTextBits;

  // Modulus and exponent zero.
  VxPublicKey() = default;

  VxBigInt& modulus() { return modulus_; }
  const VxBigInt& modulus() const { return modulus_; }
  VxBigInt& exponent() { return exponent_; }
  const VxBigInt& exponent() const { return exponent_; }

  // m^exponent mod modulus.
  VxBigInt encryptBlock(const VxBigInt& m) const;
  // The cipher text of `text` (see above). Empty for an empty text, a zero modulus, a modulus or
  // exponent of more than kMaxKeyBits bits, and when memory for a number could not be had.
  VxString encryptText(const VxString& text) const;
  // The hexadecimal digits of one cipher block: eight per limb of the modulus.
  int blockDigits() const;

 private:
  VxBigInt modulus_;
  VxBigInt exponent_;
};

class VxKeyPair : public VxPublicKey {
 public:
  // The longest seed create takes: two such seeds give primes of about 1,024 bits each.
  static constexpr int kMaxSeedBytes = static_cast<int>(kMaxKeyBits / 16);

  // All zero.
  VxKeyPair() = default;

  // Makes the key from two seed texts: p and q are the next probable primes from the seeds read as
  // big-endian numbers (p <= q), the modulus is p * q and the exponent the first odd number from
  // 50001 on that is coprime to p - 1 and q - 1. False, with the pair left as it was, when both
  // seeds lead to the same prime (a modulus p * p deciphers nothing), when a seed is longer than
  // kMaxSeedBytes, and when the modulus would have more than kMaxKeyBits bits. The modulus holds
  // 2^128 and more, so that every block deciphers, only when the seeds are long enough (two
  // 16-byte seeds give a 256-bit modulus).
  bool create(const VxString& seed1, const VxString& seed2);

  const VxBigInt& p() const { return p_; }
  const VxBigInt& q() const { return q_; }

  // The plain number of a cipher number, by the Chinese remainder theorem; 0 for a pair not made.
  VxBigInt decryptBlock(const VxBigInt& c) const;
  // The text of a cipher text: cut into blocks of blockDigits() digits (the last may be shorter),
  // each deciphered, its bytes taken without the zero bytes. Every string that holds plain bytes is
  // secure (wiped before release); so is the result. Characters other than hexadecimal digits
  // count as nothing inside a block. Empty for a pair not made and for a modulus of more than
  // kMaxKeyBits bits.
  VxString decryptText(const VxString& text) const;

 private:
  VxBigInt p_;
  VxBigInt q_;
};
