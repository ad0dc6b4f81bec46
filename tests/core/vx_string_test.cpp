#include "vx_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vx_string_test {

namespace {

std::string bytesOf(const VxString& s) { return std::string(s.value(), static_cast<size_t>(s.length())); }

// Whether the string's bytes lie inside the object itself.
bool isInline(const VxString& s) {
  const char* object = reinterpret_cast<const char*>(&s);
  return s.value() >= object && s.value() < object + sizeof s;
}

// Every released buffer: its size and whether it was all zero at the moment of release.
struct Released {
  int size;
  bool allZero;
};
std::vector<Released> released;

void recordRelease(const char* buf, int size) {
  bool zero = true;
  for (int i = 0; i < size; ++i) zero = zero && buf[i] == '\0';
  released.push_back({size, zero});
}

}  // namespace

class VxStringRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    released.clear();
    VxString::releaseHook = recordRelease;
  }
  void TearDown() override { VxString::releaseHook = nullptr; }
};

TEST(VxStringState, NewStringIsEmptyWithoutBuffer) {
  VxString s;
  EXPECT_EQ(s.classId(), 72);
  EXPECT_TRUE(s.isNull());
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(s.allocatedSize(), 0);
  EXPECT_STREQ(s.value(), "");
  EXPECT_FALSE(s.isSecure());
}

TEST(VxStringState, Constructors) {
  struct Case {
    VxString s;
    std::string bytes;
    bool isNull;
  };
  const Case cases[] = {
      {VxString(nullptr, 5), "", true},
      {VxString("abc", 0), "", true},
      {VxString("abc", -1), "", true},
      {VxString("a\0c", 3), std::string("a\0c", 3), false},
      {VxString(static_cast<const char*>(nullptr)), "", true},
      {VxString(""), "", false},  // as assignText(""): a 16-byte buffer
      {VxString("hello"), "hello", false},
      {VxString(-42), "-42", false},
      {VxString(INT_MIN), "-2147483648", false},
      {VxString(1.5f), "1.500000", false},
      {VxString(-0.25f), "-0.250000", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bytesOf(c.s), c.bytes);
    EXPECT_EQ(c.s.isNull(), c.isNull) << c.bytes;
  }
}

TEST(VxStringGrowth, AllocatedSizes) {
  struct Case {
    const char* what;
    void (*build)(VxString&);
    int alloc;
  };
  const Case cases[] = {
      {"assign 3", [](VxString& s) { s.assignText("abc"); }, 16},
      {"assign 4", [](VxString& s) { s.assignText("abcd"); }, 20},
      {"assign empty", [](VxString& s) { s.assignText(""); }, 16},
      {"assign 14 bytes", [](VxString& s) { s.assignBytes("abcdefghijklmn", 14); }, 60},
      {"one char on new", [](VxString& s) { s.appendChar('x'); }, 16},
      {"append 4 on new", [](VxString& s) { s.appendText("abcd"); }, 20},
      {"3 + 12 fills 16", [](VxString& s) { s.assignText("abc").appendText("defghijklmno"); }, 16},
      {"3 + 13 grows", [](VxString& s) { s.assignText("abc").appendText("defghijklmnop"); }, 68},
      {"char at 15 grows", [](VxString& s) { s.assignText("abc").appendText("defghijklmno").appendChar('p'); }, 68},
      {"assignInt", [](VxString& s) { s.assignInt(12345); }, 24},
      {"shorter text keeps buffer", [](VxString& s) { s.assignText("abcd").assignText("a"); }, 20},
      {"clear keeps buffer", [](VxString& s) { s.assignText("abcd").clear(); }, 20},
      {"assign 0 bytes clears", [](VxString& s) { s.assignText("abcd").assignBytes("x", 0); }, 20},
  };
  for (const Case& c : cases) {
    VxString s;
    c.build(s);
    EXPECT_EQ(s.allocatedSize(), c.alloc) << c.what;
    EXPECT_LT(s.length(), s.allocatedSize()) << c.what;
    EXPECT_EQ(s.value()[s.length()], '\0') << c.what;
  }
}

TEST(VxStringGrowth, AppendWithinBufferDoesNotReallocate) {
  VxString s("abc");
  const char* before = s.value();
  s.appendBytes("defgh", 5);
  EXPECT_EQ(s.value(), before);
  EXPECT_EQ(s.allocatedSize(), 16);
  EXPECT_EQ(bytesOf(s), "abcdefgh");
}

