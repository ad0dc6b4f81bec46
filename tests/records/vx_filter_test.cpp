/*
 * Covers a filter, which holds a name, a negation flag, a list of field values and a sign of its
 * own. Two kinds of sign are at work, the filter's, which starts as =, and the one inside a field,
 * and the tests keep them apart through construction and both written forms. Literals pin the
 * output, and round trips check that the nested list is restored.
 */
#include "vx_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_filter_test {

namespace {

TEST(VxFilter, Constructors) {
  const VxFilter fresh;
  EXPECT_EQ(fresh.classId(), 20);
  EXPECT_EQ(str(fresh.typeName()), "filter");
  EXPECT_EQ(str(fresh.name()), "");
  EXPECT_FALSE(fresh.neg());
  EXPECT_EQ(fresh.fields().count(), 0);
  EXPECT_EQ(fresh.sign(), '=');

  const VxFilter named(VxString("address"));
  EXPECT_EQ(str(named.name()), "address");
  EXPECT_EQ(named.fields().count(), 0);
  EXPECT_EQ(named.sign(), '=');

  // The field text goes through the field's rule; the filter's own sign stays "=".
  const VxFilter valued(VxString("name"), VxString("~node*"));
  ASSERT_EQ(valued.fields().count(), 1);
  EXPECT_EQ(valued.fields().get(0)->sign(), '~');
  EXPECT_EQ(str(valued.fields().get(0)->name()), "node*");
  EXPECT_EQ(valued.sign(), '=');

  // The middle argument sets the filter's own sign; the text 120 has no leading sign, so the
  // field's sign stays 0.
  const VxFilter signed_(VxString("pos"), '>', VxString("120"));
  ASSERT_EQ(signed_.fields().count(), 1);
  EXPECT_EQ(signed_.fields().get(0)->sign(), 0);
  EXPECT_EQ(str(signed_.fields().get(0)->name()), "120");
  EXPECT_EQ(signed_.sign(), '>');

  const VxFilterList list;
  EXPECT_EQ(list.classId(), 21);
  EXPECT_EQ(str(list.typeName()), "filter_list");
}

TEST(VxFilter, CopiesAreDeep) {
  VxFilter source(VxString("name"), '<', VxString("a"));
  source.setNeg(true);
  VxFilter copy;
  // Assignment has to replace this leftover field, or the copy would count 2 afterwards.
  copy.fields().appendOrDelete(new VxField(VxString("gone")));
  copy = source;
  source.fields().clear();
  source.setName(VxString("other"));
  EXPECT_EQ(str(copy.name()), "name");
  EXPECT_TRUE(copy.neg());
  EXPECT_EQ(copy.sign(), '<');
  ASSERT_EQ(copy.fields().count(), 1);
  EXPECT_EQ(str(copy.fields().get(0)->name()), "a");
}

TEST(VxFilterPack, DefaultFilterInBothForms) {
  VxFilter fresh;
  fresh.toBuffer();
  // Tags run 1, 3, 4, 5, with no element of tag 2. The flag and the sign take one byte each,
  // unlike the four-byte integers.
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 01 00 03 00 00 00 00"              // name ""
                                      "  00 03 00 06 00"                       // neg false
                                      "  00 04 00 04 00 00 00 17 00 00 00 08"  // fields: field_list, 8 bytes
                                      "    00 01 00 01 00 00 00 00"            //   count 0
                                      "  00 05 00 02 3D"));                    // sign =
  fresh.toText();
  // The text form leaves the count out: an empty list is an object with no children, where the
  // byte form still writes a count of 0.
  EXPECT_EQ(textOf(fresh),
            "<version>1</version>\n<object type = 'filter'>\n"
            "\t<name></name>\n"
            "\t<neg>0</neg>\n"
            "\t<fields>\n"
            "\t\t<object type = 'field_list'>\n"
            "\t\t</object>\n"
            "\t</fields>\n"
            "\t<sign>61</sign>\n"
            "</object>");
}

TEST(VxFilterPack, WorkedExampleInBothForms) {
  // The filter sign < and the field sign ~ differ, so a mix-up of the two would show in the bytes
  // and in the values read back.
  VxFilter filter(VxString("len"), '<', VxString("~9"));
  filter.setNeg(true);
  filter.toBuffer();
  // The list length 34 (22) is 8 bytes for the count, 12 for the item header and 14 for the field,
  // whose name element takes 9 bytes and sign element 5.
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 03 00 00 00 03 6C 65 6E"       // name len
      "  00 03 00 06 01"                         // neg true
      "  00 04 00 04 00 00 00 17 00 00 00 22"    // fields: field_list, 34 bytes
      "    00 01 00 01 00 00 00 01"              //   count 1
      "    00 0A 00 04 00 00 00 16 00 00 00 0E"  // item: field, 14 bytes
      "      00 01 00 03 00 00 00 01 39"         //     name 9
      "      00 02 00 02 7E"                     //     sign ~
      "  00 05 00 02 3C");                       // sign <
  EXPECT_EQ(bufferOf(filter), body);

  for (VxForm form : kBothForms) {
    VxFilter back;
    // 0 means success for either form, and the form name in the message tells which pass of the
    // loop failed.
    ASSERT_EQ(writeAndRead(filter, back, form), 0) << formName(form);
    EXPECT_EQ(str(back.name()), "len") << formName(form);
    EXPECT_TRUE(back.neg()) << formName(form);
    EXPECT_EQ(back.sign(), '<') << formName(form);
    ASSERT_EQ(back.fields().count(), 1) << formName(form);
    EXPECT_EQ(back.fields().get(0)->sign(), '~') << formName(form);
    EXPECT_EQ(str(back.fields().get(0)->name()), "9") << formName(form);
  }
}

}  // namespace

}  // namespace vx_filter_test
