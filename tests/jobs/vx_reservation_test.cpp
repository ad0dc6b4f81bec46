/*
 * Checks how a reservation, and a list or hash of reservations, is read from and written to
 * one-line text, packed bytes and an XML-like document. Most tests are tables: a row's text goes
 * through setText or setKey, the fields are compared with the row, and the result is written out
 * and compared again. What was written is then often read into a second object, which shows where
 * a round trip keeps a value and where it reduces it to a normal form. Lists are compared in
 * order, while hash texts are split into sets of pieces first. The tests share no mutable state,
 * so they can run in any order.
 */
#include "vx_reservation.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "vx_bytes.h"
#include "vx_test_text.h"

namespace vx_reservation_test {

namespace {

// The reservation text of an item, list or hash.
template <class T>
VxString written(const T& reservations) {
  return reservations.text();
}

// The members are listed in the order the table rows use, so {2, "processors", 2, -1} is class 2,
// count 2, maximum -1. The packed forms use a different order, with cls after count, so don't copy
// rows from one to the other.
struct Fields {
  int cls;
  const char* name;
  int count;
  int maximum;
};

// Uses EXPECT rather than ASSERT, so one wrong field doesn't hide the others. The what argument
// names the table row in the failure output.
void expectFields(const VxReservation& r, const Fields& f, const std::string& what) {
  EXPECT_EQ(r.cls(), f.cls) << what;
  EXPECT_EQ(str(r.name()), f.name) << what;
  EXPECT_EQ(r.count(), f.count) << what;
  EXPECT_EQ(r.maximum(), f.maximum) << what;
}

// Sets the fields directly instead of parsing a text, so a test can build values that reading does
// not produce, such as class 7, count -3 or a maximum on a global item.
VxReservation made(const Fields& f) {
  VxReservation r(f.cls, VxString(f.name), f.count);
  r.setMaximum(f.maximum);
  return r;
}

// The item texts of a comma-joined text, as a set (a hash writes in slot order).
std::multiset<std::string> piecesOf(const std::string& text) {
  // A multiset keeps repeated pieces, so an item written twice is not mistaken for one written
  // once.
  std::multiset<std::string> out;
  // Without this return, an empty text would give one empty piece, and an empty hash would look as
  // if it held an item.
  if (text.empty()) return out;
  size_t start = 0;
  // Splits at every comma, quoted or not. An item named "a,b" therefore falls into two pieces,
  // "global.a" and "b=2"; comparisons still hold because the expected text is cut the same way.
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    out.insert(text.substr(start, comma - start));
  // The piece after the last comma has no comma to end it, so the loop leaves it for this line.
  out.insert(text.substr(start));
  return out;
}

// Classes 1 to 6 have a word each. Every other number tried, below or above that range, is written
// as "unknown" and so comes back as 0: class 7 becomes "unknown", then 0.
TEST(VxReservationClass, WordsBothWays) {
  const struct {
    int cls;
    const char* word;
    bool hostBound;
    bool globalOrScoped;
  } cases[] = {
      {0, "unknown", false, false},       {1, "unlimited", false, false}, {2, "host", true, false},
      {3, "global", false, true},         {4, "scoped", true, true},      {5, "license", false, true},
      {6, "scopedlicense", true, true},   {7, "unknown", false, false},   {-1, "unknown", false, false},
      {INT_MIN, "unknown", false, false},
  };
  for (const auto& c : cases) {
    VxReservation r;
    r.setCls(c.cls);
    EXPECT_EQ(str(r.clsText()), c.word) << c.cls;
    EXPECT_EQ(r.isHostBound(), c.hostBound) << c.cls;
    EXPECT_EQ(r.isGlobalOrScoped(), c.globalOrScoped) << c.cls;
    VxReservation back;
    // Starts from a class that no word gives, so a result of 0 proves that setClsFromText stored
    // it and did not just leave a default in place.
    back.setCls(99);
    back.setClsFromText(r.clsText());
    EXPECT_EQ(back.cls(), c.cls >= 1 && c.cls <= 6 ? c.cls : 0) << c.cls;
  }
  // Words are compared exactly.
  for (const char* word : {"Host", "host ", "", "scopedLicense", "licence", "unknown"}) {
    VxReservation r;
    // Starts from a valid class to show that an unmatched word resets it to 0 instead of keeping
    // the old one.
    r.setCls(3);
    r.setClsFromText(word);
    EXPECT_EQ(r.cls(), 0) << word;
  }
}

// The key is split at its first dot, so "license.a.b" gives class 5 and the name "a.b". Without a
// dot the whole text is the class word and the name is empty. Writing the key back adds the dot
// and normalises the class: "host" becomes "host." and "farm.x" becomes "unknown.x".
TEST(VxReservationKey, SetKeyAndKey) {
  const struct {
    const char* text;
    Fields fields;
    const char* key;
  } cases[] = {
      {"host.processors", {2, "processors", 1, 0}, "host.processors"},
      {"license.a.b", {5, "a.b", 1, 0}, "license.a.b"},
      {"host", {2, "", 1, 0}, "host."},
      {".x", {0, "x", 1, 0}, "unknown.x"},
      {"farm.x", {0, "x", 1, 0}, "unknown.x"},
      {"", {0, "", 1, 0}, "unknown."},
  };
  for (const auto& c : cases) {
    VxReservation r;
    // The old name must be replaced even when the key has no name part, as in the "host" and empty
    // rows.
    r.setName("old");
    r.setKey(c.text);
    expectFields(r, c.fields, c.text);
    EXPECT_EQ(str(r.key()), c.key) << c.text;
  }
}

// The parser works by token position: 0 is class and name, 2 the count, 3 the sign and 4 the
// maximum. "host.processors=2+-3" has "-" as token 4, which reads as 0, so the sign "+" decides
// and the maximum is -1. In "host.a-b=2" the name ends at "-", so "b" is read as the count, giving
// 0, and "2" lands at position 4 as the maximum.
TEST(VxReservationText, ReadsAndWritesItems) {
  const struct {
    const char* text;
    Fields fields;
    const char* written;
    bool stable = true;  // false: the name holds characters that end a token
  } cases[] = {
      // host: count and maximum
      {"host.processors=all", {2, "processors", 1, -2}, "host.processors=1*"},
      {"host.processors=2", {2, "processors", 2, 0}, "host.processors=2"},
      {"host.processors=2+", {2, "processors", 2, -1}, "host.processors=2+"},
      {"host.processors=2*", {2, "processors", 2, -2}, "host.processors=2*"},
      {"host.processors=2-4", {2, "processors", 2, 4}, "host.processors=2-4"},
      {"host.processors=2-0", {2, "processors", 2, 0}, "host.processors=2"},
      {"host.processors=2+4", {2, "processors", 2, 4}, "host.processors=2-4"},
      {"host.processors=2*4", {2, "processors", 2, 4}, "host.processors=2-4"},
      {"host.processors=2-", {2, "processors", 2, 0}, "host.processors=2"},
      {"host.processors=2+-3", {2, "processors", 2, -1}, "host.processors=2+"},
      {"host.x", {2, "x", 1, 0}, "host.x=1"},
      {"host.x=", {2, "x", 1, 0}, "host.x=1"},
      {"host.=3", {2, "", 3, 0}, "host.=3"},
      {"host.processors=abc", {2, "processors", 0, 0}, "host.processors=0"},
      {"host.processors=-3", {2, "processors", 0, 0}, "host.processors=0"},
      {"host.processors=99999999999", {2, "processors", INT_MAX, 0}, "host.processors=2147483647"},
      {"host.a-b=2", {2, "a", 0, 2}, "host.a=0-2"},
      // token 1 is not looked at
      {"host.processors:3", {2, "processors", 3, 0}, "host.processors=3"},
      {"host.processors is 3", {2, "processors", 3, 0}, "host.processors=3"},
      // blanks separate tokens
      {"  host.processors = 2 - 4  ", {2, "processors", 2, 4}, "host.processors=2-4"},
      {"host.processors\t=\t2*", {2, "processors", 2, -2}, "host.processors=2*"},
      // quotes give one token with their content
      {"\"host.render farm\"=2", {2, "render farm", 2, 0}, "host.render farm=2", false},
      {"'global.a=b'=5", {3, "a=b", 5, 0}, "global.a=b=5", false},
      // the other counted classes read the count only
      {"global.x=3+", {3, "x", 3, 0}, "global.x=3"},
      {"global.x=1-4", {3, "x", 1, 0}, "global.x=1"},
      {"global.x=all", {3, "x", 0, 0}, "global.x=0"},
      {"scoped.gpu=2*", {4, "gpu", 2, 0}, "scoped.gpu=2"},
      {"license.maya=1", {5, "maya", 1, 0}, "license.maya=1"},
      {"scopedlicense.nuke=4", {6, "nuke", 4, 0}, "scopedlicense.nuke=4"},
      {"license.maya", {5, "maya", 1, 0}, "license.maya=1"},
      // unlimited and unknown classes read nothing after the name and write nothing after it
      {"unlimited.x=5", {1, "x", 1, 0}, "unlimited.x"},
      {"unlimited.x=5*", {1, "x", 1, 0}, "unlimited.x"},
      {"farm.x=5+", {0, "x", 1, 0}, "unknown.x"},
      {"HOST.x=2", {0, "x", 1, 0}, "unknown.x"},
      {"processors=2", {0, "", 1, 0}, "unknown."},
      {"=2", {0, "", 1, 0}, "unknown."},
      {"+", {0, "", 1, 0}, "unknown."},
      // no token: the default reservation
      {"", {0, "", 1, 0}, "unknown."},
      {" \t ", {0, "", 1, 0}, "unknown."},
  };
  for (const auto& c : cases) {
    VxReservation r;
    r.setText(c.text);
    expectFields(r, c.fields, c.text);
    EXPECT_EQ(str(written(r)), c.written) << c.text;
    // The one-argument constructor takes a whole reservation text, not a name, and must agree with
    // setText on a default object.
    expectFields(VxReservation(VxString(c.text)), c.fields, c.text);

    // What was written reads back as what it says and writes the same again.
    if (!c.stable) continue;
    // Rows whose name holds a blank or "=" are skipped above because names are written without
    // quotes: "host.render farm=2" would read back with the name "render".
    VxReservation back(written(r));
    EXPECT_EQ(str(written(back)), c.written) << c.text;
    EXPECT_TRUE(back.key().equals(r.key())) << c.text;
  }
}

// Writing covers more than reading. A counted class other than host writes its maximum but loses
// it when read back. A maximum of -3 has no sign and is not written. A count of -3 is written as
// "-3", but reading finds the token "-" in the count's place and gets 0.
TEST(VxReservationText, WritesEveryFieldCombination) {
  const struct {
    Fields fields;
    const char* written;
    const char* rewritten;  // the text read back and written again
  } cases[] = {
      {{2, "p", 2, 0}, "host.p=2", "host.p=2"},
      {{2, "p", 2, -1}, "host.p=2+", "host.p=2+"},
      {{2, "p", 2, -2}, "host.p=2*", "host.p=2*"},
      {{2, "p", 2, 7}, "host.p=2-7", "host.p=2-7"},
      {{2, "p", 2, -3}, "host.p=2", "host.p=2"},
      {{2, "p", 0, 0}, "host.p=0", "host.p=0"},
      {{2, "p", -3, 0}, "host.p=-3", "host.p=0"},  // "-" is a token of its own
      // Only host items read a maximum back.
      {{3, "x", 1, 4}, "global.x=1-4", "global.x=1"},
      {{4, "x", 5, -1}, "scoped.x=5+", "scoped.x=5"},
      {{5, "x", 2, -2}, "license.x=2*", "license.x=2"},
      {{6, "x", 1, 2}, "scopedlicense.x=1-2", "scopedlicense.x=1"},
      {{6, "x", 3, 0}, "scopedlicense.x=3", "scopedlicense.x=3"},
      {{1, "x", 9, -2}, "unlimited.x", "unlimited.x"},
      // Unknown classes: the word and the name, nothing after it.
      {{0, "x", 5, -1}, "unknown.x", "unknown.x"},
      {{7, "x", 2, 3}, "unknown.x", "unknown.x"},
      {{-1, "x", 2, 0}, "unknown.x", "unknown.x"},
      {{0, "", 1, 0}, "unknown.", "unknown."},
  };
  for (const auto& c : cases) {
    const VxReservation r = made(c.fields);
    EXPECT_EQ(str(written(r)), c.written) << c.written;
    VxReservation back(written(r));
    EXPECT_EQ(str(written(back)), c.rewritten) << c.written;
    // The key survives even where count or maximum is lost. It holds for classes 7 and -1 too,
    // since both sides write the class word as "unknown".
    EXPECT_TRUE(back.key().equals(r.key())) << c.written;
  }
  // Host items keep every field through a text round trip.
  for (const Fields& f : std::vector<Fields>{{2, "p", 2, 0}, {2, "p", 2, -1}, {2, "p", 2, -2}, {2, "p", 2, 7}})
    expectFields(VxReservation(written(made(f))), f, str(written(made(f))));
}

// One object is carried through all the steps, so each expectation depends on the step before it
// and the order matters. A field the text doesn't give keeps its earlier value, so reading into a
// used object can differ from reading into a fresh one.
TEST(VxReservationText, ChangesOnlyWhatTheTextGives) {
  VxReservation r(VX_RESOURCE_HOST, VxString("old"), 5);
  r.setMaximum(7);
  r.setText("");
  expectFields(r, {2, "old", 5, 7}, "empty text");
  r.setText("host.new");
  expectFields(r, {2, "new", 5, 7}, "name only");
  // The count changes from 5 to 2, but a maximum of 0 is treated as not given, so the 7 set
  // earlier stays.
  r.setText("host.new=2-0");
  expectFields(r, {2, "new", 2, 7}, "maximum 0 is not read");
  r.setText("host.new=3+");
  expectFields(r, {2, "new", 3, -1}, "maximum read");
  // The class is now global, yet the -1 left by the host text remains, and "-4" is ignored.
  r.setText("global.g=1-4");
  expectFields(r, {3, "g", 1, -1}, "global reads no maximum");
  r.setText("unlimited.u=9");
  expectFields(r, {1, "u", 1, -1}, "unlimited reads no count");
}

TEST(VxReservationRecord, ConstructorsAndCopies) {
  // With three arguments the string is the bare name and is not parsed. The maximum is not an
  // argument and starts at 0.
  const VxReservation r(VX_RESOURCE_LICENSE, VxString("maya"), 3);
  expectFields(r, {5, "maya", 3, 0}, "three-field constructor");
  EXPECT_EQ(r.classId(), 27);
  EXPECT_EQ(str(r.typeName()), "reservation");

  VxReservation source(VxString("host.processors=2-6"));
  VxReservation copy(source);
  VxReservation assigned;
  assigned = source;
  VxReservation viaCopyFrom;
  viaCopyFrom.copyFrom(source);
  // All four fields of the source are changed after copying, so a copy that still shared anything
  // with it, such as the name's characters, would fail below.
  source.setName("changed");
  source.setCount(9);
  source.setCls(3);
  source.setMaximum(-1);
  for (const VxReservation* c : {&copy, &assigned, &viaCopyFrom}) expectFields(*c, {2, "processors", 2, 6}, "copy");
}

// The elements of host.processors=2+ (name, count, cls, maximum), 42 bytes.
const char* const kHostProcessorsElements =
    "00 01 00 03 00 00 00 0a 70 72 6f 63 65 73 73 6f 72 73"  // name "processors"
    " 00 02 00 01 00 00 00 02"                               // count 2
    " 00 03 00 01 00 00 00 02"                               // cls 2
    " 00 04 00 01 ff ff ff ff";                              // maximum -1

// Exact bytes guard the stored format, which a round trip alone cannot do, since a matching change
// in writer and reader would go unnoticed. The item size can be checked by hand: 18 bytes for the
// name element and 8 for each of the three numbers make 42, or 2a in hex.
TEST(VxReservationPack, WorkedBodies) {
  VxReservation fresh;
  fresh.toBuffer();
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "00 01 00 03 00 00 00 00"     // name ""
                                      "00 02 00 01 00 00 00 01"     // count 1
                                      "00 03 00 01 00 00 00 00"     // cls 0
                                      "00 04 00 01 00 00 00 00"));  // maximum 0

