/*
 * Checks a host's statistics record: a hardware address held as a nested object, followed by six
 * signed integers for load, memory and swap. One populated record is written in both forms,
 * compared with literals and read back from those literals. fieldsOf turns a record into a single
 * line, so the byte reader, the text reader and assignment are judged by the same string.
 */
#include "vx_host_stats.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"
#include "vx_test_text.h"

namespace vx_host_stats_test {

namespace {

// The address goes first and the numbers follow in tag order, so a position in a failed comparison
// points to the element at fault.
std::string fieldsOf(const VxHostStats& s) {
  return str(s.macAddress().text()) + " " + std::to_string(s.userLoad()) + " " + std::to_string(s.systemLoad()) + " " +
         std::to_string(s.userMemory()) + " " + std::to_string(s.systemMemory()) + " " + std::to_string(s.userSwap()) +
         " " + std::to_string(s.systemSwap());
}

TEST(VxHostStats, NewRecordBody) {
  VxHostStats fresh;
  EXPECT_EQ(fresh.classId(), 181);
  EXPECT_EQ(str(fresh.typeName()), "host_stats");
  fresh.toBuffer();
  // A new address is still written as an object: its 8-byte body is 4 bytes of tag and type and a
  // zero length.
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 01 00 04 00 00 00 9B 00 00 00 08"  // mac_address (155), 8 bytes
                                      "    00 01 00 03 00 00 00 00"            //   value, empty
                                      "  00 02 00 01 00 00 00 00"              // user_load
                                      "  00 03 00 01 00 00 00 00"              // system_load
                                      "  00 04 00 01 00 00 00 00"              // user_memory
                                      "  00 05 00 01 00 00 00 00"              // system_memory
                                      "  00 06 00 01 00 00 00 00"              // user_swap
                                      "  00 07 00 01 00 00 00 00"));           // system_swap
}

TEST(VxHostStats, PopulatedRecordInBothForms) {
  VxHostStats stats;
  // The address comes out with two upper-case digits per part, so "0:1b:2:c:d:e" is written as
  // 00:1B:02:0C:0D:0E.
  stats.setMacAddress(VxMacaddress(VxString("0:1b:2:c:d:e")));
  // The six numbers all differ, so two setters, tags or getters that were swapped would show up.
  stats.setUserLoad(1);
  stats.setSystemLoad(2);
  stats.setUserMemory(3);
  stats.setSystemMemory(4);
  stats.setUserSwap(5);
  // The negative value checks that the sign is kept: -6 is FF FF FF FA as a four-byte integer.
  stats.setSystemSwap(-6);
  stats.toBuffer();
  // The address body is 25 bytes (19): 8 for tag, type and length, then the 17 characters (11).
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 04 00 00 00 9B 00 00 00 19"                                           // mac_address (155), 25 bytes
      "    00 01 00 03 00 00 00 11 30 30 3A 31 42 3A 30 32 3A 30 43 3A 30 44 3A 30 45"  // 00:1B:02:0C:0D:0E
      "  00 02 00 01 00 00 00 01"                                                       // user_load 1
      "  00 03 00 01 00 00 00 02"                                                       // system_load 2
      "  00 04 00 01 00 00 00 03"                                                       // user_memory 3
      "  00 05 00 01 00 00 00 04"                                                       // system_memory 4
      "  00 06 00 01 00 00 00 05"                                                       // user_swap 5
      "  00 07 00 01 FF FF FF FA");                                                     // system_swap -6
  EXPECT_EQ(bufferOf(stats), body);
  VxHostStats back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(fieldsOf(back), "00:1B:02:0C:0D:0E 1 2 3 4 5 -6");

  stats.toText();
  // The element is named mac_address, but the object inside it has the type name macaddress; the
  // two spellings must not be merged.
  const std::string doc =
      "<version>1</version>\n<object type = 'host_stats'>\n"
      "\t<mac_address>\n\t\t<object type = 'macaddress'>\n\t\t\t<value>00:1B:02:0C:0D:0E</value>\n"
      "\t\t</object>\n\t</mac_address>\n"
      "\t<user_load>1</user_load>\n"
      "\t<system_load>2</system_load>\n"
      "\t<user_memory>3</user_memory>\n"
      "\t<system_memory>4</system_memory>\n"
      "\t<user_swap>5</user_swap>\n"
      "\t<system_swap>-6</system_swap>\n"
      "</object>";
  EXPECT_EQ(textOf(stats), doc);
  VxHostStats fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fieldsOf(fromDoc), "00:1B:02:0C:0D:0E 1 2 3 4 5 -6");
  // fromDoc was checked just above, so matching it shows that assignment carries over the nested
  // address as well as the numbers.
  VxHostStats copy;
  copy = fromDoc;
  EXPECT_EQ(fieldsOf(copy), fieldsOf(fromDoc));
}

}  // namespace

}  // namespace vx_host_stats_test
