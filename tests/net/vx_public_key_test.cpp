#include "vx_public_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vx_test_text.h"

namespace vx_public_key_test {

namespace {

std::string hexOf(const VxBigInt& n) { return n.toHex().value(); }

VxString bytes(const std::string& s) { return VxString(s.data(), static_cast<int>(s.size())); }

// A small deterministic generator for seeds and texts of non-zero bytes.
class Bytes {
 public:
  explicit Bytes(uint32_t seed) : state_(seed) {}
  std::string next(int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
      state_ = state_ * 1103515245u + 12345u;
      out.push_back(static_cast<char>(1 + (state_ >> 16) % 255));
    }
    return out;
  }

 private:
  uint32_t state_;
};

// Seeds that give a tiny key: p = 1283, q = 1543, modulus 1979669, exponent 50003 (d = 1191491).
TEST(VxKeyPair, TinyKey) {
  VxKeyPair key;
  ASSERT_TRUE(key.create(bytes(std::string("\x06\x00", 2)), bytes(std::string("\x05\x00", 2))));
  EXPECT_EQ(key.p(), VxBigInt(1283));  // p <= q whatever the seed order
  EXPECT_EQ(key.q(), VxBigInt(1543));
  EXPECT_EQ(key.modulus(), VxBigInt(1979669));
  EXPECT_EQ(key.exponent(), VxBigInt(50003));
  EXPECT_EQ(key.blockDigits(), 8);
  struct Case {
    int m;
    int c;
  };
  const std::vector<Case> cases = {
      {0, 0}, {1, 1}, {2, 1617895}, {65, 606170}, {1000, 1571879}, {1979668, 1979668},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(key.encryptBlock(VxBigInt(c.m)), VxBigInt(c.c)) << c.m;
    EXPECT_EQ(key.decryptBlock(VxBigInt(c.c)), VxBigInt(c.m)) << c.c;
  }
}

TEST(VxKeyPair, EqualPrimesMakeNoKey) {
  VxKeyPair key;
  // Both seeds lie below the first prime after the small-prime table, 1229.
  EXPECT_FALSE(key.create("A", "B"));
  EXPECT_TRUE(key.modulus().isZero());
  EXPECT_FALSE(key.create("same seed text!!", "same seed text!!"));
  EXPECT_FALSE(key.create("", ""));                        // both 0: the search still ends, at 1229
  EXPECT_TRUE(key.decryptText("00000001").length() == 0);  // a pair not made deciphers nothing
}

// A 254-bit key from two 16-byte seeds, its numbers and one cipher block, worked out apart.
TEST(VxKeyPair, KnownKeyAndBlock) {
  VxKeyPair key;
  ASSERT_TRUE(key.create("vexa seed number", "second seed text"));
  EXPECT_EQ(hexOf(key.p()),
            "7365636f"
            "6e642073"
            "65656420"
            "74657899");  // "second seed text" + 0x25
  EXPECT_EQ(hexOf(key.q()),
            "76657861"
            "20736565"
            "64206e75"
            "6d62660f");  // "vexa seed number" + 0x9d
  EXPECT_EQ(hexOf(key.modulus()), "355e7918e6804e1c0ea2a643ec0c28c816ee811c465fb39c20236b658f9106f7");
  EXPECT_EQ(key.exponent(), VxBigInt(50003));
  EXPECT_EQ(str(key.encryptText("secret password!")),
            "0d1355d50e6946280338a6fe9a8f43c4e1027b1d362d0bac5d2caac632632646");
  // Two blocks: the 17th byte fills a second block with 15 zero bytes.
  const std::string two = str(key.encryptText("secret password!x"));
  EXPECT_EQ(two.size(), 128u);
  EXPECT_EQ(two.substr(64), "1fd8e4af146a09f7f55b465c34fa5920c4d8123111bb4b77acab6a3c16b758f6");
  EXPECT_EQ(str(key.encryptText("")), "");
}

// Blocks whose cipher number is small (here 0 and 1, whatever the key) are written at full width,
// so the blocks after them are still read from the right place.
TEST(VxKeyPair, ShortCipherNumbersKeepTheirWidth) {
  VxKeyPair key;
  ASSERT_TRUE(key.create("vexa seed number", "second seed text"));
  const std::string zeros(16, '\0');
  const std::string one = std::string(15, '\0') + "\x01";
  const VxString cipher = key.encryptText(bytes(zeros + one + "pw"));
  ASSERT_EQ(cipher.length(), 3 * 64);
  EXPECT_EQ(str(cipher).substr(0, 128), std::string(64, '0') + std::string(63, '0') + "1");
  const VxString plain = key.decryptText(cipher);
  EXPECT_EQ(str(plain), "\x01pw");  // zero bytes go with the filling
  EXPECT_TRUE(plain.isSecure());
}

TEST(VxKeyPair, RoundTripsOverSeedsAndTexts) {
  Bytes random(20261212);
  for (int pair = 0; pair < 6; ++pair) {
    VxKeyPair key;
    const std::string seed1 = random.next(16);
    const std::string seed2 = random.next(16);
    ASSERT_TRUE(key.create(bytes(seed1), bytes(seed2))) << pair;
    EXPECT_EQ(key.blockDigits(), 64) << pair;
    EXPECT_EQ(key.modulus(), key.p() * key.q()) << pair;
    for (int length : {1, 2, 15, 16, 17, 31, 32, 33, 100}) {
      const std::string text = random.next(length);
      const VxString cipher = key.encryptText(bytes(text));
      EXPECT_EQ(cipher.length(), 64 * ((length + 15) / 16)) << pair << "/" << length;
      EXPECT_EQ(str(key.decryptText(cipher)), text) << pair << "/" << length;
    }
  }
}

TEST(VxPublicKey, ReadFromTexts) {
  VxPublicKey key;
  EXPECT_EQ(str(key.encryptText("no key")), "");  // zero modulus
  key.exponent().fromHex("0000c353");
  key.modulus().fromHex("355e7918e6804e1c0ea2a643ec0c28c816ee811c465fb39c20236b658f9106f7");
  EXPECT_EQ(str(key.encryptText("secret password!")),
            "0d1355d50e6946280338a6fe9a8f43c4e1027b1d362d0bac5d2caac632632646");
}

// Keys of up to kMaxKeyBits bits encipher; a larger modulus or exponent, from a text or from
// arithmetic, gives no cipher text, and create makes no key from longer seeds.
TEST(VxPublicKey, KeysUpToTheBitBound) {
  const int digits = static_cast<int>(VxPublicKey::kMaxKeyBits / 4);
  VxBigInt widest;  // 2^2048 - 1
  ASSERT_EQ(widest.fromHex(std::string(digits, 'f').c_str()), digits);
  ASSERT_EQ(widest.words().bitLength(), VxPublicKey::kMaxKeyBits);
  const VxBigInt oneBitMore = widest * VxBigInt(2) + VxBigInt(1);  // odd, 2,049 bits

  // At the bound: with exponent 3 a 16-byte block m gives m^3 (below 2^384), written at the
  // modulus's full width of 512 digits.
  VxPublicKey key;
  key.modulus() = widest;
  key.exponent() = VxBigInt(3);
  const VxBigInt m = textToNumber("secret password!");
  const std::string cube = hexOf(m * m * m);
  EXPECT_EQ(str(key.encryptText("secret password!")), std::string(digits - cube.size(), '0') + cube);

  struct Case {
    const char* label;
    VxBigInt modulus;
    VxBigInt exponent;
  };
  const std::vector<Case> cases = {
      {"modulus past the bound", oneBitMore, VxBigInt(3)},
      {"exponent past the bound", widest, oneBitMore},
  };
  for (const auto& c : cases) {
    VxPublicKey wide;
    wide.modulus() = c.modulus;
    wide.exponent() = c.exponent;
    EXPECT_EQ(str(wide.encryptText("secret password!")), "") << c.label;
  }
  // A key text past the bound is refused: the modulus stays zero and nothing is enciphered.
  VxPublicKey fromText;
  EXPECT_EQ(fromText.modulus().fromHex(("1" + std::string(digits, '0')).c_str()), -1);
  fromText.exponent().fromHex("0000c353");
  EXPECT_TRUE(fromText.modulus().isZero());
  EXPECT_EQ(str(fromText.encryptText("secret password!")), "");

  VxKeyPair pair;
  const std::string longSeed(VxKeyPair::kMaxSeedBytes + 1, 'x');
  EXPECT_FALSE(pair.create(bytes(longSeed), "second seed text"));
  EXPECT_FALSE(pair.create("second seed text", bytes(longSeed)));
  EXPECT_TRUE(pair.modulus().isZero());
  ASSERT_TRUE(pair.create("vexa seed number", "second seed text"));
  const VxString cipher = pair.encryptText("pw");
  pair.modulus() = oneBitMore;
  EXPECT_EQ(str(pair.decryptText(cipher)), "");
}

}  // namespace

}  // namespace vx_public_key_test
