/*
 * Pins down how an access entry is written to bytes and to text, read back and copied, both alone
 * and inside a list. populated() builds an entry with chosen values and fieldsOf() flattens an
 * entry into one line, so a whole record can be compared as a single string, often against
 * kPopulated. The expected bytes and text are spelled out by hand, so a changed tag, order or
 * default shows up as a mismatch. toBuffer() or toText() is called first, and bufferOf() or
 * textOf() then picks up the result.
 */
#include "vx_access.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vx_bytes.h"
#include "vx_test_text.h"

namespace vx_access_test {

namespace {

// The members as one line, in write order, group entries as their text.
std::string fieldsOf(const VxAccess& a) {
  // Empty strings keep their separators, so a new entry prints as " [] []  0 {} 0 1", with a
  // leading blank after the empty groups and two blanks around the empty name. The expected
  // strings further down depend on those blanks.
  std::string line = str(a.groups()) + " [" + str(a.sudoJobFilter()) + "] [" + str(a.sudoUserFilter()) + "] " +
                     str(a.name()) + " " + std::to_string(a.access()) + " {";
  for (int i = 0; i < a.groupAccess().count(); ++i) {
    const VxGroupAccess* g = a.groupAccess().get(i);
    // An entry prints as its user, a slash and its own text: user ann, access 1 and name a give
    // ann/1:a. The blank goes between entries, not before the first.
    line += (i ? " " : "") + str(g->user()) + "/" + str(g->text());
  }
  return line + "} " + std::to_string(a.lastupdate().seconds()) + " " + std::to_string(a.valid());
}

// The values differ from those of a new entry, valid 5 instead of 1 for example, so a field lost
// on the way becomes visible. The group entry's valid and lastupdate stay untouched, which puts
// its defaults 1 and 0 into the expected bytes. It is not deleted here because appendOrDelete()
// takes it over.
VxAccess populated() {
  VxAccess a;
  a.setGroups(VxString("a,b"));
  a.setSudoJobFilter(VxString("j"));
  a.setSudoUserFilter(VxString("u"));
  a.setName(VxString("ann"));
  a.setAccess(3);
  auto* g = new VxGroupAccess;
  g->setUser(VxString("ann"));
  g->setName(VxString("a"));
  g->setAccess(1);
  a.groupAccess().appendOrDelete(g);
  a.setLastupdate(VxTime(300));
  a.setValid(5);
  return a;
}

const char* const kPopulated = "a,b [j] [u] ann 3 {ann/1:a} 300 5";

// An element is a two-byte tag and a two-byte type, then the value: four bytes for an int, a
// length and the characters for a string, or a class id, a length and a nested body for an object.
// Empty members are written too. The order does not follow the tags: groups, tag 5, comes first,
// and tag 8 occurs twice, as a string and as an int.
TEST(VxAccess, NewEntryBody) {
  VxAccess fresh;
  EXPECT_EQ(fresh.classId(), 95);
  EXPECT_EQ(str(fresh.typeName()), "access");
  fresh.toBuffer();
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 05 00 03 00 00 00 00"              // groups
                                      "  00 08 00 03 00 00 00 00"              // sudo_job_filter
                                      "  00 06 00 03 00 00 00 00"              // sudo_user_filter
                                      "  00 01 00 03 00 00 00 00"              // name
                                      "  00 02 00 01 00 00 00 00"              // access 0
                                      "  00 07 00 04 00 00 00 66 00 00 00 08"  // group_access (102), 8 bytes
                                      "    00 01 00 01 00 00 00 00"            //   count 0
                                      "  00 09 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"  // lastupdate
                                      "  00 08 00 01 00 00 00 01"));                                   // valid 1

  const VxAccessList list;
  EXPECT_EQ(list.classId(), 96);
  EXPECT_EQ(str(list.typeName()), "access_list");
}

