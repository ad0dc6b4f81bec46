/*
 * Checks the bytes of a new password entry, then takes a filled one through the tagged form, the
 * text form and a list copy. The secure mark on the password is tested after every read and after
 * the list copy, because it is not among the packed elements and so has to come from the entry
 * itself. The helpers supply one filled entry and a one-line summary of its fields for comparison.
 */
#include "vx_password.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"
#include "vx_test_text.h"

namespace vx_password_test {

namespace {

// Joins the fields with single blanks and no quotes, so an empty field shows up only as two blanks
// in a row.
std::string fieldsOf(const VxPassword& p) {
  return str(p.user()) + " " + str(p.domain()) + " " + str(p.password()) + " " + std::to_string(p.verified()) + " " +
         std::to_string(p.valid()) + " " + std::to_string(p.lastupdate().seconds());
}

// The values are chosen to expose mistakes: verified 1 and valid 2 would reveal swapped fields,
// the ampersand must be escaped in the text form, and 300 needs two bytes, 01 2C, which makes the
// byte order visible.
VxPassword populated() {
  VxPassword p;
  p.setUser(VxString("ann"));
  p.setDomain(VxString("."));
  p.setPassword(VxString("s3cr&t"));
  p.setVerified(1);
  p.setValid(2);
  p.setLastupdate(VxTime(300));
  return p;
}

TEST(VxPassword, NewEntryBody) {
  VxPassword fresh;
  EXPECT_EQ(fresh.classId(), 182);
  EXPECT_EQ(str(fresh.typeName()), "password");
  fresh.toBuffer();
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 01 00 03 00 00 00 00"                                         // user
                                      "  00 02 00 03 00 00 00 00"                                         // domain
                                      "  00 03 00 03 00 00 00 00"                                         // password
                                      "  00 04 00 01 00 00 00 00"                                         // verified 0
                                      "  00 05 00 01 00 00 00 00"                                         // valid 0
                                      "  00 06 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"));  // lastupdate

  const VxPasswordList list;
  EXPECT_EQ(list.classId(), 183);
  EXPECT_EQ(str(list.typeName()), "password_list");
}

TEST(VxPassword, PopulatedEntryInBothFormsStaysSecure) {
  VxPassword p = populated();
  EXPECT_TRUE(p.password().isSecure());
  p.toBuffer();
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 03 00 00 00 03 61 6E 6E"                               // user ann
      "  00 02 00 03 00 00 00 01 2E"                                     // domain .
      "  00 03 00 03 00 00 00 06 73 33 63 72 26 74"                      // password s3cr&t
      "  00 04 00 01 00 00 00 01"                                        // verified 1
      "  00 05 00 01 00 00 00 02"                                        // valid 2
      "  00 06 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 01 2C");  // lastupdate 300
  EXPECT_EQ(bufferOf(p), body);
  VxPassword back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(fieldsOf(back), "ann . s3cr&t 1 2 300");
  EXPECT_TRUE(back.password().isSecure());

  p.toText();
  // The ampersand becomes &amp; here, while the tagged body holds the raw byte 26. The time is a
  // nested object with its own value element, just as it is a type 4 element in the bytes.
  const std::string doc =
      "<version>1</version>\n<object type = 'password'>\n"
      "\t<user>ann</user>\n"
      "\t<domain>.</domain>\n"
      "\t<password>s3cr&amp;t</password>\n"
      "\t<verified>1</verified>\n"
      "\t<valid>2</valid>\n"
      "\t<lastupdate>\n\t\t<object type = 'time'>\n\t\t\t<value>300</value>\n\t\t</object>\n\t</lastupdate>\n"
      "</object>";
  EXPECT_EQ(textOf(p), doc);
  VxPassword fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fieldsOf(fromDoc), "ann . s3cr&t 1 2 300");
  EXPECT_TRUE(fromDoc.password().isSecure());

  VxPasswordList list;
  list.appendOrDelete(new VxPassword(fromDoc));
  VxPasswordList copy;
  copy = list;
  // The list is emptied before the copy is examined, so the copied entry must be a separate object
  // that kept both its fields and its secure mark.
  list.clear();
  ASSERT_EQ(copy.count(), 1);
  EXPECT_EQ(fieldsOf(*copy.get(0)), "ann . s3cr&t 1 2 300");
  EXPECT_TRUE(copy.get(0)->password().isSecure());
}

}  // namespace

}  // namespace vx_password_test
