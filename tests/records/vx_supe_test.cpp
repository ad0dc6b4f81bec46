/*
 * Checks that an entry with nine members survives copying and both serialised forms, alone and in
 * a list. populated() sets each member to its own value, and kPopulatedBody holds the matching
 * bytes, so a change to one needs a change to the other. fieldsOf() flattens an entry into one
 * line, which lets the tests compare whole entries with a single string. Writing follows a fixed
 * order, while reading accepts the elements in reverse as well.
 */
#include "vx_supe.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"
#include "vx_test_text.h"

namespace vx_supe_test {

namespace {

// The nine members as one line, in write order.
std::string fieldsOf(const VxSupe& s) {
  // Members are separated by one blank even when they are empty. A new entry therefore begins with
  // a blank for its missing name and ends with two for its missing domain and region, and expected
  // strings must keep them.
  return str(s.name()) + " " + str(s.address().text()) + " " + str(s.state().text()) + " " + std::to_string(s.flags()) +
         " " + std::to_string(s.id()) + " " + std::to_string(s.lastsync().seconds()) + " " + std::to_string(s.total()) +
         " " + str(s.domain()) + " " + str(s.region());
}

// The integers 3, 4, 300 and 12 all differ, as do the three strings, so two members exchanged
// while copying or reading would change the line.
VxSupe populated() {
  VxSupe s;
  s.setName(VxString("sv1"));
  s.setAddress(VxAddress(VxString("10.0.0.5")));
  s.setState(VxState(VX_STATE_ACTIVE));
  s.setFlags(3);
  s.setId(4);
  s.setLastsync(VxTime(300));
  s.setTotal(12);
  s.setDomain(VxString("farm"));
  s.setRegion(VxString("eu"));
  return s;
}

// The body of populated(), one element per line.
const char* const kPopulatedBody =
    "00 00 00 01"
    "  00 01 00 03 00 00 00 03 73 76 31"                             // name sv1
    "  00 02 00 04 00 00 00 0D 00 00 00 08 00 01 00 01 0A 00 00 05"  // address (13): 10.0.0.5
    "  00 03 00 04 00 00 00 08 00 00 00 08 00 01 00 01 00 00 00 01"  // state (8): active
    "  00 04 00 01 00 00 00 03"                                      // flags 3
    "  00 05 00 01 00 00 00 04"                                      // id 4
    "  00 06 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 01 2C"  // lastsync (33): 300
    "  00 07 00 01 00 00 00 0C"                                      // total 12
    "  00 08 00 03 00 00 00 04 66 61 72 6D"                          // domain farm
    "  00 09 00 03 00 00 00 02 65 75";                               // region eu

TEST(VxSupe, NewEntryAndCopies) {
  const VxSupe fresh;
  EXPECT_EQ(fresh.classId(), 172);
  EXPECT_EQ(str(fresh.typeName()), "supe");
  // The id starts at -1, while flags, lastsync and total start at 0.
  EXPECT_EQ(fieldsOf(fresh), " 0.0.0.0 none 0 -1 0 0  ");
  EXPECT_TRUE(fresh.address().isUnset());

  const VxSupe source = populated();
  VxSupe copy;
  // Copying into an existing entry replaces each of its default values, including the nested
  // address, state and time.
  copy.copyFrom(source);
  EXPECT_EQ(fieldsOf(copy), "sv1 10.0.0.5 active 3 4 300 12 farm eu");

  const VxSupeList list;
  EXPECT_EQ(list.classId(), 173);
  EXPECT_EQ(str(list.typeName()), "supe_list");
}

TEST(VxSupePack, NewEntryBody) {
  VxSupe fresh;
  fresh.toBuffer();
  // Nothing is left out for being empty or zero. A string of length 0 takes 8 bytes, and each
  // nested object holds a single integer, so it takes 12 bytes of header and 8 of content.
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 01 00 03 00 00 00 00"                                      // name
                                      "  00 02 00 04 00 00 00 0D 00 00 00 08 00 01 00 01 00 00 00 00"  // address 0
                                      "  00 03 00 04 00 00 00 08 00 00 00 08 00 01 00 01 00 00 00 00"  // state none
                                      "  00 04 00 01 00 00 00 00"                                      // flags 0
                                      "  00 05 00 01 FF FF FF FF"                                      // id -1
                                      "  00 06 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"  // lastsync 0
                                      "  00 07 00 01 00 00 00 00"                                      // total 0
                                      "  00 08 00 03 00 00 00 00"                                      // domain
                                      "  00 09 00 03 00 00 00 00"));                                   // region
}