TEST_F(VxStringRelease, SecureBufferIsZeroedBeforeReleaseOnGrowthAndDestruction) {
  {
    VxString s;
    s.setSecure(true).assignText("key");              // 16 bytes
    s.appendText("-and-some-more-than-fits-inline");  // grows: the 16-byte buffer goes
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].size, 16);
    EXPECT_TRUE(released[0].allZero);
    EXPECT_EQ(bytesOf(s), "key-and-some-more-than-fits-inline");
    s.assignText(std::string(200, 'k').c_str());  // assignment growth
    ASSERT_EQ(released.size(), 2u);
    EXPECT_TRUE(released[1].allZero);
  }
  ASSERT_EQ(released.size(), 3u);  // destruction
  EXPECT_TRUE(released[2].allZero);
}

TEST_F(VxStringRelease, PlainBufferIsReleasedAsItIs) {
  { VxString s("plain"); }
  ASSERT_EQ(released.size(), 1u);
  EXPECT_FALSE(released[0].allZero);
}

TEST_F(VxStringRelease, ClearLeavesOldBytesAndWipeZeroesAll) {
  VxString s;
  s.setSecure(true).assignText("abc");
  s.clear();
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(s.value()[0], '\0');
  EXPECT_EQ(s.value()[1], 'b');
  EXPECT_EQ(s.value()[2], 'c');

  s.assignText("abc");
  s.wipe();
  EXPECT_EQ(s.length(), 3);
  for (int i = 0; i < s.allocatedSize(); ++i) EXPECT_EQ(s.value()[i], '\0') << i;
  EXPECT_TRUE(released.empty());
}

TEST_F(VxStringRelease, MoveStealsBufferAndFlag) {
  VxString a;
  a.setSecure(true).assignText("key-beyond-the-inline-size");  // a heap block
  const char* buf = a.value();
  VxString b(std::move(a));
  EXPECT_EQ(b.value(), buf);
  EXPECT_TRUE(b.isSecure());
  EXPECT_TRUE(a.isNull());
  EXPECT_EQ(a.length(), 0);
  EXPECT_EQ(a.allocatedSize(), 0);

  VxString c;
  c.setSecure(true).assignText("old secret");
  c = std::move(b);  // c's own buffer goes, wiped
  ASSERT_EQ(released.size(), 1u);
  EXPECT_TRUE(released[0].allZero);
  EXPECT_EQ(c.value(), buf);
  EXPECT_TRUE(b.isNull());
}

TEST(VxStringSecure, FlagTravelsOnlyByCopying) {
  VxString secret;
  secret.setSecure(true).assignText("pw");
  VxString copy(secret);
  EXPECT_TRUE(copy.isSecure());
  VxString assigned;
  assigned = secret;
  EXPECT_TRUE(assigned.isSecure());
  EXPECT_EQ(bytesOf(assigned), "pw");

  VxString plain;
  plain.assignText(secret.value());
  plain.append(secret);
  EXPECT_FALSE(plain.isSecure());

  secret.assignText("other");  // other assignments keep the flag
  EXPECT_TRUE(secret.isSecure());
  secret.assign(VxString("x"));
  EXPECT_FALSE(secret.isSecure());
}

TEST(VxStringSecure, LosingTheFlagByCopyLeavesNoSecretBehind) {
  for (const char* secret : {"secret-password", "secret-password-beyond-the-inline-bytes"}) {
    VxString s;
    s.setSecure(true).assignText(secret);
    const int alloc = s.allocatedSize();
    const int held = std::strlen(secret) < VxString::kInlineSize ? VxString::kInlineSize : alloc;
    s.assign(VxString("ab"));
    EXPECT_FALSE(s.isSecure());
    EXPECT_EQ(s.allocatedSize(), alloc);
    EXPECT_EQ(bytesOf(s), "ab");
    for (int i = 2; i < held; ++i) EXPECT_EQ(s.value()[i], '\0') << secret << " at " << i;
  }
}

