/*
 * Tests a host name record made of host, port and id, and the list that holds such records. The
 * short host:port text leaves the id out, while the byte form and the tagged text form carry it.
 * Much here depends on that difference: reading the short text must keep the id, and reading a
 * full record must replace it.
 */
#include "vx_host_name.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"

namespace vx_host_name_test {

namespace {

// Building from pointer and length keeps any bytes after an embedded NUL, which a plain C string
// would cut off.
std::string textOfName(const VxHostName& name) {
  const VxString text = name.text();
  return std::string(text.value(), text.length());
}

TEST(VxHostName, NewAndConstructed) {
  const VxHostName fresh;
  EXPECT_EQ(fresh.classId(), 63);
  EXPECT_STREQ(fresh.typeName().value(), "host_name");
  EXPECT_STREQ(fresh.host().value(), "");
  EXPECT_EQ(fresh.port(), 0);
  EXPECT_EQ(fresh.id(), -1);

  // The host text is stored whole, a colon and all.
  const VxHostName whole(VxString("farm1:50001"));
  EXPECT_STREQ(whole.host().value(), "farm1:50001");
  EXPECT_EQ(whole.port(), 0);
  EXPECT_EQ(whole.id(), -1);
  const VxHostName full(VxString("farm2"), 7, 3);
  EXPECT_EQ(full.port(), 7);
  EXPECT_EQ(full.id(), 3);

  const VxHostNameList list;
  EXPECT_EQ(list.classId(), 64);
  EXPECT_STREQ(list.typeName().value(), "host_name_list");
}

TEST(VxHostNamePack, NewRecordBody) {
  VxHostName fresh;
  fresh.toBuffer();
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 01 00 03 00 00 00 00"     // host ""
                                      "  00 02 00 01 00 00 00 00"     // port 0
                                      "  00 03 00 01 FF FF FF FF"));  // id -1
}

// Port 0 drops the colon along with the number; a negative port such as -5 is still written.
TEST(VxHostNameText, WritesHostAndPortButNeverTheId) {
  EXPECT_EQ(textOfName(VxHostName(VxString("farm1"), 0, 9)), "farm1");
  EXPECT_EQ(textOfName(VxHostName(VxString("farm1"), 50001, 9)), "farm1:50001");
  EXPECT_EQ(textOfName(VxHostName(VxString("farm1"), -5)), "farm1:-5");
  EXPECT_STREQ(VxHostName(VxString("a"), 1).text().value(), "a:1");
}

// The port is the number that starts right after the first colon: "h:12:34" stops at the second
// colon and gives 12, and "h:x" has no digits and gives 0.
TEST(VxHostNameText, ReadsAtTheFirstColonAndKeepsTheId) {
  struct Case {
    const char* text;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"farm1:50001", "farm1", 50001},
      {"farm1", "farm1", 0},
      {":7", "", 7},
      {"", "", 0},
      {"h:x", "h", 0},
      {"h:12:34", "h", 12},
  };
  for (const Case& c : cases) {
    VxHostName name(VxString("old"), 99, 42);
    // Assigning a string parses it, whereas the constructor stores it whole. Had this gone through
    // the constructor, the id would be back at -1 and the host would still contain its colon.
    name = VxString(c.text);
    EXPECT_STREQ(name.host().value(), c.host) << c.text;
    EXPECT_EQ(name.port(), c.port) << c.text;
    EXPECT_EQ(name.id(), 42) << c.text;
  }
}

TEST(VxHostNamePack, WorkedExampleInBothForms) {
  VxHostName name(VxString("farm1"), 50001, -1);
  name.toBuffer();
  // Port 50001 is C3 51, that is 195 * 256 + 81.
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 03 00 00 00 05 66 61 72 6D 31"  // host farm1
      "  00 02 00 01 00 00 C3 51"                 // port 50001
      "  00 03 00 01 FF FF FF FF");               // id -1
  EXPECT_EQ(bufferOf(name), body);
  VxHostName back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(textOfName(back), "farm1:50001");
  EXPECT_EQ(back.id(), -1);

  name.toText();
  const std::string doc =
      "<version>1</version>\n<object type = 'host_name'>\n\t<host>farm1</host>\n\t<port>50001</port>\n"
      "\t<id>-1</id>\n</object>";
  EXPECT_EQ(textOf(name), doc);
  // The id starts at 5 so that the -1 in the document has something to replace.
  VxHostName fromDoc(VxString("x"), 1, 5);
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(textOfName(fromDoc), "farm1:50001");
  EXPECT_EQ(fromDoc.id(), -1);
}

TEST(VxHostNameList, CopiesAreDeepAndOrdered) {
  VxHostNameList source;
  source.appendOrDelete(new VxHostName(VxString("a"), 1, 2));
  source.appendOrDelete(new VxHostName(VxString("b")));
  VxHostNameList copy;
  copy.appendOrDelete(new VxHostName(VxString("gone")));
  copy = source;
  // The copy must own its items, as these are gone before it is examined.
  source.clear();
  ASSERT_EQ(copy.count(), 2);
  EXPECT_EQ(textOfName(*copy.get(0)), "a:1");
  EXPECT_EQ(copy.get(0)->id(), 2);
  EXPECT_EQ(textOfName(*copy.get(1)), "b");
}

}  // namespace

}  // namespace vx_host_name_test