  VxReservation r(VxString("host.processors=2+"));
  r.toBuffer();
  EXPECT_EQ(bufferOf(r), hexBytes(std::string("00 00 00 01 ") + kHostProcessorsElements));

  // Inside a list the item's elements follow its class id and size directly, without the leading
  // 00 00 00 01 that a reservation packed on its own starts with.
  VxReservationList list;
  list.setText("host.processors=2+");
  list.toBuffer();
  EXPECT_EQ(bufferOf(list), hexBytes(std::string("00 00 00 01"
                                                 " 00 01 00 01 00 00 00 01"                  // count 1
                                                 " 00 0a 00 04 00 00 00 1b 00 00 00 2a ") +  // item: class 27, 42 bytes
                                     kHostProcessorsElements));

  // The key is stored beside the value although it can be built from it: "host.processors" is 15
  // characters, hence the length 0f.
  VxReservationHash hash;
  hash.setText("host.processors=2+");
  hash.toBuffer();
  EXPECT_EQ(bufferOf(hash),
            hexBytes(std::string("00 00 00 01"
                                 " 00 01 00 01 00 00 00 01"                                               // count 1
                                 " 00 0a 00 03 00 00 00 0f 68 6f 73 74 2e 70 72 6f 63 65 73 73 6f 72 73"  // key
                                 " 00 1e 00 04 00 00 00 1b 00 00 00 2a ") +                               // value
                     kHostProcessorsElements));
}