TEST(VxStringAssign, NoOpsAndOwnBuffer) {
  VxString s("hello");
  const VxString* none = nullptr;
  s.assignText(nullptr);
  s.assignBytes(nullptr, 3);
  s.assignIfAny(none);
  s.assignText(s.value());
  s.assignBytes(s.value(), 2);  // the own buffer itself changes nothing
  EXPECT_EQ(bytesOf(s), "hello");
  const VxString& same = s;
  s = same;  // assigned to itself
  EXPECT_EQ(bytesOf(s), "hello");

  s.assignText(s.value() + 2);  // a tail of the own text
  EXPECT_EQ(bytesOf(s), "llo");

  VxString t;
  VxString empty;
  t.assignText("abc");
  t.copyFrom(empty);  // an empty source clears
  EXPECT_EQ(t.length(), 0);
  EXPECT_FALSE(t.isNull());
  t.assignIfAny(&s);
  EXPECT_EQ(bytesOf(t), "llo");
}

// Where assignBytes leaves the string as it was, assignBytesOrClear empties it: null bytes, or
// none; bytes of its own buffer still change nothing.
TEST(VxStringAssign, BytesOrClear) {
  const struct {
    const char* label;
    const char* bytes;
    int n;
    std::string bytesKept, orClear;
  } cases[] = {
      {"null", nullptr, 3, "hello", ""},
      {"none", "xyz", 0, "", ""},
      {"negative", "xyz", -1, "", ""},
      {"two of three", "xyz", 2, "xy", "xy"},
      {"a NUL inside", "a\0b", 3, std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    VxString kept("hello");
    VxString cleared("hello");
    kept.assignBytes(c.bytes, c.n);
    EXPECT_EQ(bytesOf(kept), c.bytesKept) << c.label;
    EXPECT_EQ(bytesOf(cleared.assignBytesOrClear(c.bytes, c.n)), c.orClear) << c.label;
  }
  VxString own("hello");
  own.assignBytesOrClear(own.value(), 2);
  EXPECT_EQ(bytesOf(own), "hello");
  VxString none;
  EXPECT_EQ(none.assignBytesOrClear(nullptr, 0).length(), 0);
}

// Every copy of a whole string is copyFrom: the flag comes along both ways, with the text.
TEST(VxStringAssign, EveryCopyPathTakesFlagAndText) {
  struct Case {
    const char* what;
    void (*copy)(VxString& to, const VxString& from);
  };
  const Case cases[] = {
      {"copyFrom", [](VxString& to, const VxString& from) { to.copyFrom(from); }},
      {"assign", [](VxString& to, const VxString& from) { to.assign(from); }},
      {"assignIfAny", [](VxString& to, const VxString& from) { to.assignIfAny(&from); }},
      {"operator=", [](VxString& to, const VxString& from) { to = from; }},
  };
  for (const auto& c : cases) {
    VxString secret("x");
    secret.setSecure(true);
    VxString plain("old");
    c.copy(plain, secret);
    EXPECT_TRUE(plain.isSecure()) << c.what;
    EXPECT_EQ(bytesOf(plain), "x") << c.what;

    VxString other("y");
    c.copy(secret, other);
    EXPECT_FALSE(secret.isSecure()) << c.what;
    EXPECT_EQ(bytesOf(secret), "y") << c.what;
  }
}

TEST(VxStringAppend, NumbersAndNoOps) {
  VxString s;
  const VxString* none = nullptr;
  s.appendText(nullptr).appendText("").appendBytes(nullptr, 4).appendBytes("abc", 0).appendBytes("abc", -2);
  s.appendIfAny(none).append(VxString());
  EXPECT_TRUE(s.isNull());

  s.appendInt(-17).appendChar(' ').appendFloat(2.5f).appendChar(' ').appendIfAny(&s);
  EXPECT_EQ(bytesOf(s), "-17 2.500000 -17 2.500000 ");
  EXPECT_EQ(s.appendCharLength('!'), 27);

  VxString bytes;
  bytes.appendBytes("a\0b", 3).appendChar('\0');
  EXPECT_EQ(bytesOf(bytes), std::string("a\0b\0", 4));
}

TEST(VxStringAppend, ZeroPadded) {
  struct Case {
    int value;
    int width;
    std::string text;
  };
  const Case cases[] = {
      {7, 3, "007"},
      {-7, 4, "-007"},
      {1234, 2, "1234"},
      {42, 0, "42"},
      {42, -5, "42"},
      {5, 31, std::string(30, '0') + "5"},
      {5, 1000000, std::string(30, '0') + "5"},  // cut to 31 characters
      {INT_MIN, INT_MAX, "-" + std::string(20, '0') + "2147483648"},
  };
  for (const Case& c : cases) {
    VxString s("<");
    s.appendZeroPadded(c.value, c.width);
    EXPECT_EQ(bytesOf(s), "<" + c.text) << c.value << " " << c.width;
  }
}

TEST(VxStringAppend, PaddedAndHexByte) {
  struct Padded {
    int value;
    int width;
    char fill;
    const char* text;
  };
  const Padded padded[] = {
      {-5, 4, '0', "00-5"}, {7, 3, '*', "**7"}, {123, 2, ' ', "123"}, {0, -1, 'x', "0"}, {12, 2, '.', "12"},
  };
  for (const Padded& c : padded) {
    VxString s;
    EXPECT_EQ(bytesOf(s.appendPadded(c.value, c.width, c.fill)), c.text) << c.value;
  }

  struct Hex {
    unsigned char byte;
    const char* text;
  };
  const Hex hex[] = {{10, "0A"}, {0, "00"}, {255, "FF"}, {0x5C, "5C"}, {0xA0, "A0"}};
  for (const Hex& c : hex) {
    VxString s;
    EXPECT_EQ(bytesOf(s.appendHexByte(c.byte)), c.text);
  }
}

TEST(VxStringAppend, OwnTextAsSource) {
  VxString s("abc");
  s.appendText("defgh");  // 8 in 16
  s.append(s);            // 17 > 16: grows while reading the old buffer
  EXPECT_EQ(bytesOf(s), "abcdefghabcdefgh");
  EXPECT_EQ(s.allocatedSize(), 68);
  s.appendBytes(s.value() + 1, 3);  // no growth
  EXPECT_EQ(bytesOf(s), "abcdefghabcdefghbcd");

  VxString secure;
  secure.setSecure(true).assignText("0123456789");  // 44 bytes: 20 and 40 fit, 80 grows
  for (int i = 0; i < 3; ++i) secure.appendText(secure.value());
  std::string expected;
  for (int i = 0; i < 8; ++i) expected += "0123456789";
  EXPECT_EQ(bytesOf(secure), expected);
  EXPECT_EQ(secure.allocatedSize(), 324);
}

TEST(VxStringAppend, SizesBeyondTheLargestLeaveTheStringAsItIs) {
  VxString s("abc");
  const char* buf = s.value();
  s.assignBytes("xyz", INT_MAX);             // 4n + 4 does not fit
  s.assignBytes("xyz", 600000000);           // nor here
  s.assignExact("xyz", VxString::kMaxSize);  // n + 1 just beyond
  s.appendBytes("xyz", INT_MAX);             // L + n does not fit
  s.appendBytes("xyz", INT_MAX - 3);         // L + n + 1 just beyond
  s.appendBytes("xyz", 600000000);
  EXPECT_EQ(bytesOf(s), "abc");
  EXPECT_EQ(s.value(), buf);
  EXPECT_EQ(s.allocatedSize(), 16);
}

TEST(VxStringAccess, CharAtSetCharAtDuplicate) {
  VxString s("abc");
  const struct {
    int pos;
    char c;
  } reads[] = {{-1, 0}, {0, 'a'}, {2, 'c'}, {3, 0}, {INT_MAX, 0}, {INT_MIN, 0}};
  for (const auto& r : reads) EXPECT_EQ(s.charAt(r.pos), r.c) << r.pos;
  s.setCharAt(1, 'X');
  s.setCharAt(3, 'Y');
  s.setCharAt(-1, 'Z');
  EXPECT_EQ(bytesOf(s), "aXc");
  EXPECT_EQ(VxString().charAt(0), 0);

  VxString withNul("a\0b", 3);
  char* d = withNul.duplicate();
  EXPECT_EQ(std::string(d, 4), std::string("a\0b\0", 4));
  delete[] d;
  d = VxString().duplicate();
  EXPECT_EQ(d[0], '\0');
  delete[] d;
}

TEST(VxStringTests, ContainsAndCharClasses) {
  struct Case {
    const char* text;
    const char* other;
    bool contains;
  };
  const Case cases[] = {
      {"", "", true},         {"abc", "", true},   {"", "a", false},     {"abcabd", "abd", true}, {"abc", "abc", true},
      {"abc", "abcd", false}, {"aab", "ab", true}, {"abc", "bd", false}, {"abc", "c", true},      {"xyz", "Y", false},
  };
  for (const Case& c : cases) EXPECT_EQ(VxString(c.text).contains(c.other), c.contains) << c.text << "/" << c.other;

  struct Classes {
    const char* text;
    bool newline;
    bool whitespace;
  };
  const Classes classes[] = {
      {"", false, false},  {"ab", false, false}, {"a b", false, true},   {"a\tb", false, true},
      {"a\n", true, true}, {"\rb", true, true},  {"a\vb", false, false},
  };
  for (const Classes& c : classes) {
    VxString s(c.text);
    EXPECT_EQ(s.hasNewline(), c.newline) << c.text;
    EXPECT_EQ(s.hasWhitespace(), c.whitespace) << c.text;
  }
  EXPECT_TRUE(VxString("abc").containsChar('c'));
  EXPECT_FALSE(VxString("abc").containsChar('d'));
  EXPECT_FALSE(VxString().containsChar('\0'));
  EXPECT_TRUE(VxString("a\0b", 3).containsChar('\0'));
}

TEST(VxStringTests, IntegerAndNumberShapes) {
  struct Case {
    const char* text;
    bool integer;
    bool number;
  };
  const Case cases[] = {
      {"", false, false},    {"-", true, true},     {"0", true, true},     {"-12", true, true},
      {"+12", false, true},  {".", false, true},    {"-.5", false, true},  {"1.2.3", false, false},
      {"..", false, false},  {".5.", false, false}, {"1-2", false, false}, {" 1", false, false},
      {"12a", false, false}, {"3.14", false, true}, {"1e5", false, false}, {"--1", false, false},
  };
  for (const Case& c : cases) {
    VxString s(c.text);
    EXPECT_EQ(s.isInteger(), c.integer) << c.text;
    EXPECT_EQ(s.isNumber(), c.number) << c.text;
  }
  EXPECT_FALSE(VxString("1\0", 2).isInteger());
}

TEST(VxStringConvert, ToIntAndToFloat) {
  struct Case {
    const char* text;
    int i;
    double f;
  };
  const Case cases[] = {
      {"", 0, 0.0},
      {"42", 42, 42.0},
      {"  -12abc", -12, -12.0},
      {"+7", 7, 7.0},
      {"abc", 0, 0.0},
      {"1.5e2", 1, 150.0},
      {"-.5", 0, -0.5},
      {"\t9", 9, 9.0},
      {"99999999999", INT_MAX, 99999999999.0},
      {"-99999999999", INT_MIN, -99999999999.0},
  };
  for (const Case& c : cases) {
    VxString s(c.text);
    EXPECT_EQ(s.toInt(), c.i) << c.text;
    EXPECT_DOUBLE_EQ(s.toFloat(), c.f) << c.text;
  }
}

TEST(VxStringConvert, ParseHex) {
  struct Case {
    const char* text;
    unsigned hex;
    unsigned char byte;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"1g", 16, 16},
      {"ff", 255, 255},
      {"ABC", 0xABC, 171},
      {"DEADbeef", 0xDEADBEEFu, 0xDE},
      {"123456789", 0x23456789u, 0x12},  // wraps at 32 bits
      {"f", 15, 15},
      {"zz", 0, 0},
  };
  for (const Case& c : cases) {
    VxString s(c.text);
    EXPECT_EQ(s.parseHex(), c.hex) << c.text;
    EXPECT_EQ(s.parseHexByte(), c.byte) << c.text;
  }
}

