#include "vx_pathmap.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"

namespace {

// logical_map {L: /l}, direct_map {/a: /b}.
VxPathmap smallMap() {
  VxPathmap map;
  map.logicalMap().insert(new VxString("/l"), "L");
  map.directMap().insert(new VxString("/b"), "/a");
  return map;
}

std::string entry(const VxStringHash& hash, const char* key) {
  const VxString* v = hash.find(key);
  return v ? v->value() : "<absent>";
}

const char* const kSmallMapBytes =
    "00 00 00 01"
    // logical_map: string_hash (56) of 27 bytes: count 1, key "L", value "/l"
    "00 01 00 04 00 00 00 38 00 00 00 1b"
    "00 01 00 01 00 00 00 01  00 0a 00 03 00 00 00 01 4c  00 1e 00 03 00 00 00 02 2f 6c"
    // direct_map: 28 bytes: count 1, key "/a", value "/b"
    "00 02 00 04 00 00 00 38 00 00 00 1c"
    "00 01 00 01 00 00 00 01  00 0a 00 03 00 00 00 02 2f 61  00 1e 00 03 00 00 00 02 2f 62";

const char* const kSmallMapDocument =
    "<version>1</version>\n"
    "<object type = 'pathmap'>\n"
    "\t<logical_map>\n"
    "\t\t<object type = 'string_hash'>\n"
    "\t\t\t<key>L</key>\n"
    "\t\t\t<element>/l</element>\n"
    "\t\t</object>\n"
    "\t</logical_map>\n"
    "\t<direct_map>\n"
    "\t\t<object type = 'string_hash'>\n"
    "\t\t\t<key>/a</key>\n"
    "\t\t\t<element>/b</element>\n"
    "\t\t</object>\n"
    "\t</direct_map>\n"
    "</object>";

TEST(VxPathmap, Empty) {
  VxPathmap map;
  EXPECT_EQ(map.classId(), 154);
  EXPECT_STREQ(map.typeName().value(), "pathmap");
  EXPECT_EQ(map.logicalMap().slotCount(), 17);
  EXPECT_EQ(map.directMap().slotCount(), 17);
  EXPECT_FALSE(map.hasEntries());
  map.toBuffer();
  EXPECT_EQ(bufferOf(map), hexBytes("00 00 00 01"
                                    "00 01 00 04 00 00 00 38 00 00 00 08  00 01 00 01 00 00 00 00"
                                    "00 02 00 04 00 00 00 38 00 00 00 08  00 01 00 01 00 00 00 00"));
}

TEST(VxPathmap, HasEntries) {
  VxPathmap logical, direct, both = smallMap();
  logical.logicalMap().insert(new VxString("x"), "k");
  direct.directMap().insert(new VxString("x"), "k");
  EXPECT_TRUE(logical.hasEntries());
  EXPECT_TRUE(direct.hasEntries());
  EXPECT_TRUE(both.hasEntries());
  delete direct.directMap().take("k");
  EXPECT_FALSE(direct.hasEntries());
}

TEST(VxPathmap, TaggedForm) {
  VxPathmap map = smallMap();
  map.toBuffer();
  EXPECT_EQ(bufferOf(map), hexBytes(kSmallMapBytes));

  VxPathmap back;
  ASSERT_EQ(readBytes(back, hexBytes(kSmallMapBytes)), VX_BUFFER_OK);
  EXPECT_EQ(back.logicalMap().count(), 1);
  EXPECT_EQ(back.directMap().count(), 1);
  EXPECT_EQ(entry(back.logicalMap(), "L"), "/l");
  EXPECT_EQ(entry(back.directMap(), "/a"), "/b");
  back.toBuffer();
  EXPECT_EQ(bufferOf(back), hexBytes(kSmallMapBytes));
}

TEST(VxPathmap, TextForm) {
  VxPathmap map = smallMap();
  map.toText();
  EXPECT_EQ(textOf(map), kSmallMapDocument);

  VxPathmap back;
  ASSERT_EQ(readText(back, wrapped(kSmallMapDocument)), VX_TEXT_OK);
  EXPECT_EQ(entry(back.logicalMap(), "L"), "/l");
  EXPECT_EQ(entry(back.directMap(), "/a"), "/b");
  back.toText();
  EXPECT_EQ(textOf(back), kSmallMapDocument);
}

TEST(VxPathmap, CopiesAreDeep) {
  const VxPathmap original = smallMap();
  VxPathmap constructed(original);
  VxPathmap assigned;
  assigned.directMap().insert(new VxString("gone"), "/old");
  assigned = original;
  VxPathmap copied;
  copied.logicalMap().insert(new VxString("gone"), "OLD");
  copied.copyFrom(original);
  for (VxPathmap* copy : {&constructed, &assigned, &copied}) {
    EXPECT_EQ(copy->logicalMap().count(), 1);
    EXPECT_EQ(copy->directMap().count(), 1);
    EXPECT_EQ(entry(copy->logicalMap(), "L"), "/l");
    EXPECT_EQ(entry(copy->directMap(), "/a"), "/b");
    copy->logicalMap().find("L")->assignText("changed");
    copy->directMap().insert(new VxString("x"), "/new");
  }
  EXPECT_EQ(entry(original.logicalMap(), "L"), "/l");
  EXPECT_EQ(original.directMap().count(), 1);

  const VxPathmap& self = copied;
  copied = self;
  EXPECT_EQ(copied.directMap().count(), 2);
}

}  // namespace