TEST(VxReservationPack, WorkedDocuments) {
  VxReservation fresh;
  fresh.toText();
  EXPECT_EQ(textOf(fresh),
            "<version>1</version>\n<object type = 'reservation'>\n\t<name></name>\n\t<count>1</count>\n"
            "\t<cls>0</cls>\n\t<maximum>0</maximum>\n</object>");

  // List and hash nest the item at the same depth, so both expected documents share this text. Its
  // tabs are part of the comparison.
  const std::string item =
      "\t\t<object type = 'reservation'>\n\t\t\t<name>processors</name>\n\t\t\t<count>2</count>\n"
      "\t\t\t<cls>2</cls>\n\t\t\t<maximum>-1</maximum>\n\t\t</object>\n";
  VxReservationList list;
  list.setText("host.processors=2+");
  list.toText();
  EXPECT_EQ(textOf(list),
            "<version>1</version>\n<object type = 'reservation_list'>\n\t<item>\n" + item + "\t</item>\n</object>");

  VxReservationHash hash;
  hash.setText("host.processors=2+");
  hash.toText();
  EXPECT_EQ(textOf(hash),
            "<version>1</version>\n<object type = 'reservation_hash'>\n"
            "\t<key>host.processors</key>\n\t<element>\n" +
                item + "\t</element>\n</object>");
}