TEST(VxStringCompare, Table) {
  enum Sign { kNeg = -2, kZero = 0, kPos = 2 };  // kNeg/kPos: any value of that sign
  struct Case {
    VxString a;
    VxString b;
    bool equals;
    bool mode1;
    int compare;  // -1, 0, 1 exactly, or kNeg / kPos
    bool less;
    bool greater;
  };
  const Case cases[] = {
      {"", "", true, true, 0, false, false},
      {VxString(), "", true, true, 0, false, false},
      {"", "a", false, false, -1, true, false},
      {"a", "", false, false, 1, false, true},
      {"ABC", "abc", false, true, kNeg, true, false},
      {"abc", "ABC", false, true, kPos, false, true},
      {"abc", "abd", false, false, kNeg, true, false},
      {"b", "abc", false, false, kPos, false, true},
      {"ab", "abc", false, false, kNeg, true, false},
      {"abc", "abc", true, true, kZero, false, false},
      {VxString("a\0b", 3), VxString("a\0c", 3), true, true, kZero, false, false},  // the NUL ends the bytes
      {"a[", "A{", false, false, kPos, false, true},                                // only letters fold
  };
  for (const Case& c : cases) {
    const std::string label = bytesOf(c.a) + "|" + bytesOf(c.b);
    EXPECT_EQ(c.a.equals(c.b), c.equals) << label;
    EXPECT_EQ(c.a.notEquals(c.b), !c.equals) << label;
    EXPECT_EQ(c.a == c.b, c.equals) << label;
    EXPECT_EQ(c.a != c.b, !c.equals) << label;
    EXPECT_EQ(c.a.equalsMode(c.b, 0), c.equals) << label;
    EXPECT_EQ(c.a.equalsMode(c.b, 1), c.mode1) << label;
    EXPECT_EQ(c.a.equalsMode(c.b, 2), c.a.length() == 0 && c.b.length() == 0) << label;  // empty pairs are equal
    const int cmp = c.a.compare(c.b);
    if (c.compare == kNeg) {
      EXPECT_LT(cmp, 0) << label;
    } else if (c.compare == kPos) {
      EXPECT_GT(cmp, 0) << label;
    } else {
      EXPECT_EQ(cmp, c.compare) << label;
    }
    EXPECT_EQ(c.a.lessThan(c.b), c.less) << label;
    EXPECT_EQ(c.a.greaterThan(c.b), c.greater) << label;
    EXPECT_EQ(c.a.greaterOrEqual(c.b), !c.less) << label;
    EXPECT_EQ(c.a.lessOrEqual(c.b), !c.greater) << label;
  }
}

