/*
 * Checks that printable turns the bytes 0x00 to 0x1F and 0x7F into a backslash, an x and two
 * uppercase hex digits, and passes other bytes through unchanged.
 */
#include "vx_printable.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_test_text.h"

namespace vx_printable_test {

namespace {

TEST(Printable, EscapesControlCharactersAndKeepsEveryOtherByte) {
  const struct {
    const char* label;
    std::string text;
    std::string shown;
  } cases[] = {
      {"empty", "", ""},
      {"plain host", "render-07.farm", "render-07.farm"},
      {"line break forging a second line", "a\nERROR: b", "a\\x0AERROR: b"},
      {"carriage return, tab, escape", "\r\t\x1b", "\\x0D\\x09\\x1B"},
      {"nul inside the text", std::string("a\0b", 3), "a\\x00b"},
      {"lowest and highest control", std::string("\x01\x1f", 2), "\\x01\\x1F"},
      {"delete", "x\x7fy", "x\\x7Fy"},
      {"space and tilde stay", " ~", " ~"},
      {"bytes above 0x7F stay", "\x80\xc3\xa9\xff", "\x80\xc3\xa9\xff"},
      {"a backslash is not escaped", "\\x41", "\\x41"},
  };
  // The length goes in with the data because a text with a zero byte would end early if read as a
  // C string; "a\0b" must give six characters.
  for (const auto& c : cases)
    EXPECT_EQ(str(printable(VxString(c.text.data(), static_cast<int>(c.text.size())))), c.shown)
        << "[" << c.label << "]";
}

TEST(Printable, AnAllControlTextGrowsFourfoldAtMost) {
  std::string text;
  for (int c = 0; c < 0x20; ++c) text.push_back(static_cast<char>(c));
  text.push_back('\x7f');
  const VxString shown = printable(VxString(text.data(), static_cast<int>(text.size())));
  // 33 bytes go in, 0x00 to 0x1F and then 0x7F, and each becomes four characters, so 132 are
  // expected.
  EXPECT_EQ(shown.length(), 4 * static_cast<int>(text.size()));
  EXPECT_EQ(str(shown).substr(0, 12), "\\x00\\x01\\x02");
  EXPECT_EQ(str(shown).substr(shown.length() - 8), "\\x1F\\x7F");
}

}  // namespace

}  // namespace vx_printable_test