TEST(VxReservationPack, RoundTripsInBothForms) {
  // Seven pieces with seven different keys, so the hash count matches the list count. "farm.f" and
  // the empty piece check that unknown classes survive packing, though only in their normal form.
  const char* const text = "host.processors=2-8,global.x=3,scopedlicense.nuke=1,unlimited.u,farm.f,,host.gpu=1*";
  const char* const expected =
      "host.processors=2-8,global.x=3,scopedlicense.nuke=1,unlimited.u,unknown.f,unknown.,host.gpu=1*";

  VxReservation r(VxString("host.gpu=all"));
  r.toBuffer();
  VxReservation fromBytes;
  ASSERT_EQ(readBytes(fromBytes, bufferOf(r)), VX_BUFFER_OK);
  expectFields(fromBytes, {2, "gpu", 1, -2}, "record from bytes");
  r.toText();
  VxReservation fromDocument;
  ASSERT_EQ(readText(fromDocument, wrapped(textOf(r))), VX_TEXT_OK);
  expectFields(fromDocument, {2, "gpu", 1, -2}, "record from document");

  VxReservationList list;
  list.setText(text);
  ASSERT_EQ(list.count(), 7);
  list.toBuffer();
  VxReservationList listFromBytes;
  ASSERT_EQ(readBytes(listFromBytes, bufferOf(list)), VX_BUFFER_OK);
  EXPECT_EQ(str(written(listFromBytes)), expected);
  list.toText();
  VxReservationList listFromDocument;
  ASSERT_EQ(readText(listFromDocument, wrapped(textOf(list))), VX_TEXT_OK);
  EXPECT_EQ(str(written(listFromDocument)), expected);

  VxReservationHash hash;
  hash.setText(text);
  ASSERT_EQ(hash.count(), 7);
  hash.toBuffer();
  VxReservationHash hashFromBytes;
  ASSERT_EQ(readBytes(hashFromBytes, bufferOf(hash)), VX_BUFFER_OK);
  // Slot order decides how a hash is written, so the texts are compared as sets of pieces; the
  // list above is compared as a whole string.
  EXPECT_EQ(piecesOf(str(written(hashFromBytes))), piecesOf(expected));
  hash.toText();
  VxReservationHash hashFromDocument;
  ASSERT_EQ(readText(hashFromDocument, wrapped(textOf(hash))), VX_TEXT_OK);
  EXPECT_EQ(piecesOf(str(written(hashFromDocument))), piecesOf(expected));
  const VxReservation* processors = hashFromDocument.find("host.processors");
  ASSERT_NE(processors, nullptr);
  expectFields(*processors, {2, "processors", 2, 8}, "hash entry");
}