// Byte equality takes every byte: texts that differ only after a NUL differ, unlike equals.
TEST(VxStringCompare, SameBytesTakesEveryByte) {
  const VxString nulB("a\0b", 3), nulC("a\0c", 3);
  EXPECT_TRUE(VxString().sameBytes(""));
  EXPECT_TRUE(VxString("abc").sameBytes("abc"));
  EXPECT_FALSE(VxString("abc").sameBytes("ab"));
  EXPECT_FALSE(VxString("ab").sameBytes("abc", 3));
  EXPECT_TRUE(nulB.equals(nulC));
  EXPECT_FALSE(nulB.sameBytes(nulC));
  EXPECT_TRUE(nulB.sameBytes("a\0b", 3));
  EXPECT_FALSE(nulB.sameBytes("a"));  // a NUL-terminated text ends at its NUL
}

TEST(VxStringTransform, WithoutControlChars) {
  const char raw[] = {'a', 1, 9, static_cast<char>(233), 'b', 127, '\r', '\n', 0, 31, ' ', '~', static_cast<char>(128)};
  const VxString s(raw, sizeof raw);
  EXPECT_EQ(bytesOf(s.withoutControlChars()), "a\tb\r\n ~");
  EXPECT_EQ(s.length(), static_cast<int>(sizeof raw));
  EXPECT_EQ(VxString().withoutControlChars().length(), 0);
}

