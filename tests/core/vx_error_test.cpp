/*
 * Checks an error object that holds a single text: its tagged and text forms, reading them back,
 * and copying. Reading changes the text only when the input brings a usable one, so several checks
 * read into an object that already has a text.
 */
#include "vx_error.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"

namespace vx_error_test {

namespace {

TEST(VxError, Identity) {
  VxError e;
  EXPECT_EQ(e.classId(), 52);
  EXPECT_STREQ(e.typeName().value(), "error");
  EXPECT_EQ(e.value().length(), 0);
}

TEST(VxError, TaggedForm) {
  struct Case {
    const char* text;
    const char* bytes;
  } cases[] = {
      {"x", "00 00 00 01  00 01 00 03 00 00 00 01 78"},
      {"", "00 00 00 01  00 01 00 03 00 00 00 00"},
      {"no host", "00 00 00 01  00 01 00 03 00 00 00 07 6e 6f 20 68 6f 73 74"},
  };
  for (const Case& c : cases) {
    VxError e{VxString(c.text)};
    e.toBuffer();
    EXPECT_EQ(bufferOf(e), hexBytes(c.bytes)) << c.text;
    // Starts with a text of its own, so that a value which was read can be told from one left
    // alone.
    VxError back(VxString("before"));
    ASSERT_EQ(readBytes(back, hexBytes(c.bytes)), VX_BUFFER_OK);
    // An empty string element leaves the text as it was.
    EXPECT_STREQ(back.value().value(), *c.text ? c.text : "before");
  }
}

TEST(VxError, TextForm) {
  VxError e(VxString("x"));
  e.toText();
  EXPECT_EQ(textOf(e), "<version>1</version>\n<object type = 'error'>\n\t<value>x</value>\n</object>");

  for (const char* text : {"x", "couldn't <open> & \"close\"", "two\nlines"}) {
    // The braces matter: with parentheses this line would declare a function that takes a VxString
    // named text.
    VxError source{VxString(text)};
    source.toText();
    VxError back;
    ASSERT_EQ(readText(back, wrapped(textOf(source))), VX_TEXT_OK) << text;
    EXPECT_STREQ(back.value().value(), text);
  }

  // Without the member the text stays.
  VxError kept(VxString("kept"));
  ASSERT_EQ(readText(kept, wrapped("<version>1</version>\n<object type = 'error'>\n</object>")), VX_TEXT_OK);
  EXPECT_STREQ(kept.value().value(), "kept");
}

TEST(VxError, CopyAndAssign) {
  VxError a(VxString("first"));
  VxError b(a);
  b.setValue("second");
  EXPECT_STREQ(a.value().value(), "first");
  EXPECT_STREQ(b.value().value(), "second");
  // Gives the source a filled buffer, so the length of 0 below shows that assignment copies the
  // text alone.
  a.toBuffer();
  VxError c;
  c = a;
  EXPECT_STREQ(c.value().value(), "first");
  EXPECT_EQ(c.bufferLength(), 0);
  c.assign(b);
  EXPECT_STREQ(c.value().value(), "second");
}

}  // namespace

}  // namespace vx_error_test