// An empty text gives no items, but blanks alone give one default item. A comma at the end adds
// nothing, while an empty piece before a comma counts. In host."a,b"=2 the quoted part is a token
// of its own, so "=" falls in the count's place and reads as 0, and the name stays empty.
TEST(VxReservationList, TextsBothWays) {
  const struct {
    const char* text;
    int count;
    const char* written;
  } cases[] = {
      {"", 0, ""},
      {"host.processors=2, global.x=1", 2, "host.processors=2,global.x=1"},
      {"  host.processors=2+ ,\tlicense.maya=1-3  ", 2, "host.processors=2+,license.maya=1"},
      {"host.x=2,", 1, "host.x=2"},
      {"host.x=2,,global.y", 3, "host.x=2,unknown.,global.y=1"},
      {",", 1, "unknown."},
      {"   ", 1, "unknown."},
      {"host.x=1,host.x=2", 2, "host.x=1,host.x=2"},
      {"farm.f=3, host.x=all, unlimited.u=4", 3, "unknown.f,host.x=1*,unlimited.u"},
      // a quoted comma does not split; the piece keeps its quotes for the item parser
      {"\"global.a,b\"=2, host.x", 2, "global.a,b=2,host.x=1"},
      {"host.\"a,b\"=2", 1, "host.=0"},
      // an unclosed quote runs to the end of the text
      {"host.x=1,\"global.y=2,host.z", 2, "host.x=1,global.y=2,host.z=1"},
  };
  for (const auto& c : cases) {
    VxReservationList list;
    // Fills the list first to show that a second setText replaces the items instead of appending
    // to them.
    list.setText("host.stale=9,global.stale");
    list.setText(c.text);
    EXPECT_EQ(list.count(), c.count) << c.text;
    EXPECT_EQ(str(written(list)), c.written) << c.text;
  }
  VxReservationList list;
  list.setText("host.processors=2, global.x=1");
  ASSERT_EQ(list.count(), 2);
  expectFields(*list.get(0), {2, "processors", 2, 0}, "first item");
  expectFields(*list.get(1), {3, "x", 1, 0}, "second item");
  EXPECT_EQ(list.classId(), 28);
  EXPECT_EQ(str(list.typeName()), "reservation_list");
}