TEST(VxStringTransform, ReplaceAll) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* result;
  };
  const Case cases[] = {
      {"aaaa", "aa", "b", "bb"}, {"aaa", "aa", "b", "ba"},    {"abcabc", "bc", "", "aa"},
      {"abc", "", "x", "abc"},   {"abc", "abcd", "x", "abc"}, {"hello world", "o", "00", "hell00 w00rld"},
      {"", "a", "b", ""},        {"xyz", "xyz", "", ""},      {"a.b.c", ".", "::", "a::b::c"},
  };
  for (const Case& c : cases) {
    const VxString s(c.text);
    EXPECT_EQ(bytesOf(s.replaceAll(c.pattern, c.replacement)), c.result) << c.text;
    EXPECT_EQ(bytesOf(s), c.text);
  }
}

TEST(VxStringOutput, StreamAndPrint) {
  std::ostringstream os;
  os << VxString("hi") << '|' << VxString();
  EXPECT_EQ(os.str(), "hi|");

  ::testing::internal::CaptureStdout();
  VxString("hi").print();
  VxString().print();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "VxString:\n\tsize: 16\n\tlength: 2\n\tdata: 'hi'\n"
            "VxString:\n\tsize: 0\n\tlength: 0\n\tdata: ''\n");
}

TEST(VxStringWipe, WipeBytesZeroesExactlyN) {
  char buf[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  wipeBytes(buf + 1, 5);
  EXPECT_EQ(std::string(buf, 8), std::string("a\0\0\0\0\0gh", 8));
  wipeBytes(nullptr, 4);
  wipeBytes(buf, 0);
  wipeBytes(buf, -1);
  EXPECT_EQ(buf[0], 'a');
}

// A text read whole takes a buffer of its length and one; a larger buffer is kept, and appends grow as ever.
TEST(VxStringGrowth, AssignExactSizesToTheText) {
  VxString s;
  s.assignExact("abcdefghijklmn", 14);
  EXPECT_EQ(bytesOf(s), "abcdefghijklmn");
  EXPECT_EQ(s.allocatedSize(), 15);
  s.assignExact("ab", 2);  // fits: buffer kept
  EXPECT_EQ(bytesOf(s), "ab");
  EXPECT_EQ(s.allocatedSize(), 15);
  s.assignExact("x", 0);  // empties
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(s.value()[0], '\0');
  s.appendText("0123456789abcdef");  // 16 > 14: grows by the append rule, 4 * 16 + 4
  EXPECT_EQ(s.allocatedSize(), 68);
  VxString big("abc");
  big.assignExact("xyz", INT_MAX);  // n + 1 does not fit
  EXPECT_EQ(bytesOf(big), "abc");
}

// The bytes live inside the object while they fit its kInlineSize bytes, whatever the allocated size; a
// heap block, of the allocated size, comes only when they outgrow it. Every buffer given up, inline or
// heap, passes the release hook once, with the bytes it held: an inline one at most kInlineSize.
TEST_F(VxStringRelease, InlineAndHeapBoundaries) {
  static_assert(VxString::kInlineSize == 24, "the sizes below are worked out for 24 inline bytes");
  static const char kText[] = "abcdefghijklmnopqrstuvwxyz";
  struct Case {
    const char* what;
    void (*build)(VxString&);
    int length;  // of kText
    int alloc;
    bool inlined;
    size_t releasedBefore;  // buffers released before destruction
  };
  const Case cases[] = {
      {"exact 23", [](VxString& s) { s.assignExact(kText, 23); }, 23, 24, true, 0},
      {"exact 24", [](VxString& s) { s.assignExact(kText, 24); }, 24, 25, false, 0},
      {"assign 5", [](VxString& s) { s.assignBytes(kText, 5); }, 5, 24, true, 0},
      {"assign 6", [](VxString& s) { s.assignBytes(kText, 6); }, 6, 28, true, 0},
      {"assign 23", [](VxString& s) { s.assignBytes(kText, 23); }, 23, 96, true, 0},
      {"assign 24", [](VxString& s) { s.assignBytes(kText, 24); }, 24, 100, false, 0},
      {"append 5 on new", [](VxString& s) { s.appendBytes(kText, 5); }, 5, 24, true, 0},
      {"append 6 + 17", [](VxString& s) { s.appendBytes(kText, 6).appendBytes(kText + 6, 17); }, 23, 28, true, 0},
      {"char onto 4", [](VxString& s) { s.assignExact(kText, 4).appendChar('e'); }, 5, 24, true, 0},  // 4 * 4 + 8
      {"char onto 22 in 92", [](VxString& s) { s.assignBytes(kText, 22).appendChar('w'); }, 23, 92, true, 0},
      {"char onto 23", [](VxString& s) { s.assignExact(kText, 23).appendChar('x'); }, 24, 100, false, 1},
      // The allocated size holds the bytes, the inline buffer does not: a heap block of that size.
      {"append 1 onto 23 in 96", [](VxString& s) { s.assignBytes(kText, 23).appendChar('x'); }, 24, 96, false, 1},
      {"assign 25 onto 6 in 28", [](VxString& s) { s.assignBytes(kText, 6).assignBytes(kText, 25); }, 25, 28, false, 1},
      {"exact 24 onto 23", [](VxString& s) { s.assignExact(kText, 23).assignExact(kText, 24); }, 24, 25, false, 1},
      {"exact 24 onto 23 in 96", [](VxString& s) { s.assignBytes(kText, 23).assignExact(kText, 24); }, 24, 96, false,
       1},
  };
  for (const Case& c : cases) {
    released.clear();
    {
      VxString s;
      c.build(s);
      EXPECT_EQ(bytesOf(s), std::string(kText, static_cast<size_t>(c.length))) << c.what;
      EXPECT_EQ(s.value()[s.length()], '\0') << c.what;
      EXPECT_EQ(s.allocatedSize(), c.alloc) << c.what;
      EXPECT_EQ(isInline(s), c.inlined) << c.what;
      EXPECT_EQ(released.size(), c.releasedBefore) << c.what;
    }
    ASSERT_EQ(released.size(), c.releasedBefore + 1) << c.what;
    EXPECT_EQ(released.back().size, c.inlined ? std::min(c.alloc, 24) : c.alloc) << c.what;
    if (c.releasedBefore == 1 && !c.inlined) {
      EXPECT_LE(released.front().size, 24) << c.what;
    }
  }
}

TEST_F(VxStringRelease, AppendOwnBytesWithinAndOutOfTheInlineBuffer) {
  VxString s;
  s.setSecure(true).assignExact("abc", 3);  // 4 bytes
  const char* at = s.value();
  s.appendBytes(s.value() + 1, 2);  // 24 bytes, still inline: nothing released
  EXPECT_EQ(bytesOf(s), "abcbc");
  EXPECT_EQ(s.value(), at);
  EXPECT_EQ(s.allocatedSize(), 24);
  EXPECT_TRUE(released.empty());

  s.appendText("0123456789abcdef");  // 21 bytes in 24
  s.append(s);                       // 43: to the heap, read from the inline bytes before they are wiped
  EXPECT_EQ(bytesOf(s), "abcbc0123456789abcdefabcbc0123456789abcdef");
  EXPECT_EQ(s.allocatedSize(), 4 * 42 + 4);
  EXPECT_FALSE(isInline(s));
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].size, 24);
  EXPECT_TRUE(released[0].allZero);
}

