#include "vx_pathmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "vx_bytes.h"
#include "vx_temp_folder.h"
#include "vx_test_text.h"

namespace vx_pathmap_test {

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

VxString vx(const std::string& bytes) { return VxString(bytes.data(), static_cast<int>(bytes.size())); }

using Entries = std::map<std::string, std::string>;

Entries entriesOf(const VxStringHash& hash) {
  Entries out;
  for (int s = 0; s < hash.allocatedSlots(); ++s)
    if (const VxString* k = hash.keyAt(s)) out[str(*k)] = str(*hash.valueAt(s));
  return out;
}

std::string pathmapText(const VxPathmap& map) { return str(map.text()); }

// A map whose one direct entry is key = value.
VxPathmap directEntry(const std::string& key, const std::string& value) {
  VxPathmap map;
  map.directMap().insert(new VxString(vx(value)), vx(key));
  return map;
}

// Keys and values that need every form the text has: blanks, quotes, braces, '#', drive letters,
// shares, trailing backslashes and line breaks.
VxPathmap awkwardMap() {
  VxPathmap map;
  const char* const direct[][2] = {
      {"C:\\proj", "/mnt/proj"},
      {"\\\\fs\\my proj", "/mnt/my proj"},
      {"/mnt/proj", "C:\\proj\\"},
      {"/srv/a}b", "say \"hi\" #1"},
      {"", ""},
  };
  const char* const logical[][2] = {
      {"PROJ", "C:\\my proj\\"},
      {"NOTE", "two\nlines {x}"},
      {"TAB", "a\tb"},
  };
  for (const auto& e : direct) map.directMap().insert(new VxString(e[1]), e[0]);
  for (const auto& e : logical) map.logicalMap().insert(new VxString(e[1]), e[0]);
  return map;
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

TEST(VxPathmap, TextOfEmptyMap) {
  EXPECT_EQ(pathmapText(VxPathmap()), "[direct]\n[logical]\n");
  VxPathmap map;
  map.parse("[direct]\n[logical]\n");
  EXPECT_FALSE(map.hasEntries());
}

TEST(VxPathmap, TextOfOneEntryEach) {
  const VxPathmap map = smallMap();
  EXPECT_EQ(pathmapText(map), "[direct]\n/a=/b\n[logical]\nL=/l\n");

  // The record's own text document is still there beside its text form.
  VxPathmap copy = map;
  copy.toText();
  EXPECT_EQ(textOf(copy), kSmallMapDocument);
}

TEST(VxPathmap, TextOfTwoDirectEntries) {
  VxPathmap map;
  map.directMap().insert(new VxString("b"), "a");
  map.directMap().insert(new VxString("d"), "c");
  const std::string text = pathmapText(map);
  EXPECT_TRUE(text == "[direct]\na=b\nc=d\n[logical]\n" || text == "[direct]\nc=d\na=b\n[logical]\n") << text;
  VxPathmap back;
  back.parse(vx(text));
  EXPECT_EQ(entriesOf(back.directMap()), (Entries{{"a", "b"}, {"c", "d"}}));
  EXPECT_EQ(back.logicalMap().count(), 0);
}

// How a value is written, and that it reads back as itself.
TEST(VxPathmap, ValueForms) {
  struct Case {
    std::string value;
    std::string written;
  };
  const Case cases[] = {
      // One word, or pieces the reader joins back: as it is.
      {"/mnt/proj", "/mnt/proj"},
      {"C:\\proj", "C:\\proj"},
      {"C:\\", "C:\\"},
      {"\\\\fs\\proj\\", "\\\\fs\\proj\\"},
      {"a=b[1]:c", "a=b[1]:c"},
      // Blanks, '#', quotes, braces, tabs and the empty value: in double quotes.
      {"/mnt/my proj", "\"/mnt/my proj\""},
      {"C:\\my proj\\a b.lws", "\"C:\\my proj\\a b.lws\""},
      {"", "\"\""},
      {" ", "\" \""},
      {"a#b", "\"a#b\""},
      {"{x}", "\"{x}\""},
      {"a\tb", "\"a\tb\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"\"", "\"\\\"\""},
      {"x\\\"y z", "\"x\\\\\"y z\""},  // x\"y z: the backslash stays apart from the escaped quote
      // A line break, or a trailing '\' that would escape the closing quote: in braces, the
      // trailing backslashes after them.
      {"C:\\my proj\\", "{C:\\my proj}\\"},
      {"\\\\fs\\my proj\\\\", "{\\\\fs\\my proj}\\\\"},
      {"a \"\\", "{a \"}\\"},
      {"two\nlines", "{two\nlines}"},
      {"a}b\nc", "{a\\}b\nc}"},
      {"a\\}\n", "{a\\\\}\n}"},
      {"x\ry", "{x\ry}"},
      {"\n", "{\n}"},
  };
  for (const Case& c : cases) {
    const VxPathmap map = directEntry("k", c.value);
    EXPECT_EQ(pathmapText(map), "[direct]\nk=" + c.written + "\n[logical]\n") << c.value;
    VxPathmap back;
    back.parse(vx(pathmapText(map)));
    EXPECT_EQ(entriesOf(back.directMap()), (Entries{{"k", c.value}})) << c.value;
  }
}

// Bytes the reader drops are left out of the written value; the rest reads back.
TEST(VxPathmap, ValueBytesTheReaderDrops) {
  const VxPathmap map = directEntry("k", std::string("a\x01 b\xc3\xa9\0c", 9));
  EXPECT_EQ(pathmapText(map), "[direct]\nk=\"a bc\"\n[logical]\n");
  VxPathmap back;
  back.parse(vx(pathmapText(map)));
  EXPECT_EQ(entriesOf(back.directMap()), (Entries{{"k", "a bc"}}));
}

// How a key is written, and that it reads back as itself.
TEST(VxPathmap, KeyForms) {
  struct Case {
    std::string key;
    std::string written;
  };
  const Case cases[] = {
      {"/mnt/proj", "/mnt/proj"},
      {"PROJ", "PROJ"},
      {"a.b", "a.b"},
      {":", ":"},
      {"\\", "\\"},
      {"=", "="},
      {"]", "]"},
      {"}", "}"},
      // Not one word: in braces.
      {"C:\\proj", "{C:\\proj}"},
      {"C:/proj", "{C:/proj}"},
      {"\\\\fs\\my proj", "{\\\\fs\\my proj}"},
      {"my key", "{my key}"},
      {"a}b", "{a\\}b}"},
      {"a\\}b", "{a\\\\}b}"},
      {"say \"hi\"", "{say \"hi\"}"},
      {"#x", "{#x}"},
      {"[x]", "{[x]}"},
      {"", "{}"},
      {" ", "{ }"},
  };
  for (const Case& c : cases) {
    const VxPathmap map = directEntry(c.key, "v");
    EXPECT_EQ(pathmapText(map), "[direct]\n" + c.written + "=v\n[logical]\n") << c.key;
    VxPathmap back;
    back.parse(vx(pathmapText(map)));
    EXPECT_EQ(entriesOf(back.directMap()), (Entries{{c.key, "v"}})) << c.key;
  }
}

// A key that no form holds is left out; the entries around it still read.
TEST(VxPathmap, KeysWithoutAForm) {
  const std::string unwritable[] = {"C:\\", "\\\\fs\\proj\\", "[",        "\n",
                                    "\r",   "a\x01",          "\xc3\xa9", std::string("a\0b", 3)};
  for (const std::string& key : unwritable) {
    VxPathmap map = directEntry(key, "lost");
    map.directMap().insert(new VxString("/kept"), "/before");
    map.logicalMap().insert(new VxString("/kept too"), "after");
    const std::string text = pathmapText(map);
    EXPECT_EQ(text, "[direct]\n/before=/kept\n[logical]\nafter=\"/kept too\"\n") << key;
    VxPathmap back;
    back.parse(vx(text));
    EXPECT_EQ(entriesOf(back.directMap()), (Entries{{"/before", "/kept"}})) << key;
    EXPECT_EQ(entriesOf(back.logicalMap()), (Entries{{"after", "/kept too"}})) << key;
  }
}

TEST(VxPathmap, ParsesTexts) {
  struct Case {
    const char* text;
    Entries direct;
    Entries logical;
  };
  const Case cases[] = {
      // The plain form, as earlier writers produced it.
      {"[direct]\n/proj=/mnt/proj\n[logical]\nPROJ=C:\\proj\n", {{"/proj", "/mnt/proj"}}, {{"PROJ", "C:\\proj"}}},
      // Unquoted blanks vanish; quoted ones stay; comments and blanks around '=' are fine.
      {"[logical]\nA = /mnt/my proj\nB = \"/mnt/my proj\"  # share\n",
       {},
       {{"A", "/mnt/myproj"}, {"B", "/mnt/my proj"}}},
      // Other sections and lines before the first header are ignored; sections in any order.
      {"x=1\n[logical]\nL=/l\n[other]\ny=2\n[direct]\n/a=/b\n", {{"/a", "/b"}}, {{"L", "/l"}}},
      // CR LF line ends.
      {"[direct]\r\n/a=/b\r\n{C:\\p}=\"/mnt/p q\"\r\n", {{"/a", "/b"}, {"C:\\p", "/mnt/p q"}}, {}},
      // A key of more than one word ends the reading there (this one needs braces).
      {"[direct]\n/a=/b\nC:\\proj=/mnt/proj\n/c=/d\n[logical]\nL=/l\n", {{"/a", "/b"}}, {}},
      // Options addressed to a section.
      {"logical . L = /l\ndirect . /a = /b\n", {{"/a", "/b"}}, {{"L", "/l"}}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    VxPathmap map;
    map.parse(c.text);
    EXPECT_EQ(entriesOf(map.directMap()), c.direct) << c.text;
    EXPECT_EQ(entriesOf(map.logicalMap()), c.logical) << c.text;
  }
}

TEST(VxPathmap, ParseAddsToTheMaps) {
  VxPathmap map = smallMap();
  map.parse("[direct]\n/a=/new\n/c=/d\n[logical]\nM=/m\n");
  EXPECT_EQ(entriesOf(map.directMap()), (Entries{{"/a", "/new"}, {"/c", "/d"}}));
  EXPECT_EQ(entriesOf(map.logicalMap()), (Entries{{"L", "/l"}, {"M", "/m"}}));
}

TEST(VxPathmap, ParsesABuffer) {
  const std::string text = "[direct]\n/a=/bcd\n/e=/f\n";
  struct Case {
    int length;
    Entries direct;
  };
  const Case cases[] = {
      {static_cast<int>(text.size()), {{"/a", "/bcd"}, {"/e", "/f"}}},
      {14, {{"/a", "/b"}}},  // the buffer ends inside the value
      {12, {}},              // ... before the value
      {0, {}},
      {-5, {}},
  };
  for (const Case& c : cases) {
    // A copy of exactly `length` bytes, so that a read past the end shows under the sanitizers.
    const size_t n = c.length > 0 ? static_cast<size_t>(c.length) : 0;
    char* buffer = static_cast<char*>(std::malloc(n + 1));
    ASSERT_NE(buffer, nullptr);
    text.copy(buffer, n);
    VxPathmap map;
    map.parse(buffer, c.length);
    EXPECT_EQ(entriesOf(map.directMap()), c.direct) << c.length;
    std::free(buffer);
  }
  VxPathmap map;
  map.parse(nullptr, 10);
  EXPECT_FALSE(map.hasEntries());
}

TEST(VxPathmap, TextRoundTrip) {
  const VxPathmap map = awkwardMap();
  VxPathmap back;
  back.parse(vx(pathmapText(map)));
  EXPECT_EQ(entriesOf(back.directMap()), entriesOf(map.directMap()));
  EXPECT_EQ(entriesOf(back.logicalMap()), entriesOf(map.logicalMap()));
  EXPECT_EQ(back.directMap().count(), 5);
  EXPECT_EQ(back.logicalMap().count(), 3);
  // Written again, the text is the same.
  EXPECT_EQ(pathmapText(back), pathmapText(map));
}

// The same entries through the record's tagged and named forms.
TEST(VxPathmap, RecordRoundTrips) {
  VxPathmap map = awkwardMap();

  map.toBuffer();
  VxPathmap fromBuffer;
  ASSERT_EQ(readBytes(fromBuffer, bufferOf(map)), VX_BUFFER_OK);
  EXPECT_EQ(entriesOf(fromBuffer.directMap()), entriesOf(map.directMap()));
  EXPECT_EQ(entriesOf(fromBuffer.logicalMap()), entriesOf(map.logicalMap()));

  map.toText();
  VxPathmap fromDocument;
  ASSERT_EQ(readText(fromDocument, wrapped(textOf(map))), VX_TEXT_OK);
  EXPECT_EQ(entriesOf(fromDocument.directMap()), entriesOf(map.directMap()));
  EXPECT_EQ(entriesOf(fromDocument.logicalMap()), entriesOf(map.logicalMap()));

  // Record form, then the path-map text, then the record form again.
  VxPathmap fromPathmapText;
  fromPathmapText.parse(vx(pathmapText(fromDocument)));
  fromPathmapText.toBuffer();
  map.toBuffer();
  VxPathmap last;
  ASSERT_EQ(readBytes(last, bufferOf(fromPathmapText)), VX_BUFFER_OK);
  EXPECT_EQ(entriesOf(last.directMap()), entriesOf(map.directMap()));
  EXPECT_EQ(entriesOf(last.logicalMap()), entriesOf(map.logicalMap()));
}

class VxPathmapFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_pathmap_test")); }
  VxTempFolder folder_;
};

TEST_F(VxPathmapFiles, ReadsAFile) {
  const std::string path = folder_.path("paths.conf");
  std::ofstream(path, std::ios::binary) << "[direct]\r\n{C:\\proj}=/mnt/proj\r\n[logical]\r\nPROJ=\"/mnt/my proj\"\r\n";
  const VxPathmap constructed(vx(path));
  VxPathmap read = smallMap();
  read.readFile(vx(path));
  EXPECT_EQ(entriesOf(constructed.directMap()), (Entries{{"C:\\proj", "/mnt/proj"}}));
  EXPECT_EQ(entriesOf(constructed.logicalMap()), (Entries{{"PROJ", "/mnt/my proj"}}));
  EXPECT_EQ(entriesOf(read.directMap()), (Entries{{"/a", "/b"}, {"C:\\proj", "/mnt/proj"}}));
  EXPECT_EQ(entriesOf(read.logicalMap()), (Entries{{"L", "/l"}, {"PROJ", "/mnt/my proj"}}));

  // A written map reads back from its file.
  const VxPathmap awkward = awkwardMap();
  const VxString text = awkward.text();
  const std::string written = folder_.path("written.conf");
  std::ofstream(written, std::ios::binary) << str(text);
  const VxPathmap back(vx(written));
  EXPECT_EQ(entriesOf(back.directMap()), entriesOf(awkward.directMap()));
  EXPECT_EQ(entriesOf(back.logicalMap()), entriesOf(awkward.logicalMap()));

  // A missing file gives no entries.
  const VxPathmap missing(vx(folder_.path("missing.conf")));
  EXPECT_FALSE(missing.hasEntries());
}

}  // namespace vx_pathmap_test
