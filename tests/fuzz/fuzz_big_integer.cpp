// The big-integer text readers and the cipher-text reader. The input is a text: read as
// hexadecimal it must give back its own digits (lowercase, leading zeros dropped) through toHex;
// read as decimal its remainders by a few small numbers must match those worked out digit by digit;
// a number past the readers' bit bound must be refused with the value unchanged; and a key pair
// must decipher it without fault into a secure text of at most 32 bytes per 64-character block.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vx_big_int.h"
#include "vx_fuzz_check.h"
#include "vx_public_key.h"

namespace {

std::string hexDigitsOf(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      digits.push_back(c);
    else if (c >= 'a' && c <= 'f')
      digits.push_back(c);
    else if (c >= 'A' && c <= 'F')
      digits.push_back(static_cast<char>(c - 'A' + 'a'));
  }
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "" : digits.substr(first);
}

const VxKeyPair& keyPair() {
  static VxKeyPair* pair = [] {
    auto* made = new VxKeyPair;
    made->create("vexa seed number", "second seed text");
    return made;
  }();
  return *pair;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const VxString input(text.data(), static_cast<int>(size));

  VxBigInt n;
  const int answer = n.fromHex(input);
  const std::string expected = hexDigitsOf(text);
  if (expected.size() > VxBigInt::kMaxTextBits / 4) {
    FUZZ_CHECK(answer == -1 && n.isZero());
  } else {
    FUZZ_CHECK(answer == static_cast<int>(size));
    FUZZ_CHECK(!n.isNegative() && !n.outOfMemory());
    const std::string hex = n.toHex().value();
    if (expected.empty()) {
      FUZZ_CHECK(hex == "0");
    } else {
      FUZZ_CHECK(hex.size() % 8 == 0 && hex.size() >= expected.size());
      FUZZ_CHECK(hex.find_first_not_of('0') == hex.size() - expected.size());
      FUZZ_CHECK(hex.compare(hex.size() - expected.size(), expected.size(), expected) == 0);
    }
    VxBigInt again;
    again.fromHex(n.toHex());
    FUZZ_CHECK(again == n);
  }

  if (size <= 1024) {
    size_t digits = 0;  // from the first non-zero digit on
    for (char c : text)
      if ((c > '0' && c <= '9') || (c == '0' && digits > 0)) ++digits;
    VxBigInt d;
    const int read = d.fromDecimal(input);
    // 2^2048 - 1 has 617 digits: fewer always fit, more never do.
    FUZZ_CHECK(read == static_cast<int>(size) || read == -1);
    if (digits < 617) FUZZ_CHECK(read == static_cast<int>(size));
    if (digits > 617) FUZZ_CHECK(read == -1);
    FUZZ_CHECK(read == -1 ? d.isZero() : d.words().bitLength() <= VxBigInt::kMaxTextBits);
    for (uint32_t m : {7u, 97u, 65521u, 4294967291u}) {
      if (read == -1) break;
      uint64_t r = 0;
      for (char c : text)
        if (c >= '0' && c <= '9') r = (r * 10 + static_cast<uint64_t>(c - '0')) % m;
      VxBigInt modulus;
      modulus.words().setValue(m);
      FUZZ_CHECK((d % modulus).lowWord() == r);
    }
  }
  if (size <= 256) {  // four blocks: each costs two modular powers
    const VxString plain = keyPair().decryptText(input);
    FUZZ_CHECK(plain.isSecure());
    FUZZ_CHECK(plain.length() <= 32 * static_cast<int>((size + 63) / 64));  // a block below the modulus
  }
  return 0;
}