TEST(VxSupePack, PopulatedEntryInBothForms) {
  VxSupe supe = populated();
  supe.toBuffer();
  const Bytes body = hexBytes(kPopulatedBody);
  // Comparing the bytes themselves, and not only the entry read back, catches a change of tag or
  // order that writer and reader would both follow.
  EXPECT_EQ(bufferOf(supe), body);
  VxSupe back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(fieldsOf(back), fieldsOf(supe));

  supe.toText();
  const std::string doc =
      "<version>1</version>\n<object type = 'supe'>\n"
      "\t<name>sv1</name>\n"
      "\t<address>\n\t\t<object type = 'address'>\n\t\t\t<value>167772165</value>\n\t\t</object>\n\t</address>\n"
      "\t<state>\n\t\t<object type = 'state'>\n\t\t\t<value>1</value>\n\t\t</object>\n\t</state>\n"
      "\t<flags>3</flags>\n"
      "\t<id>4</id>\n"
      "\t<lastsync>\n\t\t<object type = 'time'>\n\t\t\t<value>300</value>\n\t\t</object>\n\t</lastsync>\n"
      "\t<total>12</total>\n"
      "\t<domain>farm</domain>\n"
      "\t<region>eu</region>\n"
      "</object>";
  EXPECT_EQ(textOf(supe), doc);
  VxSupe fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fieldsOf(fromDoc), fieldsOf(supe));
}

TEST(VxSupePack, ReadsElementsInAnyOrder) {
  // These are the elements of kPopulatedBody from last to first. The reader has to pick the member
  // by tag; filling members by position would put the region into the name.
  const Bytes reversed = hexBytes(
      "00 00 00 01"
      "  00 09 00 03 00 00 00 02 65 75"
      "  00 08 00 03 00 00 00 04 66 61 72 6D"
      "  00 07 00 01 00 00 00 0C"
      "  00 06 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 01 2C"
      "  00 05 00 01 00 00 00 04"
      "  00 04 00 01 00 00 00 03"
      "  00 03 00 04 00 00 00 08 00 00 00 08 00 01 00 01 00 00 00 01"
      "  00 02 00 04 00 00 00 0D 00 00 00 08 00 01 00 01 0A 00 00 05"
      "  00 01 00 03 00 00 00 03 73 76 31");
  VxSupe back;
  ASSERT_EQ(readBytes(back, reversed), VX_BUFFER_OK);
  EXPECT_EQ(fieldsOf(back), "sv1 10.0.0.5 active 3 4 300 12 farm eu");
}

TEST(VxSupeList, RoundTripsItsEntries) {
  VxSupeList list;
  // The list takes ownership, so the temporary entry is copied into an object made with new.
  list.appendOrDelete(new VxSupe(populated()));
  // A default entry after a full one shows that no values carry over from one item to the next
  // while the list is read.
  list.appendOrDelete(new VxSupe);
  list.toBuffer();
  VxSupeList back;
  ASSERT_EQ(back.fromBuffer(list.buffer(), list.bufferLength()), VX_BUFFER_OK);
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(fieldsOf(*back.get(0)), "sv1 10.0.0.5 active 3 4 300 12 farm eu");
  EXPECT_EQ(fieldsOf(*back.get(1)), " 0.0.0.0 none 0 -1 0 0  ");
}

}  // namespace

}  // namespace vx_supe_test
