#include "vx_ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace vx_ascii_test {

namespace {

// Each class against the bytes that belong to it, over all 256 bytes: the three kinds of white
// space differ in the carriage return and the line feed alone.
TEST(VxAscii, EachClassHoldsExactlyItsBytes) {
  const struct {
    const char* label;
    bool (*in)(char);
    std::string bytes;
  } classes[] = {
      {"digit", vxIsDigit, "0123456789"},
      {"whitespace", vxIsWhitespace, " \t\r\n"},
      {"blank in line", vxIsBlankInLine, " \t\r"},
      {"blank or line feed", vxIsBlankOrLineFeed, " \t\n"},
  };
  for (const auto& c : classes) {
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      EXPECT_EQ(c.in(byte), c.bytes.find(byte) != std::string::npos) << c.label << ", byte " << b;
    }
  }
}

// Both cases of a-f, every other byte -1.
TEST(VxAscii, HexValues) {
  const std::string digits = "0123456789abcdef";
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const size_t lower = digits.find(static_cast<char>(b >= 'A' && b <= 'F' ? b - 'A' + 'a' : b));
    const int expected = lower != std::string::npos ? static_cast<int>(lower) : -1;
    EXPECT_EQ(vxHexValue(byte), expected) << "byte " << b;
  }
}

}  // namespace

}  // namespace vx_ascii_test
