/*
 * Checks that a query, made of a filter list and a field list, is written with the fields first
 * but can be read with either list first. Hand-made bytes with the filters in front are read, and
 * the query is then sent through both forms and packed again to see the order change. A final test
 * confirms that copying a query copies both lists.
 */
#include "vx_query.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_query_test {

namespace {

TEST(VxQueryPack, WritesFieldsBeforeFilters) {
  VxQuery fresh;
  EXPECT_EQ(fresh.classId(), 24);
  EXPECT_EQ(str(fresh.typeName()), "query");
  fresh.toBuffer();
  // Tag 2 comes before tag 1 because the fields are written first. Each empty list still takes 20
  // bytes, 12 of header and 8 for its count of 0.
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 02 00 04 00 00 00 17 00 00 00 08"  // field_list, 8 bytes
                                      "    00 01 00 01 00 00 00 00"            //   count 0
                                      "  00 01 00 04 00 00 00 15 00 00 00 08"  // filter_list, 8 bytes
                                      "    00 01 00 01 00 00 00 00"));         //   count 0
  fresh.toText();
  // Empty lists appear as objects with nothing inside; unlike the bytes, the text form has no
  // count element.
  EXPECT_EQ(textOf(fresh),
            "<version>1</version>\n<object type = 'query'>\n"
            "\t<field_list>\n\t\t<object type = 'field_list'>\n\t\t</object>\n\t</field_list>\n"
            "\t<filter_list>\n\t\t<object type = 'filter_list'>\n\t\t</object>\n\t</filter_list>\n"
            "</object>");
}

TEST(VxQueryPack, ReadsTheListsInEitherOrder) {
  // Each length counts only what follows its header, so it must be changed together with the
  // content. The filter takes 11 + 5 + 20 + 5 = 41 bytes for name, neg, fields and sign; its list
  // takes 8 for the count, 12 for the item header and those 41, which is 61. The field list adds
  // up the same way: 8 + 12 + 14 = 34.
  const Bytes filtersFirst = hexBytes(
      "00 00 00 01"
      "  00 01 00 04 00 00 00 15 00 00 00 3D"                              // filter_list, 61 bytes
      "    00 01 00 01 00 00 00 01"                                        //   count 1
      "    00 0A 00 04 00 00 00 14 00 00 00 29"                            //   item: filter, 41 bytes
      "      00 01 00 03 00 00 00 03 70 6F 73"                             //     name pos
      "      00 03 00 06 00"                                               //     neg false
      "      00 04 00 04 00 00 00 17 00 00 00 08 00 01 00 01 00 00 00 00"  // fields: none
      "      00 05 00 02 3D"                                               //     sign =
      "  00 02 00 04 00 00 00 17 00 00 00 22"                              // field_list, 34 bytes
      "    00 01 00 01 00 00 00 01"                                        //   count 1
      "    00 0A 00 04 00 00 00 16 00 00 00 0E"                            //   item: field, 14 bytes
      "      00 01 00 03 00 00 00 01 78"                                   //     name x
      "      00 02 00 02 00");                                             //     sign 0
  VxQuery query;
  ASSERT_EQ(readBytes(query, filtersFirst), VX_BUFFER_OK);
  ASSERT_EQ(query.filterList().count(), 1);
  EXPECT_EQ(str(query.filterList().get(0)->name()), "pos");
  ASSERT_EQ(query.fieldList().count(), 1);
  EXPECT_EQ(str(query.fieldList().get(0)->name()), "x");

  // Written back, the fields come first, and both forms read the same query.
  for (VxForm form : kBothForms) {
    VxQuery back;
    ASSERT_EQ(writeAndRead(query, back, form), 0) << formName(form);
    ASSERT_EQ(back.filterList().count(), 1) << formName(form);
    EXPECT_EQ(str(back.filterList().get(0)->name()), "pos") << formName(form);
    ASSERT_EQ(back.fieldList().count(), 1) << formName(form);
    EXPECT_EQ(str(back.fieldList().get(0)->name()), "x") << formName(form);
  }
  query.toBuffer();
  const Bytes written = bufferOf(query);
  ASSERT_GT(written.size(), 6u);
  // Four bytes of version come first, so bytes 4 and 5 hold the first tag and index 5 is its low
  // byte. The size check after it holds because the same elements are written, only in another
  // order.
  EXPECT_EQ(written[5], 0x02) << "the field list leads";
  EXPECT_EQ(written.size(), filtersFirst.size());
}

TEST(VxQuery, CopiesAreDeep) {
  VxQuery source;
  source.filterList().appendOrDelete(new VxFilter(VxString("name"), VxString("a")));
  source.fieldList().appendOrDelete(new VxField(VxString("=b")));
  const VxQuery copy(source);
  source.filterList().clear();
  source.fieldList().clear();
  ASSERT_EQ(copy.filterList().count(), 1);
  EXPECT_EQ(str(copy.filterList().get(0)->fields().get(0)->name()), "a");
  ASSERT_EQ(copy.fieldList().count(), 1);
  // The leading = of the text =b was taken as the sign, and the copy keeps it after the source's
  // lists have been cleared.
  EXPECT_EQ(copy.fieldList().get(0)->sign(), '=');
}

}  // namespace

}  // namespace vx_query_test
