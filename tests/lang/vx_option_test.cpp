/*
 * Tests a single option record and the list that holds such records: defaults, prefix matching,
 * copying, and the binary and text forms. An object is first written with toBuffer or toText, and
 * bufferOf or textOf then picks up the result from that same object, so the write has to come
 * first. Reading goes the other way through readBytes and readText. An option writes none of its
 * members, so the round trips check how many items return, not what they held.
 */
#include "vx_option.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"
#include "vx_test_text.h"

namespace vx_option_test {

namespace {

// Returns a heap object that the caller must take over; the list test passes it straight to
// appendOrDelete.
VxOption* givenOption(int kind, const char* name, const char* value) {
  auto* option = new VxOption(kind, name);
  option->setValue(value).setGiven(true);
  return option;
}

TEST(VxOption, Identity) {
  const VxOption option;
  EXPECT_EQ(option.classId(), 53);
  EXPECT_EQ(str(option.typeName()), "option");
  EXPECT_EQ(option.kind(), 0);
  EXPECT_EQ(str(option.name()), "");
  EXPECT_EQ(str(option.value()), "");
  EXPECT_FALSE(option.isGiven());

  const VxOption count(VX_OPTION_INT, "count");
  EXPECT_EQ(count.kind(), 3);
  EXPECT_EQ(str(count.name()), "count");
  EXPECT_EQ(str(count.value()), "");
  EXPECT_FALSE(count.isGiven());
  // The kinds are compared with plain numbers, so renumbering the constants fails here even if all
  // code using the names still agrees.
  EXPECT_EQ(VX_OPTION_FLAG, 1);
  EXPECT_EQ(VX_OPTION_STRING, 2);
  EXPECT_EQ(VX_OPTION_SIGNED_INT, 4);

  const VxOptionList list;
  EXPECT_EQ(list.classId(), 54);
  EXPECT_EQ(str(list.typeName()), "option_list");
  EXPECT_EQ(list.count(), 0);
}

// A match counts the characters of the text when it is a leading part of the name: "verb" against
// "verbose" gives 4, while "verbosex" runs past the name and gives 0. An empty text gives 0 even
// for an empty name, so 0 alone cannot tell that exact match from no match.
TEST(VxOption, MatchLength) {
  const struct {
    const char* name;
    const char* text;
    int length;
  } cases[] = {
      {"verbose", "v", 1}, {"verbose", "verb", 4}, {"verbose", "verbose", 7}, {"verbose", "verbosex", 0},
      {"verbose", "", 0},  {"verbose", "erb", 0},  {"verbose", "Verb", 0},    {"verbose", "vx", 0},
      {"", "", 0},         {"", "a", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VxOption(VX_OPTION_FLAG, c.name).matchLength(c.text), c.length) << c.name << " / " << c.text;
  }
}

TEST(VxOption, SettersChainAndCopiesCarryEveryField) {
  VxOption option(VX_OPTION_STRING, "name");
  option.setName("file").setValue("a.txt").setGiven(true);
  EXPECT_EQ(str(option.name()), "file");

  VxOption copy(option);
  EXPECT_EQ(copy.kind(), VX_OPTION_STRING);
  EXPECT_EQ(str(copy.name()), "file");
  EXPECT_EQ(str(copy.value()), "a.txt");
  EXPECT_TRUE(copy.isGiven());
  copy.setValue("b.txt");
  EXPECT_EQ(str(option.value()), "a.txt");

  // The target starts with kind 0 and not given, so the values expected below can only come from
  // the assignment.
  VxOption assigned;
  assigned = option;
  EXPECT_EQ(assigned.kind(), VX_OPTION_STRING);
  EXPECT_EQ(str(assigned.value()), "a.txt");
  EXPECT_TRUE(assigned.isGiven());
}

// The option's field table is empty: a new option and a filled one write the same nothing.
TEST(VxOption, WritesAnEmptyObjectInBothForms) {
  VxOption fresh;
  VxOption filled(VX_OPTION_INT, "count");
  filled.setValue("5").setGiven(true);
  for (VxOption* option : {&fresh, &filled}) {
    option->toBuffer();
    EXPECT_EQ(bufferOf(*option), hexBytes("00 00 00 01"));
    option->toText();
    EXPECT_EQ(textOf(*option), "<version>1</version>\n<object type = 'option'>\n</object>");
  }

  // Reading changes nothing: the record carries none of its members.
  filled.toBuffer();
  // The two forms report an option without fields differently: bytes that end after the version
  // read as empty, while the text still has its object element and reads as OK.
  EXPECT_EQ(readBytes(filled, bufferOf(filled)), VX_BUFFER_EMPTY);
  filled.toText();
  EXPECT_EQ(readText(filled, wrapped(textOf(filled))), VX_TEXT_OK);
  EXPECT_EQ(filled.kind(), VX_OPTION_INT);
  EXPECT_EQ(str(filled.name()), "count");
  EXPECT_EQ(str(filled.value()), "5");
  EXPECT_TRUE(filled.isGiven());
}

TEST(VxOptionList, EmptyList) {
  VxOptionList list;
  list.toBuffer();
  // Unlike a lone option, an empty list still writes something after the version: its last four
  // bytes are the count, 0.
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));
  list.toText();
  EXPECT_EQ(textOf(list), "<version>1</version>\n<object type = 'option_list'>\n</object>");
}

TEST(VxOptionList, BothFormsAndRoundTrips) {
  VxOptionList list;
  list.appendOrDelete(givenOption(VX_OPTION_FLAG, "verbose", ""));
  list.appendOrDelete(givenOption(VX_OPTION_STRING, "name", "x"));
  list.toBuffer();
  // Count 2, then per item a tag-10 object of class id 53 (0x35) and length 0.
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01  00 01 00 01 00 00 00 02"
                                     "00 0A 00 04 00 00 00 35 00 00 00 00"
                                     "00 0A 00 04 00 00 00 35 00 00 00 00"));
  list.toText();
  EXPECT_EQ(textOf(list),
            "<version>1</version>\n<object type = 'option_list'>\n"
            "\t<item>\n\t\t<object type = 'option'>\n\t\t</object>\n\t</item>\n"
            "\t<item>\n\t\t<object type = 'option'>\n\t\t</object>\n\t</item>\n"
            "</object>");

  for (int form = 0; form < 2; ++form) {
    VxOptionList back;
    if (form == 0) {
      list.toBuffer();
      ASSERT_EQ(readBytes(back, bufferOf(list)), VX_BUFFER_OK);
    } else {
      list.toText();
      ASSERT_EQ(readText(back, wrapped(textOf(list))), VX_TEXT_OK);
    }
    // The items come back as new, default options; their own form is empty.
    ASSERT_EQ(back.count(), 2) << form;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(back.get(i)->kind(), 0);
      EXPECT_EQ(str(back.get(i)->name()), "");
      EXPECT_FALSE(back.get(i)->isGiven());
    }
    // Written again, the read list gives the same bytes.
    back.toBuffer();
    // In the second pass the list was last written as text, so it needs its binary form again
    // before the comparison.
    list.toBuffer();
    EXPECT_EQ(bufferOf(back), bufferOf(list)) << form;
  }

  // A copy copies every option.
  VxOptionList copy;
  // The value "x" survives here although both written forms drop it, so copying has to carry the
  // members themselves.
  copy.copyFrom(list);
  ASSERT_EQ(copy.count(), 2);
  EXPECT_EQ(str(copy.get(1)->value()), "x");
  copy.get(1)->setValue("y");
  EXPECT_EQ(str(list.get(1)->value()), "x");
}

}  // namespace

}  // namespace vx_option_test
