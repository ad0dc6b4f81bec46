/*
 * Checks the behaviour that string, int and object hashes share when they are written, read and
 * copied. Both forms hold a run of key and value pairs, and the tagged form puts a count in front.
 * Reading follows the pairs and not the count, and damaged input still ends with a success code,
 * so the tests look at which entries remain. What becomes of a missing value depends on the type:
 * strings stay empty, ints are 0, and objects add no entry. Slot order is not part of the
 * contract, so contents are compared by key.
 */
#include "vx_hash.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "vx_bytes.h"
#include "vx_colliding_keys.h"
#include "vx_test_records.h"
#include "vx_test_text.h"

namespace vx_hash_test {

namespace {

using Entries = std::map<std::string, std::string>;

// Every entry of a string hash, by walking its slots.
Entries entriesOf(const TestStringHash& hash) {
  Entries out;
  // A slot without a key is free and is skipped. A key whose value is null gives "(null)", which
  // keeps it apart from an empty string. The map sorts by key, so two tables with different slot
  // orders compare equal.
  for (int s = 0; s < hash.allocatedSlots(); ++s)
    if (const VxString* k = hash.keyAt(s)) out[str(*k)] = hash.valueAt(s) ? str(*hash.valueAt(s)) : "(null)";
  return out;
}

VxString numbered(const char* prefix, int i) {
  VxString s(prefix);
  s.appendInt(i);
  return s;
}

const char* const kVersion = "00 00 00 01";

// Each element starts with a two-byte tag and a two-byte type. Tag 1 is the count, tag 0x0A a key
// and tag 0x1E its value. The key type is 3, a string; the value type follows the hash: 3 for
// strings, 1 for ints and 4 for objects.
TEST(VxHashTagged, WorkedLayouts) {
  TestStringHash strings;
  strings.insert(new VxString("v"), "k");
  strings.toBuffer();
  EXPECT_EQ(bufferOf(strings), hexBytes("00 00 00 01"
                                        "00 01 00 01 00 00 00 01"
                                        "00 0A 00 03 00 00 00 01 6B"
                                        "00 1E 00 03 00 00 00 01 76"));

  TestIntHash ints;
  ints.insert(5, "a");
  ints.toBuffer();
  EXPECT_EQ(bufferOf(ints), hexBytes("00 00 00 01  00 01 00 01 00 00 00 01  00 0A 00 03 00 00 00 01 61"
                                     "00 1E 00 01 00 00 00 05"));

  // An object value carries its class id, 0x21, and its length before its content. The content is
  // one int element of 2 + 2 + 4 = 8 bytes, with no version of its own.
  TestTimeHash times;
  auto* t = new TestTime;
  t->value = 5;
  times.insert(t, "t");
  times.toBuffer();
  EXPECT_EQ(bufferOf(times), hexBytes("00 00 00 01  00 01 00 01 00 00 00 01  00 0A 00 03 00 00 00 01 74"
                                      "00 1E 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 05"));

  // A key without a value is counted but not written.
  TestStringHash holes;
  // The count becomes 2 although one pair follows, so a reader cannot rely on the count to know
  // how many pairs there are.
  holes.insert(nullptr, "n");
  holes.insert(new VxString("v"), "k");
  holes.toBuffer();
  EXPECT_EQ(bufferOf(holes), hexBytes("00 00 00 01  00 01 00 01 00 00 00 02  00 0A 00 03 00 00 00 01 6B"
                                      "00 1E 00 03 00 00 00 01 76"));
  holes.toText();
  EXPECT_EQ(textOf(holes),
            "<version>1</version>\n<object type = 'string_hash'>\n\t<key>k</key>\n\t<element>v</element>\n</object>");

  TestStringHash empty;
  empty.toBuffer();
  EXPECT_EQ(bufferOf(empty), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));
}

TEST(VxHashTagged, ReadingStringHashes) {
  // A count other than 0 has to come first; without it, or with 0, the pairs after it are ignored.
  // From there pairs are read for as long as keys follow, so a count of 1 with two pairs gives two
  // entries. A key alone is enough for an entry, and its value stays empty when the next element
  // has another tag or runs past the end.
  struct Case {
    const char* what;
    const char* elements;  // after the version
    Entries entries;
  } cases[] = {
      {"one pair", "00 01 00 01 00 00 00 01  00 0A 00 03 00 00 00 01 6B  00 1E 00 03 00 00 00 01 76", {{"k", "v"}}},
      {"the count is only a start",
       "00 01 00 01 00 00 00 01  00 0A 00 03 00 00 00 01 61  00 1E 00 03 00 00 00 01 31"
       "00 0A 00 03 00 00 00 01 62  00 1E 00 03 00 00 00 01 32",
       {{"a", "1"}, {"b", "2"}}},
      {"count 0", "00 01 00 01 00 00 00 00  00 0A 00 03 00 00 00 01 6B  00 1E 00 03 00 00 00 01 76", {}},
      {"no count element", "00 0A 00 03 00 00 00 01 6B  00 1E 00 03 00 00 00 01 76", {}},
      {"elements before the count are skipped",
       "00 1E 00 03 00 00 00 01 78  00 01 00 01 00 00 00 01  00 0A 00 03 00 00 00 01 6B"
       "00 1E 00 03 00 00 00 01 76",
       {{"k", "v"}}},
      {"a key with nothing after it", "00 01 00 01 00 00 00 01  00 0A 00 03 00 00 00 01 6B", {{"k", ""}}},
      {"a value of another tag stays empty",
       "00 01 00 01 00 00 00 02  00 0A 00 03 00 00 00 01 61  00 1F 00 03 00 00 00 01 78"
       "00 0A 00 03 00 00 00 01 62  00 1E 00 03 00 00 00 01 32",
       {{"a", ""}, {"b", "2"}}},
      {"a key of another type is the empty key",
       "00 01 00 01 00 00 00 01  00 0A 00 01 00 00 00 07  00 1E 00 03 00 00 00 01 76",
       {{"", "v"}}},
      {"a repeated key keeps the last value",
       "00 01 00 01 00 00 00 02  00 0A 00 03 00 00 00 01 6B  00 1E 00 03 00 00 00 01 31"
       "00 0A 00 03 00 00 00 01 6B  00 1E 00 03 00 00 00 01 32",
       {{"k", "2"}}},
      {"a value past the end stays empty",
       "00 01 00 01 00 00 00 02  00 0A 00 03 00 00 00 01 61  00 1E 00 03 00 00 00 01 31"
       "00 0A 00 03 00 00 00 01 6B  00 1E 00 03 00 00 00 05 76",
       {{"a", "1"}, {"k", ""}}},
  };
  for (const Case& c : cases) {
    TestStringHash hash;
    ASSERT_EQ(readBytes(hash, hexBytes(std::string(kVersion) + c.elements)), VX_BUFFER_OK) << c.what;
    EXPECT_EQ(entriesOf(hash), c.entries) << c.what;
    // The map would hide a key stored in two slots, so the count is checked as well: the repeated
    // key must give 1.
    EXPECT_EQ(hash.count(), static_cast<int>(c.entries.size())) << c.what;
  }
}

TEST(VxHashTagged, ReadingOtherValueTypes) {
  // Three keys, of which only the first has an int value: ff ff ff fb is -5. The other two still
  // become entries, with 0.
  TestIntHash ints;
  ASSERT_EQ(readBytes(ints, hexBytes("00 00 00 01  00 01 00 01 00 00 00 03"
                                     "00 0A 00 03 00 00 00 01 61  00 1E 00 01 ff ff ff fb"
                                     "00 0A 00 03 00 00 00 01 62  00 1E 00 03 00 00 00 01 37"
                                     "00 0A 00 03 00 00 00 01 63")),
            VX_BUFFER_OK);
  EXPECT_EQ(ints.count(), 3);
  EXPECT_EQ(ints.find("a"), -5);
  EXPECT_EQ(ints.find("b"), 0);  // a string value leaves the int 0
  EXPECT_EQ(ints.find("c"), 0);

  // The second value has class id 0x22 where this hash holds 0x21. Reading stops there, so even
  // the valid third pair is lost.
  TestTimeHash times;
  ASSERT_EQ(readBytes(times, hexBytes("00 00 00 01  00 01 00 01 00 00 00 02"
                                      "00 0A 00 03 00 00 00 01 61"
                                      "00 1E 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 05"
                                      "00 0A 00 03 00 00 00 01 62"
                                      "00 1E 00 04 00 00 00 22 00 00 00 08 00 01 00 01 00 00 00 06"
                                      "00 0A 00 03 00 00 00 01 63"
                                      "00 1E 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 07")),
            VX_BUFFER_OK);
  // A value of another class id adds no entry and ends the run.
  EXPECT_EQ(times.count(), 1);
  ASSERT_NE(times.find("a"), nullptr);
  EXPECT_EQ(times.find("a")->value, 5);
  EXPECT_EQ(times.find("b"), nullptr);
  EXPECT_EQ(times.find("c"), nullptr);

  // A value of another type, or none, adds no entry either; the run goes on after a skipped one.
  TestTimeHash damaged;
  // Here the first value is a string, which is passed over, and the last key has none. Only the
  // pair in the middle gives an entry. Compare the wrong class id above, which ends the run.
  ASSERT_EQ(readBytes(damaged, hexBytes("00 00 00 01  00 01 00 01 00 00 00 03"
                                        "00 0A 00 03 00 00 00 01 61  00 1E 00 03 00 00 00 01 37"
                                        "00 0A 00 03 00 00 00 01 62"
                                        "00 1E 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 06"
                                        "00 0A 00 03 00 00 00 01 63")),
            VX_BUFFER_OK);
  EXPECT_EQ(damaged.count(), 1);
  ASSERT_NE(damaged.find("b"), nullptr);
  EXPECT_EQ(damaged.find("b")->value, 6);
}

TEST(VxHashText, WorkedDocuments) {
  TestStringHash strings;
  strings.insert(new VxString("v"), "k");
  strings.toText();
  EXPECT_EQ(textOf(strings),
            "<version>1</version>\n<object type = 'string_hash'>\n"
            "\t<key>k</key>\n"
            "\t<element>v</element>\n"
            "</object>");

  TestIntHash ints;
  ints.insert(-5, "a");
  ints.toText();
  EXPECT_EQ(textOf(ints),
            "<version>1</version>\n<object type = 'int_hash'>\n"
            "\t<key>a</key>\n"
            "\t<element>-5</element>\n"
            "</object>");

  TestTimeHash times;
  auto* t = new TestTime;
  t->value = 5;
  times.insert(t, "t");
  times.toText();
  // An object value is written as a whole nested object inside its element, two levels deeper than
  // the pair it belongs to.
  EXPECT_EQ(textOf(times),
            "<version>1</version>\n<object type = 'time_hash'>\n"
            "\t<key>t</key>\n"
            "\t<element>\n\t\t<object type = 'time'>\n\t\t\t<value>5</value>\n\t\t</object>\n\t</element>\n"
            "</object>");
}

TEST(VxHashText, ReadingStringHashes) {
  // In the text form the pairs may repeat the plain names or number them: key, key1, key2. The
  // numbers are followed without a break, so with key1 absent key2 is not reached. The key decides
  // whether there is an entry: a key alone gets an empty value, an element alone gives nothing.
  struct Case {
    const char* what;
    const char* members;
    Entries entries;
  } cases[] = {
      {"repeated names", "<key>a</key><element>1</element><key>b</key><element>2</element>", {{"a", "1"}, {"b", "2"}}},
      {"numbered names",
       "<key>a</key><element>1</element><key1>b</key1><element1>2</element1>",
       {{"a", "1"}, {"b", "2"}}},
      {"a key without its element", "<key>a</key><element>1</element><key1>b</key1>", {{"a", "1"}, {"b", ""}}},
      {"an element without a key", "<element>1</element>", {}},
      {"a gap in the numbers ends the hash",
       "<key>a</key><element>1</element><key2>c</key2><element2>3</element2>",
       {{"a", "1"}}},
      {"a repeated key keeps the last value",
       "<key>k</key><element>1</element><key>k</key><element>2</element>",
       {{"k", "2"}}},
  };
  for (const Case& c : cases) {
    TestStringHash hash;
    const std::string doc =
        wrapped(std::string("<version>1</version>\n<object type = 'string_hash'>\n") + c.members + "\n</object>");
    ASSERT_EQ(readText(hash, doc), VX_TEXT_OK) << c.what;
    EXPECT_EQ(entriesOf(hash), c.entries) << c.what;
  }
}

// Hashes of a few hundred entries read back entry for entry; slot order may differ between tables,
// so the comparison is by lookup.
TEST(VxHash, RoundTrips) {
  constexpr int kEntries = 400;
  TestStringHash strings;
  TestTimeHash times;
  TestIntHash ints;
  for (int i = 0; i < kEntries; ++i) {
    // Every third key holds characters that the text form has to escape. The index at the end
    // keeps all 400 keys different.
    const VxString key = numbered(i % 3 == 0 ? "k &<>" : "key", i);
    ASSERT_TRUE(strings.insert(new VxString(numbered("value ", -i)), key));
    auto* t = new TestTime;
    t->value = i * 7 - 100;
    ASSERT_TRUE(times.insert(t, key));
    // 100 - 3i is never 0, since 100 is not a multiple of 3. An int whose value got lost in
    // reading would be 0 and so fail the lookup below.
    ASSERT_TRUE(ints.insert(100 - i * 3, key));
  }
  // This entry is added to the string hash alone, which is why its count is one higher than the
  // others.
  ASSERT_TRUE(strings.insert(new VxString(""), ""));  // the empty key and an empty value

  // The first pass uses the tagged form and the second the text form, both with the same filled
  // hashes. The targets are made anew in each pass so that nothing from the first can hide a loss
  // in the second.
  for (bool text : {false, true}) {
    TestStringHash stringsBack;
    TestTimeHash timesBack;
    TestIntHash intsBack;
    if (text) {
      strings.toText();
      times.toText();
      ints.toText();
      ASSERT_EQ(readText(stringsBack, wrapped(textOf(strings))), VX_TEXT_OK);
      ASSERT_EQ(readText(timesBack, wrapped(textOf(times))), VX_TEXT_OK);
      ASSERT_EQ(readText(intsBack, wrapped(textOf(ints))), VX_TEXT_OK);
    } else {
      strings.toBuffer();
      times.toBuffer();
      ints.toBuffer();
      ASSERT_EQ(readBytes(stringsBack, bufferOf(strings)), VX_BUFFER_OK);
      ASSERT_EQ(readBytes(timesBack, bufferOf(times)), VX_BUFFER_OK);
      ASSERT_EQ(readBytes(intsBack, bufferOf(ints)), VX_BUFFER_OK);
    }
    EXPECT_EQ(entriesOf(stringsBack), entriesOf(strings)) << text;
    EXPECT_EQ(stringsBack.count(), kEntries + 1);
    EXPECT_EQ(timesBack.count(), kEntries);
    EXPECT_EQ(intsBack.count(), kEntries);
    for (int i = 0; i < kEntries; ++i) {
      const VxString key = numbered(i % 3 == 0 ? "k &<>" : "key", i);
      const TestTime* t = timesBack.find(key);
      ASSERT_NE(t, nullptr) << i;
      EXPECT_EQ(t->value, i * 7 - 100);
      EXPECT_EQ(intsBack.find(key), 100 - i * 3);
    }
  }
}

// A received hash whose keys all share one probe sequence: reading ends, and holds what fit.
TEST(VxHashTagged, CollidingKeysReadWithoutHanging) {
  SameSecondHash hostile;
  const std::vector<VxString> keys = collidingKeys(400);
  // The input is packed by hand in the order a hash writes it: toBuffer() first, then the count
  // under tag 1, then each key under tag 10 and its value under tag 30. Each value equals its key,
  // so a mixed-up pair shows in the lookup.
  VxPack body;
  body.toBuffer();
  body.packInt(1, static_cast<int>(keys.size()));
  for (const VxString& k : keys) {
    body.packString(10, k);
    body.packString(30, k);
  }
  TestStringHash hash;
  ASSERT_EQ(readBytes(hash, bufferOf(body)), VX_BUFFER_OK);
  // Some keys must get in and some must be left out, still with a success code. The slot limit of
  // 1 << 20, about a million for 400 keys, shows that the table does not keep growing to make
  // room.
  EXPECT_GT(hash.count(), 0);
  EXPECT_LT(hash.count(), static_cast<int>(keys.size()));
  EXPECT_LT(hash.slotCount(), 1 << 20);
  int found = 0;
  for (const VxString& k : keys) {
    if (const VxString* v = hash.find(k)) {
      EXPECT_TRUE(v->equals(k));
      ++found;
    }
  }
  // Every entry that was counted can also be found, so a key that did not fit leaves no trace in
  // the count.
  EXPECT_EQ(found, hash.count());
}

TEST(VxHash, CopiesEntriesNotPackState) {
  TestStringHash hash;
  for (int i = 0; i < 50; ++i) hash.insert(new VxString(numbered("v", i)), numbered("k", i));
  hash.toBuffer();

  TestStringHash constructed(hash);
  EXPECT_EQ(entriesOf(constructed), entriesOf(hash));
  // Different pointers for the same key show that the value itself was copied and the two hashes
  // do not share it.
  EXPECT_NE(constructed.find("k1"), hash.find("k1"));
  EXPECT_EQ(constructed.bufferLength(), 0);

  TestStringHash assigned;
  assigned.insert(new VxString("x"), "other");
  assigned.toText();
  // The target has packed its own text before the assignment. Its buffer length must stay the
  // same, while its old entry "other" must be gone.
  const int kept = assigned.bufferLength();
  assigned = hash;
  EXPECT_EQ(entriesOf(assigned), entriesOf(hash));
  EXPECT_EQ(assigned.bufferLength(), kept);

  // Assigning a hash to itself has to leave it alone. If it cleared its entries first, it would
  // have nothing left to copy; the unchanged pointer shows that the values were not even rebuilt.
  // The alias makes the self-assignment less obvious to the compiler, which may warn about it.
  const VxString* first = hash.find("k0");
  const TestStringHash& alias = hash;
  hash = alias;
  EXPECT_EQ(hash.count(), 50);
  EXPECT_EQ(hash.find("k0"), first);
}

}  // namespace

}  // namespace vx_hash_test