TEST_F(VxStringRelease, MoveCopiesInlineBytesAndWipesTheSecureSource) {
  VxString a;
  a.setSecure(true).assignExact("inline-secret", 13);
  VxString b(std::move(a));
  EXPECT_EQ(bytesOf(b), "inline-secret");
  EXPECT_TRUE(isInline(b));
  EXPECT_TRUE(b.isSecure());
  EXPECT_EQ(b.allocatedSize(), 14);
  EXPECT_TRUE(a.isNull());
  EXPECT_EQ(a.length(), 0);
  EXPECT_EQ(a.allocatedSize(), 0);
  EXPECT_STREQ(a.value(), "");
  ASSERT_EQ(released.size(), 1u);  // a's inline buffer, zeroed
  EXPECT_EQ(released[0].size, 14);
  EXPECT_TRUE(released[0].allZero);
  a.assignText("again");
  EXPECT_EQ(bytesOf(a), "again");

  // A heap string moved over an inline one: the inline buffer is released, the block taken over.
  VxString heap(std::string(40, 'h').c_str());
  const char* block = heap.value();
  released.clear();
  b = std::move(heap);
  EXPECT_EQ(b.value(), block);
  EXPECT_FALSE(b.isSecure());
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].size, 14);
  EXPECT_TRUE(released[0].allZero);
  EXPECT_TRUE(heap.isNull());
  EXPECT_STREQ(heap.value(), "");  // not the bytes it held inline before it grew

  // An inline string moved over a heap one: the block is freed, the bytes copied.
  VxString small("abc");
  released.clear();
  b = std::move(small);
  EXPECT_EQ(bytesOf(b), "abc");
  EXPECT_TRUE(isInline(b));
  EXPECT_EQ(b.allocatedSize(), 16);
  ASSERT_EQ(released.size(), 2u);  // b's block, then small's inline buffer
  EXPECT_EQ(released[0].size, 164);
  EXPECT_EQ(released[1].size, 16);
  EXPECT_TRUE(small.isNull());

  std::vector<VxString> grown;  // relocation by move keeps every string's bytes
  for (int i = 0; i < 40; ++i) grown.emplace_back(std::to_string(i * 1000).c_str());
  for (int i = 0; i < 40; ++i) EXPECT_EQ(bytesOf(grown[static_cast<size_t>(i)]), std::to_string(i * 1000)) << i;
}

TEST_F(VxStringRelease, SecureInlineBufferIsZeroedOnDestruction) {
  {
    VxString s;
    s.setSecure(true).assignExact("pin-1234", 8);
    EXPECT_TRUE(isInline(s));
  }
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].size, 9);
  EXPECT_TRUE(released[0].allZero);
  { VxString never; }  // no buffer, nothing released
  EXPECT_EQ(released.size(), 1u);
}

}  // namespace vx_string_test
