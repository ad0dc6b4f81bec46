/*
 * Checks an entry that ties a user to a group with an access number, in three notations: the byte
 * form, the tagged text form and a short number:group string. The short string carries neither
 * user, valid nor lastupdate, so setText must leave those as they were. fieldsOf flattens a record
 * into one line, which lets a single comparison cover five values. The list test nests two entries
 * to check their order and lengths.
 */
#include "vx_group_access.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"
#include "vx_test_text.h"

namespace vx_group_access_test {

namespace {

std::string fieldsOf(const VxGroupAccess& g) {
  return str(g.user()) + " " + str(g.name()) + " " + std::to_string(g.access()) + " " + std::to_string(g.valid()) +
         " " + std::to_string(g.lastupdate().seconds());
}

// valid and lastupdate keep their defaults of 1 and 0, and the list test relies on that when it
// expects "u g 3 1 0".
VxGroupAccess entry(const char* user, const char* group, int access) {
  VxGroupAccess g;
  g.setUser(VxString(user));
  g.setName(VxString(group));
  g.setAccess(access);
  return g;
}

TEST(VxGroupAccess, NewEntryBody) {
  VxGroupAccess fresh;
  EXPECT_EQ(fresh.classId(), 101);
  EXPECT_EQ(str(fresh.typeName()), "group_access");
  EXPECT_EQ(fresh.valid(), 1);
  fresh.toBuffer();
  // The user has tag 5 yet is written first, ahead of tags 1 to 4, so write order does not follow
  // tag order. The time is a nested object (class 21, 33 in decimal) with an 8-byte body of its
  // own.
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 05 00 03 00 00 00 00"                                         // user
                                      "  00 01 00 03 00 00 00 00"                                         // name
                                      "  00 02 00 01 00 00 00 00"                                         // access 0
                                      "  00 03 00 01 00 00 00 01"                                         // valid 1
                                      "  00 04 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"));  // lastupdate
}

TEST(VxGroupAccess, PopulatedEntryInBothForms) {
  VxGroupAccess g = entry("ann", "artists", 3);
  // Since a new entry starts with valid at 1, reading back 0 shows that the stored value replaced
  // the default.
  g.setValid(0);
  g.setLastupdate(VxTime(300));
  g.toBuffer();
  // The time 300 appears as 01 2C (256 + 44), in a four-byte integer with the high byte first.
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 05 00 03 00 00 00 03 61 6E 6E"                               // user ann
      "  00 01 00 03 00 00 00 07 61 72 74 69 73 74 73"                   // name artists
      "  00 02 00 01 00 00 00 03"                                        // access 3
      "  00 03 00 01 00 00 00 00"                                        // valid 0
      "  00 04 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 01 2C");  // lastupdate 300
  EXPECT_EQ(bufferOf(g), body);
  VxGroupAccess back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(fieldsOf(back), "ann artists 3 0 300");

  g.toText();
  const std::string doc =
      "<version>1</version>\n<object type = 'group_access'>\n"
      "\t<user>ann</user>\n"
      "\t<name>artists</name>\n"
      "\t<access>3</access>\n"
      "\t<valid>0</valid>\n"
      "\t<lastupdate>\n\t\t<object type = 'time'>\n\t\t\t<value>300</value>\n\t\t</object>\n\t</lastupdate>\n"
      "</object>";
  EXPECT_EQ(textOf(g), doc);
  VxGroupAccess fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fieldsOf(fromDoc), "ann artists 3 0 300");
}

TEST(VxGroupAccessText, BitsColonGroup) {
  const struct {
    int access;
    const char* group;
    const char* text;
  } cases[] = {
      {3, "artists", "3:artists"},
      {0, "", "0:"},
      {-1, "a:b", "-1:a:b"},
      {0x40000000, "admins", "1073741824:admins"},
  };
  // The number is written in signed decimal, so 0x40000000 comes out as 1073741824. A group may
  // itself hold a colon: "-1:a:b" splits at the first one and gives back "a:b".
  for (const auto& c : cases) {
    EXPECT_EQ(str(entry("u", c.group, c.access).text()), c.text) << c.text;
    // The old values 99 and "old" give the cases with 0 and an empty group their meaning, since
    // both must be overwritten.
    VxGroupAccess back = entry("u", "old", 99);
    back.setText(VxString(c.text));
    EXPECT_EQ(back.access(), c.access) << c.text;
    EXPECT_EQ(str(back.name()), c.group) << c.text;
  }
}

// The number comes from the leading digits: "x3" gives 0, "4x" gives 4, and 99999999999 is capped
// at 2147483647, the largest 32-bit int. Without a colon the text is read as the number and the
// group becomes empty, so "artists" ends up as access 0 with no group.
TEST(VxGroupAccessText, ReadsAtTheFirstColonAndKeepsTheRest) {
  const struct {
    const char* text;
    int access;
    const char* group;
  } cases[] = {
      {"3:artists", 3, "artists"},
      {"artists", 0, ""},
      {"7", 7, ""},
      {":x", 0, "x"},
      {"", 0, ""},
      {"12:a:b", 12, "a:b"},
      {"x3:g", 0, "g"},
      {"4x:g", 4, "g"},
      {"99999999999:g", 2147483647, "g"},
  };
  for (const auto& c : cases) {
    VxGroupAccess g = entry("ann", "old", 99);
    // Neither 5 nor the time 7 is a default, so a setText that reset these two would fail the
    // comparison below.
    g.setValid(5);
    g.setLastupdate(VxTime(7));
    g.setText(VxString(c.text));
    EXPECT_EQ(fieldsOf(g), "ann " + std::string(c.group) + " " + std::to_string(c.access) + " 5 7") << c.text;
  }
}

TEST(VxGroupAccessList, TwoEntriesBody) {
  VxGroupAccessList list;
  EXPECT_EQ(list.classId(), 102);
  EXPECT_EQ(str(list.typeName()), "group_access_list");
  list.appendOrDelete(new VxGroupAccess(entry("u", "g", 3)));
  list.appendOrDelete(new VxGroupAccess(entry("v", "h", 1)));
  list.toBuffer();
  // An item takes 54 bytes (36): 9 each for user and name, 8 each for access and valid, and 20 for
  // the nested time with its header.
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 01 00 00 00 02"              // count 2
      "  00 0A 00 04 00 00 00 65 00 00 00 36"  // item (101), 54 bytes
      "    00 05 00 03 00 00 00 01 75"         //   user u
      "    00 01 00 03 00 00 00 01 67"         //   name g
      "    00 02 00 01 00 00 00 03"            //   access 3
      "    00 03 00 01 00 00 00 01"            //   valid 1
      "    00 04 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"
      "  00 0A 00 04 00 00 00 65 00 00 00 36"  // item (101), 54 bytes
      "    00 05 00 03 00 00 00 01 76"         //   user v
      "    00 01 00 03 00 00 00 01 68"         //   name h
      "    00 02 00 01 00 00 00 01"            //   access 1
      "    00 03 00 01 00 00 00 01"            //   valid 1
      "    00 04 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00");
  EXPECT_EQ(bufferOf(list), body);
  VxGroupAccessList back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(fieldsOf(*back.get(0)), "u g 3 1 0");
  EXPECT_EQ(fieldsOf(*back.get(1)), "v h 1 1 0");
}

}  // namespace

}  // namespace vx_group_access_test