// The nested lengths add up from the inside. The item body is 11 bytes for user, 9 for name, 8
// each for access and valid and 20 for lastupdate, together 56 (hex 38). The list body is 8 for
// the count, 12 for the item's tag, type, class and length, plus those 56, together 76 (hex 4C).
TEST(VxAccess, PopulatedEntryInBothForms) {
  VxAccess access = populated();
  access.toBuffer();
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 05 00 03 00 00 00 03 61 2C 62"                                 // groups a,b
      "  00 08 00 03 00 00 00 01 6A"                                       // sudo_job_filter j
      "  00 06 00 03 00 00 00 01 75"                                       // sudo_user_filter u
      "  00 01 00 03 00 00 00 03 61 6E 6E"                                 // name ann
      "  00 02 00 01 00 00 00 03"                                          // access 3
      "  00 07 00 04 00 00 00 66 00 00 00 4C"                              // group_access (102), 76 bytes
      "    00 01 00 01 00 00 00 01"                                        //   count 1
      "    00 0A 00 04 00 00 00 65 00 00 00 38"                            //   item (101), 56 bytes
      "      00 05 00 03 00 00 00 03 61 6E 6E"                             //     user ann
      "      00 01 00 03 00 00 00 01 61"                                   //     name a
      "      00 02 00 01 00 00 00 01"                                      //     access 1
      "      00 03 00 01 00 00 00 01"                                      //     valid 1
      "      00 04 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"  // lastupdate 0
      "  00 09 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 01 2C"      // lastupdate 300
      "  00 08 00 01 00 00 00 05");                                        // valid 5
  EXPECT_EQ(bufferOf(access), body);
  VxAccess back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(fieldsOf(back), kPopulated);

  access.toText();
  // Elements go by name here, so the two members that share tag 8 in the byte form have distinct
  // names, sudo_job_filter and valid.
  const std::string doc =
      "<version>1</version>\n<object type = 'access'>\n"
      "\t<groups>a,b</groups>\n"
      "\t<sudo_job_filter>j</sudo_job_filter>\n"
      "\t<sudo_user_filter>u</sudo_user_filter>\n"
      "\t<name>ann</name>\n"
      "\t<access>3</access>\n"
      "\t<group_access>\n\t\t<object type = 'group_access_list'>\n"
      "\t\t\t<item>\n\t\t\t\t<object type = 'group_access'>\n"
      "\t\t\t\t\t<user>ann</user>\n\t\t\t\t\t<name>a</name>\n\t\t\t\t\t<access>1</access>\n"
      "\t\t\t\t\t<valid>1</valid>\n"
      "\t\t\t\t\t<lastupdate>\n\t\t\t\t\t\t<object type = 'time'>\n\t\t\t\t\t\t\t<value>0</value>\n"
      "\t\t\t\t\t\t</object>\n\t\t\t\t\t</lastupdate>\n"
      "\t\t\t\t</object>\n\t\t\t</item>\n"
      "\t\t</object>\n\t</group_access>\n"
      "\t<lastupdate>\n\t\t<object type = 'time'>\n\t\t\t<value>300</value>\n\t\t</object>\n\t</lastupdate>\n"
      "\t<valid>5</valid>\n"
      "</object>";
  EXPECT_EQ(textOf(access), doc);
  VxAccess fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fieldsOf(fromDoc), kPopulated);
}

// A string under tag 8 goes to the job filter and an int to valid, whichever comes first. Without
// an int, valid keeps its default 1, so "string only" ends in 1 and "int only" in 0. A char under
// tag 8 is skipped without an error, and reading goes on: the access 4 behind it still arrives.
TEST(VxAccess, TagEightIsToldApartByType) {
  const struct {
    const char* label;
    const char* elements;
    const char* fields;
  } cases[] = {
      {"string then int", "00 08 00 03 00 00 00 01 6A  00 08 00 01 00 00 00 00", " [j] []  0 {} 0 0"},
      {"int then string", "00 08 00 01 00 00 00 07  00 08 00 03 00 00 00 02 6A 6A", " [jj] []  0 {} 0 7"},
      {"int only", "00 08 00 01 00 00 00 00", " [] []  0 {} 0 0"},
      {"string only", "00 08 00 03 00 00 00 01 6A", " [j] []  0 {} 0 1"},
      {"a char is neither", "00 08 00 02 41  00 02 00 01 00 00 00 04", " [] []  4 {} 0 1"},
  };
  for (const auto& c : cases) {
    VxAccess access;
    ASSERT_EQ(readBytes(access, hexBytes(std::string("00 00 00 01 ") + c.elements)), VX_BUFFER_OK) << c.label;
    EXPECT_EQ(fieldsOf(access), c.fields) << c.label;
  }
}

TEST(VxAccess, CopiesAreDeep) {
  auto source = std::make_unique<VxAccess>(populated());
  auto* second = new VxGroupAccess;
  second->setName(VxString("b"));
  second->setAccess(2);
  source->groupAccess().appendOrDelete(second);
  const std::string fields = fieldsOf(*source);

  auto copy = std::make_unique<VxAccess>();
  copy->groupAccess().appendOrDelete(new VxGroupAccess);  // replaced by the copy
  copy->copyFrom(*source);
  EXPECT_EQ(fieldsOf(*copy), fields);
  ASSERT_EQ(copy->groupAccess().count(), 2);
  // Equal text alone would also pass if both lists pointed at the same entries, so the addresses
  // are compared as well.
  EXPECT_NE(copy->groupAccess().get(0), source->groupAccess().get(0));
  EXPECT_NE(copy->groupAccess().get(1), source->groupAccess().get(1));
  // Destroying the copy first, and the source first further down, shows that neither owns entries
  // the other still uses.
  copy.reset();
  EXPECT_EQ(fieldsOf(*source), fields);

  const VxAccess constructed(*source);
  source.reset();
  EXPECT_EQ(fieldsOf(constructed), fields);
}

TEST(VxAccessList, RoundTripsInBothForms) {
  VxAccessList list;
  list.appendOrDelete(new VxAccess(populated()));
  list.appendOrDelete(new VxAccess);
  list.toBuffer();
  VxAccessList back;
  ASSERT_EQ(back.fromBuffer(list.buffer(), list.bufferLength()), VX_BUFFER_OK);
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(fieldsOf(*back.get(0)), kPopulated);
  // The second entry was written with its defaults, so its valid 1 survives the trip.
  EXPECT_EQ(fieldsOf(*back.get(1)), " [] []  0 {} 0 1");

  list.toText();
  VxAccessList fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(textOf(list))), VX_TEXT_OK);
  ASSERT_EQ(fromDoc.count(), 2);
  EXPECT_EQ(fieldsOf(*fromDoc.get(0)), kPopulated);
  EXPECT_EQ(fieldsOf(*fromDoc.get(1)), " [] []  0 {} 0 1");
}

}  // namespace

}  // namespace vx_access_test