// Entries are stored under the key built from the parsed item, not under the raw text. So
// "farm.a=1" and "other.a=2" both become "unknown.a" and leave one entry. The size of keys is also
// the expected count, so each key is listed once per row, however many pieces share it.
TEST(VxReservationHash, TextsBothWays) {
  const struct {
    const char* text;
    std::vector<std::string> keys;
    const char* written;  // as a set of items
  } cases[] = {
      {"", {}, ""},
      {"host.processors=2, global.x=1", {"host.processors", "global.x"}, "host.processors=2,global.x=1"},
      {"host.processors=2,host.processors=4+", {"host.processors"}, "host.processors=4+"},
      {"host.x=2,,global.y,", {"host.x", "unknown.", "global.y"}, "host.x=2,unknown.,global.y=1"},
      {"farm.a=1,other.a=2", {"unknown.a"}, "unknown.a"},
      {"global.x=1,host.x=2", {"global.x", "host.x"}, "global.x=1,host.x=2"},
      {"\"global.a,b\"=2", {"global.a,b"}, "global.a,b=2"},
  };
  for (const auto& c : cases) {
    VxReservationHash hash;
    hash.setText("host.stale=9,global.stale");
    hash.setText(c.text);
    EXPECT_EQ(hash.count(), static_cast<int>(c.keys.size())) << c.text;
    for (const std::string& key : c.keys) EXPECT_NE(hash.find(key.c_str()), nullptr) << c.text << " " << key;
    EXPECT_EQ(hash.find("host.stale"), nullptr) << c.text;
    EXPECT_EQ(piecesOf(str(written(hash))), piecesOf(c.written)) << c.text;
  }

  VxReservationHash hash;
  // The third piece has the same key as the first and replaces its whole value, so both the count
  // 3 and the maximum 5 come from it.
  hash.setText("host.processors=2, global.x=1, host.processors=3-5");
  const VxReservation* processors = hash.find("host.processors");
  ASSERT_NE(processors, nullptr);
  expectFields(*processors, {2, "processors", 3, 5}, "the later duplicate");
  EXPECT_EQ(hash.slotCount(), 17);
  EXPECT_EQ(hash.classId(), 68);
  EXPECT_EQ(str(hash.typeName()), "reservation_hash");

  // A key inserted without a value is left out of the text.
  hash.insert(nullptr, "host.none");
  EXPECT_EQ(piecesOf(str(written(hash))), piecesOf("host.processors=3-5,global.x=1"));

  // The text's reservations are the hash's own: their later changes show.
  VxReservationHash one;
  one.setText("host.p=1");
  one.find("host.p")->setCount(4);
  // The text is built from the current values on each call, so changing the count through the
  // pointer from find is enough, with no new insert.
  EXPECT_EQ(str(written(one)), "host.p=4");
}

}  // namespace

}  // namespace vx_reservation_test
