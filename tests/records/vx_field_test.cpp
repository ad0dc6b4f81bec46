/*
 * Exercises a field, which is a name plus a one-character sign, and the list that holds fields.
 * Building a field from a string or calling setText splits a leading sign off the text. The pack
 * tests show that name and sign then travel as separate elements, and the list test covers copying
 * over old contents.
 */
#include "vx_field.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_field_test {

namespace {

// Six characters act as signs here: ~ = > < % and *. Just the first byte is examined and one sign
// is removed, so "==x" gives sign = and name "=x", while " =x" starts with a space and stays
// whole.
TEST(VxField, TextRuleTakesOneLeadingSign) {
  struct Case {
    const char* text;
    char sign;
    const char* name;
  };
  const Case cases[] = {
      {"~render", '~', "render"}, {"render", 0, "render"}, {"=", '=', ""},   {"==x", '=', "=x"}, {"", 0, ""},
      {">5", '>', "5"},           {"<5", '<', "5"},        {"%a", '%', "a"}, {"*", '*', ""},     {"a~b", 0, "a~b"},
      {" =x", 0, " =x"},          {"!x", 0, "!x"},
  };
  for (const Case& c : cases) {
    const VxField field{VxString(c.text)};
    EXPECT_EQ(field.sign(), c.sign) << "[" << c.text << "]";
    EXPECT_EQ(str(field.name()), c.name) << "[" << c.text << "]";
  }

  // A text without a sign replaces the name and keeps the sign set before.
  VxField kept(VxString(">old"));
  kept.setText(VxString("new"));
  EXPECT_EQ(kept.sign(), '>');
  EXPECT_EQ(str(kept.name()), "new");
  // A text of bytes keeps a NUL as a name byte, never as a sign.
  kept.setText(VxString("\0=", 2));
  EXPECT_EQ(kept.sign(), '>');
  EXPECT_EQ(kept.name().length(), 2);
}

TEST(VxFieldPack, NewFieldWritesSignZero) {
  VxField fresh;
  EXPECT_EQ(fresh.classId(), 22);
  EXPECT_EQ(str(fresh.typeName()), "field");
  fresh.toBuffer();
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 01 00 03 00 00 00 00"  // name ""
                                      "  00 02 00 02 00"));        // sign 0
}

TEST(VxFieldPack, WorkedExampleInBothForms) {
  VxField field(VxString("~render"));
  field.toBuffer();
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 03 00 00 00 06 72 65 6E 64 65 72"  // name render
      "  00 02 00 02 7E");                           // sign ~
  EXPECT_EQ(bufferOf(field), body);
  // Starting with sign > and name x shows that reading overwrites both.
  VxField back(VxString(">x"));
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(back.sign(), '~');
  EXPECT_EQ(str(back.name()), "render");

  field.toText();
  // The text form writes the sign as a decimal character code: 126 is 7E, the ~.
  const std::string doc =
      "<version>1</version>\n<object type = 'field'>\n\t<name>render</name>\n\t<sign>126</sign>\n</object>";
  EXPECT_EQ(textOf(field), doc);
  VxField fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fromDoc.sign(), '~');
  EXPECT_EQ(str(fromDoc.name()), "render");
}

TEST(VxFieldList, CopyFromIsDeepAndCounts) {
  VxFieldList source;
  source.appendOrDelete(new VxField(VxString("%a")));
  source.appendOrDelete(new VxField(VxString("b")));
  VxFieldList copy;
  copy.appendOrDelete(new VxField(VxString("gone")));
  // copyFrom replaces the old contents and returns the number of items copied, so "gone" is
  // dropped and the result is 2, not 3.
  EXPECT_EQ(copy.copyFrom(source), 2);
  source.clear();
  ASSERT_EQ(copy.count(), 2);
  EXPECT_EQ(copy.get(0)->sign(), '%');
  EXPECT_EQ(str(copy.get(0)->name()), "a");
  EXPECT_EQ(str(copy.get(1)->name()), "b");

  EXPECT_EQ(copy.copyFrom(VxFieldList()), 0);
  EXPECT_EQ(copy.count(), 0);
  EXPECT_EQ(copy.classId(), 23);
  EXPECT_EQ(str(copy.typeName()), "field_list");
}

}  // namespace

}  // namespace vx_field_test
