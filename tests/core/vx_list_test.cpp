/*
 * Builds lists of strings, small time records and jobs, packs them into the tagged byte form or
 * the text form, and compares the result with bytes or text written out in full. Reading goes the
 * other way: tables of hand-made input pass through readBytes or readText into a list, and itemsOf
 * or valuesOf turns what arrived into a plain vector to compare. Damaged and misleading input is
 * covered for both forms, including text that is read while it is still being parsed. The last
 * tests cover copying and the limit on how many jobs a short input may build.
 */
#include "vx_list.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "vx_bytes.h"
#include "vx_job.h"
#include "vx_test_records.h"

namespace vx_list_test {

namespace {

// Each string is built from pointer and length, so a NUL byte inside an item would not cut it
// short.
std::vector<std::string> itemsOf(const VxStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count(); ++i) out.emplace_back(list.get(i)->value(), list.get(i)->length());
  return out;
}

std::vector<int> valuesOf(const TestTimeList& list) {
  std::vector<int> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(list.get(i)->value);
  return out;
}

// Appends to whatever the list already holds and clears nothing. Ownership of each new record
// passes to the list with the call, so nothing is deleted here.
void fillTimes(TestTimeList& list, const std::vector<int>& values) {
  for (int v : values) {
    auto* t = new TestTime;
    t->value = v;
    list.appendOrDelete(t);
  }
}

std::string repeated(const std::string& piece, int n) {
  std::string out;
  // n must not be negative: the cast would turn it into a huge size. Reserving first matters for
  // the larger inputs, which join up to 100,000 pieces.
  out.reserve(piece.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// Version 1 as four bytes, high byte first. The tagged cases below leave it out of their tables
// and put it in front when they are read.
const char* const kVersion = "00 00 00 01";

TEST(VxListTagged, WorkedStringList) {
  VxStringList list;
  list.appendOrDelete(new VxString("ab"));
  list.appendOrDelete(new VxString("c"));
  list.toBuffer();
  // After the version comes the count: tag 1, type 1 (int), value 2. Each item is tag 10 (00 0A),
  // type 3 (string), a four-byte length and then the bytes, so "ab" is 00 0A 00 03, 00 00 00 02,
  // 61 62.
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01"
                                     "00 01 00 01 00 00 00 02"
                                     "00 0A 00 03 00 00 00 02 61 62"
                                     "00 0A 00 03 00 00 00 01 63"));
  VxStringList back;
  ASSERT_EQ(readBytes(back, bufferOf(list)), VX_BUFFER_OK);
  EXPECT_EQ(itemsOf(back), (std::vector<std::string>{"ab", "c"}));

  // Items handed out by takeFirst are not written.
  std::unique_ptr<VxString> first(list.takeFirst());
  // Packing again replaces the earlier bytes instead of adding to them: there is one version, and
  // the count is now 1.
  list.toBuffer();
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01  00 01 00 01 00 00 00 01  00 0A 00 03 00 00 00 01 63"));

  VxStringList empty;
  empty.toBuffer();
  // An empty list still writes its count, so the reader can tell where the items would start.
  EXPECT_EQ(bufferOf(empty), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));
}

// The reader skips elements until it meets the count. A count of zero or less ends the reading
// there; a positive one makes every later element an item, however many follow, so a count of 2
// before three strings gives three items. An element that is not a string under tag 10 still takes
// a place, as an empty string. One that cannot be read to its end, such as a string claiming 9
// bytes where 1 is left, leaves an empty item and stops the run.
TEST(VxListTagged, ReadingStringLists) {
  struct Case {
    const char* what;
    const char* elements;  // after the version
    std::vector<std::string> items;
  } cases[] = {
      {"count 0, then strings", "00 01 00 01 00 00 00 00  00 0A 00 03 00 00 00 01 61", {}},
      {"negative count, then strings", "00 01 00 01 ff ff ff ff  00 0A 00 03 00 00 00 01 61", {}},
      {"the count is only a start",
       "00 01 00 01 00 00 00 02  00 0A 00 03 00 00 00 01 61  00 0A 00 03 00 00 00 01 62"
       "00 0A 00 03 00 00 00 01 63",
       {"a", "b", "c"}},
      {"elements before the count are skipped",
       "00 0A 00 03 00 00 00 01 78  00 07 00 01 00 00 00 05  00 01 00 01 00 00 00 01"
       "00 0A 00 03 00 00 00 01 61",
       {"a"}},
      {"no count element", "00 0A 00 03 00 00 00 01 61  00 0A 00 03 00 00 00 01 62", {}},
      {"count with nothing after it", "00 01 00 01 00 00 00 03", {}},
      {"another tag after the count gives a default item",
       "00 01 00 01 00 00 00 02  00 0B 00 03 00 00 00 01 78  00 0A 00 03 00 00 00 01 62",
       {"", "b"}},
      {"tag 10 of another type gives a default item",
       "00 01 00 01 00 00 00 02  00 0A 00 01 00 00 00 07  00 0A 00 06 01  00 0A 00 03 00 00 00 01 62",
       {"", "", "b"}},
      {"a second count element is an item too",
       "00 01 00 01 00 00 00 01  00 01 00 01 00 00 00 09  00 0A 00 03 00 00 00 01 61",
       {"", "a"}},
      {"empty strings", "00 01 00 01 00 00 00 02  00 0A 00 03 00 00 00 00  00 0A 00 03 00 00 00 00", {"", ""}},
      {"a string past the end ends the run",
       "00 01 00 01 00 00 00 02  00 0A 00 03 00 00 00 01 61  00 0A 00 03 00 00 00 09 62",
       {"a", ""}},
      {"an element that cannot be skipped ends the run",
       "00 01 00 01 00 00 00 03  00 0A 00 03 00 00 00 01 61  00 0A 00 05 00 00 00 01"
       "00 0A 00 03 00 00 00 01 62",
       {"a", ""}},
  };
  for (const Case& c : cases) {
    VxStringList list;
    // All of these inputs read with VX_BUFFER_OK, the damaged ones too, so damage shows only in
    // the items. A fresh list for each case keeps the items of one out of the next.
    ASSERT_EQ(readBytes(list, hexBytes(std::string(kVersion) + c.elements)), VX_BUFFER_OK) << c.what;
    EXPECT_EQ(itemsOf(list), c.items) << c.what;
  }
}

// The count read first makes room for the items at once, but never for more than the bytes
// after it can hold, whatever the peer claims.
TEST(VxListTagged, RoomForTheCountIsBoundedByTheBytesLeft) {
  // The 18 bytes after the count of a million give room for 3 items and the 9 bytes after 2^31 - 1
  // give room for 1, which agrees with one place per 5 bytes, the size of a bool element. In the
  // second case the room starts at the 2 counted, and the third append raises it to 5.
  struct Case {
    const char* what;
    const char* elements;  // after the version
    int count;
    int capacity;
  } cases[] = {
      {"as many items as counted",
       "00 01 00 01 00 00 00 03  00 0A 00 03 00 00 00 01 61  00 0A 00 03 00 00 00 01 62"
       "00 0A 00 03 00 00 00 01 63",
       3, 3},
      {"more items than counted grow as appends do",
       "00 01 00 01 00 00 00 02  00 0A 00 03 00 00 00 01 61  00 0A 00 03 00 00 00 01 62"
       "00 0A 00 03 00 00 00 01 63",
       3, 5},
      {"a count of a million before 18 bytes",
       "00 01 00 01 00 0F 42 40  00 0A 00 03 00 00 00 01 61  00 0A 00 03 00 00 00 01 62", 2, 3},
      {"a count of 2^31 - 1 before one item", "00 01 00 01 7F FF FF FF  00 0A 00 03 00 00 00 01 61", 1, 1},
  };
  for (const Case& c : cases) {
    VxStringList list;
    ASSERT_EQ(readBytes(list, hexBytes(std::string(kVersion) + c.elements)), VX_BUFFER_OK) << c.what;
    EXPECT_EQ(list.count(), c.count) << c.what;
    // The count alone would not show memory set aside for items that never came; the capacity
    // does.
    EXPECT_EQ(list.capacity(), c.capacity) << c.what;
  }
}

TEST(VxListTagged, ListOfRecords) {
  TestTimeList list;
  fillTimes(list, {5, -1});
  list.toBuffer();
  // A record item is tag 10, type 4, the class id (00 00 00 21), the length of its body and the
  // body. The body here is 8 bytes, one int element with tag 1, and has no version of its own. The
  // value -1 is written as ff ff ff ff.
  const Bytes bytes = hexBytes(
      "00 00 00 01  00 01 00 01 00 00 00 02"
      "00 0A 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 05"
      "00 0A 00 04 00 00 00 21 00 00 00 08 00 01 00 01 ff ff ff ff");
  EXPECT_EQ(bufferOf(list), bytes);
  TestTimeList back;
  ASSERT_EQ(readBytes(back, bytes), VX_BUFFER_OK);
  EXPECT_EQ(valuesOf(back), (std::vector<int>{5, -1}));

  // Records differ from strings here: an element that is not a record under tag 10 is passed over
  // and adds nothing, so a string before the record 7 gives just {7}. A record with another class
  // id (22 instead of 21) ends the run, and the good record 7 after it is not read. A record
  // claiming 9 bytes where 8 are left is not added. A record with an empty body is valid and keeps
  // its default value, 0.
  struct Case {
    const char* what;
    const char* elements;
    std::vector<int> values;
  } cases[] = {
      {"an item of another class id adds no item and ends the run",
       "00 01 00 01 00 00 00 03"
       "00 0A 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 05"
       "00 0A 00 04 00 00 00 22 00 00 00 08 00 01 00 01 00 00 00 06"
       "00 0A 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 07",
       {5}},
      {"a string among records adds no item",
       "00 01 00 01 00 00 00 02  00 0A 00 03 00 00 00 01 61"
       "00 0A 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 07",
       {7}},
      {"other tags and types among records add no items",
       "00 01 00 01 00 00 00 02  00 0B 00 04 00 00 00 21 00 00 00 00  00 0A 00 06 01  00 0A 00 01 00 00 00 07"
       "00 0A 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 07",
       {7}},
      {"a record past the end adds no item",
       "00 01 00 01 00 00 00 02  00 0A 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 05"
       "00 0A 00 04 00 00 00 21 00 00 00 09 00 01 00 01 00 00 00 07",
       {5}},
      {"an empty record", "00 01 00 01 00 00 00 01  00 0A 00 04 00 00 00 21 00 00 00 00", {0}},
  };
  for (const Case& c : cases) {
    TestTimeList read;
    ASSERT_EQ(readBytes(read, hexBytes(std::string(kVersion) + c.elements)), VX_BUFFER_OK) << c.what;
    EXPECT_EQ(valuesOf(read), c.values) << c.what;
  }
}

TEST(VxListText, WorkedStringList) {
  VxStringList list;
  list.appendOrDelete(new VxString("ab"));
  list.appendOrDelete(new VxString("c"));
  list.toText();
  // Unlike the tagged form, the text carries no count, and every item is written under the same
  // name. No newline follows the closing tag.
  EXPECT_EQ(textOf(list),
            "<version>1</version>\n<object type = 'string_list'>\n"
            "\t<item>ab</item>\n"
            "\t<item>c</item>\n"
            "</object>");
}

TEST(VxListText, ReadingStringLists) {
  // Items are looked up by name in turn: "item", then "item1", "item2" and so on, with repeated
  // names taken in document order. The first name not found ends the list. With "item" and "item2"
  // present, the search for "item1" fails and the result is {"a"}; without a bare "item" nothing
  // is read at all.
  struct Case {
    const char* what;
    const char* members;
    std::vector<std::string> items;
  } cases[] = {
      {"numbered names", "<item>a</item><item1>b</item1><item2>c</item2>", {"a", "b", "c"}},
      {"repeated names", "<item>a</item><item>b</item><item>c</item>", {"a", "b", "c"}},
      {"a gap in the numbers ends the list", "<item>a</item><item2>c</item2>", {"a"}},
      {"no first item", "<item1>b</item1>", {}},
      {"other members are passed over", "<count>2</count><item>a</item><other>x</other>", {"a"}},
      {"empty items", "<item></item><item/>", {"", ""}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    VxStringList list;
    const std::string doc =
        wrapped(std::string("<version>1</version>\n<object type = 'string_list'>\n") + c.members + "\n</object>");
    ASSERT_EQ(readText(list, doc), VX_TEXT_OK) << c.what;
    EXPECT_EQ(itemsOf(list), c.items) << c.what;
  }
}

TEST(VxListText, ListOfRecords) {
  TestTimeList list;
  fillTimes(list, {5, -1, 0});
  list.toText();
  // Each record is an object block inside its item, one tab deeper than the item, and only the
  // outermost list writes a version.
  EXPECT_EQ(textOf(list),
            "<version>1</version>\n<object type = 'time_list'>\n"
            "\t<item>\n\t\t<object type = 'time'>\n\t\t\t<value>5</value>\n\t\t</object>\n\t</item>\n"
            "\t<item>\n\t\t<object type = 'time'>\n\t\t\t<value>-1</value>\n\t\t</object>\n\t</item>\n"
            "\t<item>\n\t\t<object type = 'time'>\n\t\t\t<value>0</value>\n\t\t</object>\n\t</item>\n"
            "</object>");
  TestTimeList back;
  ASSERT_EQ(readText(back, wrapped(textOf(list))), VX_TEXT_OK);
  EXPECT_EQ(valuesOf(back), (std::vector<int>{5, -1, 0}));
}

// A time list that reads a document only once it has parsed whole, as records other than lists do.
class WholeTimeList : public TestTimeList {
 protected:
  // Turns off reading during the parse. Everything else is inherited, so a difference between the
  // two classes in the test below can come only from when the items are read.
  int streamedReadMark() const override { return -1; }
};

// The name is a parameter so that a case can put items out of order or leave a gap in their
// numbers.
std::string timeItem(const std::string& name, int value) {
  return "<" + name + "><object type = 'time'><value>" + std::to_string(value) + "</value></object></" + name + ">";
}

// A list reads its items while the document is still being parsed, and the tree forgets each item
// once it is read. Whatever the document, the list reads what it reads from the whole parsed
// document; one found malformed after items were read leaves the list as it was.
TEST(VxListText, ReadingWhileParsingReadsWhatTheWholeDocumentGives) {
  // Leaves the object block open. A case closes it itself, and those about the version or its
  // position write their own start.
  const std::string head = "<version>1</version>\n<object type = 'time_list'>\n";
  // The tags are balanced, so only the depth of 300 blocks can make the parse fail.
  const std::string deep = std::string("<item>") + repeated("<object>", 300) + repeated("</object>", 300) + "</item>";
  // Some results are easy to misread. Two object blocks in one item give two records. An item of
  // text alone gives a default record, value 0, which comes after the item holding an object: {5,
  // 0}. A version placed after the object block reads as VX_TEXT_OK but adds no items. When a
  // document is both malformed and of version 2, the parse error is the one reported.
  struct Case {
    const char* what;
    std::string document;  // wrapped
    int result;
    std::vector<int> values;  // after the 7 the list held before
  } cases[] = {
      {"items in order",
       head + timeItem("item", 1) + timeItem("item", 2) + timeItem("item", 3) + "</object>",
       VX_TEXT_OK,
       {1, 2, 3}},
      {"a numbered name taken first",
       head + timeItem("item1", 1) + timeItem("item", 0) + timeItem("item", 2) + "</object>",
       VX_TEXT_OK,
       {0, 1, 2}},
      {"two numbered names before the bare one",
       head + timeItem("item2", 2) + timeItem("item", 0) + timeItem("item1", 1) + "</object>",
       VX_TEXT_OK,
       {0, 1, 2}},
      {"two blocks in one item",
       head + "<item><object type = 'time'><value>1</value></object><object><value>2</value></object></item>" +
           timeItem("item", 3) + "</object>",
       VX_TEXT_OK,
       {1, 2, 3}},
      {"an item of text alone", head + "<item>x</item>" + timeItem("item", 5) + "</object>", VX_TEXT_OK, {5, 0}},
      {"a gap in the numbers ends the list",
       head + timeItem("item", 1) + timeItem("item2", 2) + "</object>",
       VX_TEXT_OK,
       {1}},
      {"a second object block",
       head + timeItem("item", 1) + "</object><object>" + timeItem("item", 2) + "</object>",
       VX_TEXT_OK,
       {1}},
      {"the version after the object block",
       "<object>" + timeItem("item", 1) + "</object><version>1</version>",
       VX_TEXT_OK,
       {}},
      {"malformed after the items",
       head + timeItem("item", 1) + timeItem("item", 2) + "</object><open>",
       VX_TEXT_PARSE,
       {}},
      {"nested too deep after the items", head + timeItem("item", 1) + deep + "</object>", VX_TEXT_PARSE, {}},
      {"version 2", "<version>2</version><object>" + timeItem("item", 1) + "</object>", VX_TEXT_VERSION, {}},
      {"version 2 in a malformed document", "<version>2</version><object>" + timeItem("item", 1), VX_TEXT_PARSE, {}},
      {"no version", "<object>" + timeItem("item", 1) + "</object>", VX_TEXT_NO_VERSION, {}},
  };
  for (const Case& c : cases) {
    const std::string document = wrapped(c.document);
    TestTimeList streamed;
    WholeTimeList whole;
    // Both lists start with a 7, which shows two rules at once: a successful read appends, as in
    // {7, 1, 2, 3}, and a failed one leaves {7}, with the items read before the error taken out
    // again.
    fillTimes(streamed, {7});
    fillTimes(whole, {7});
    // A failed expectation here does not stop the case, because the contents must be compared for
    // the failing documents as well.
    EXPECT_EQ(readText(streamed, document), c.result) << c.what;
    EXPECT_EQ(readText(whole, document), c.result) << c.what;
    std::vector<int> expected{7};
    expected.insert(expected.end(), c.values.begin(), c.values.end());
    EXPECT_EQ(valuesOf(streamed), expected) << c.what;
    EXPECT_EQ(valuesOf(whole), expected) << c.what;
  }
}

// Long lists of awkward strings read back the same in both forms.
TEST(VxList, RoundTrips) {
  VxStringList list;
  for (int i = 0; i < 300; ++i) {
    auto* s = new VxString;
    // Every seventh string, from i = 0 on, stays empty. The others start with a space and hold
    // markup characters, quotes and a tab, so the text form has to escape them and keep the white
    // space.
    if (i % 7 != 0) s->appendText(" a&<b> 'x'\t").appendInt(i);
    list.appendOrDelete(s);
  }
  // Taken before any packing, so both forms are compared with the list as it was built.
  const std::vector<std::string> items = itemsOf(list);

  list.toBuffer();
  VxStringList tagged;
  ASSERT_EQ(readBytes(tagged, bufferOf(list)), VX_BUFFER_OK);
  EXPECT_EQ(itemsOf(tagged), items);

  list.toText();
  VxStringList text;
  ASSERT_EQ(readText(text, wrapped(textOf(list))), VX_TEXT_OK);
  EXPECT_EQ(itemsOf(text), items);

  TestTimeList times;
  std::vector<int> values;
  // Runs from -7 to 298993, so one negative value is included.
  for (int i = 0; i < 300; ++i) values.push_back(i * 1000 - 7);
  fillTimes(times, values);
  times.toBuffer();
  TestTimeList timesTagged;
  ASSERT_EQ(readBytes(timesTagged, bufferOf(times)), VX_BUFFER_OK);
  EXPECT_EQ(valuesOf(timesTagged), values);
  times.toText();
  TestTimeList timesText;
  ASSERT_EQ(readText(timesText, wrapped(textOf(times))), VX_TEXT_OK);
  EXPECT_EQ(valuesOf(timesText), values);
}

TEST(VxList, CopiesItemsNotPackState) {
  TestTimeList list;
  fillTimes(list, {1, 2});
  list.toBuffer();

  TestTimeList constructed(list);
  EXPECT_EQ(valuesOf(constructed), (std::vector<int>{1, 2}));
  // Different addresses show that the copy has items of its own and does not share those of the
  // source.
  EXPECT_NE(constructed.get(0), list.get(0));
  EXPECT_EQ(constructed.bufferLength(), 0);

  TestTimeList assigned;
  fillTimes(assigned, {9});
  // Packing before the assignment gives the target a length of its own, which can then be seen to
  // survive.
  assigned.toText();
  const int kept = assigned.bufferLength();
  assigned = list;
  EXPECT_EQ(valuesOf(assigned), (std::vector<int>{1, 2}));
  // The target keeps its old text, which still describes the 9. It has to be packed again before
  // its buffer matches the new items.
  EXPECT_EQ(assigned.bufferLength(), kept);

  const TestTime* first = list.get(0);
  const TestTimeList& alias = list;
  // Through the alias this assigns the list to itself. Clearing the target before copying would
  // lose the items; the unchanged address of the first one shows that they were not even rebuilt.
  list = alias;
  EXPECT_EQ(list.get(0), first);
  EXPECT_EQ(valuesOf(list), (std::vector<int>{1, 2}));
}

TEST(VxJobList, NameAndRoundTrips) {
  VxJobList jobs;
  // The type name is what the text form writes as the type of the object block.
  EXPECT_EQ(jobs.classId(), 5);
  EXPECT_STREQ(jobs.typeName().value(), "job_list");
  jobs.appendOrDelete(new VxJob);
  jobs.appendOrDelete(new VxJob);

  jobs.toBuffer();
  VxJobList tagged;
  ASSERT_EQ(readBytes(tagged, bufferOf(jobs)), VX_BUFFER_OK);
  EXPECT_EQ(tagged.count(), 2);

  jobs.toText();
  VxJobList text;
  ASSERT_EQ(readText(text, wrapped(textOf(jobs))), VX_TEXT_OK);
  EXPECT_EQ(text.count(), 2);
}

// The process's peak resident size so far, in KiB. Each test runs in a process of its own.
long peakKiB() {
  // Zeroed first, so a failed call gives 0 and not a random number. The peak never falls, so a
  // test can only measure how far it has grown.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Short elements cannot stand for large records: a job list of 100,000 small elements once built
// 100,000 default jobs (250 MB) from a 0.5 or 1.2 MB body, 20,000 (50 MB) from a 0.9 MB document.
// Damaged ones add nothing now, and empty jobs stop at the read budget.
TEST(VxJobList, ShortElementsBuildNoMoreThanTheReadBudget) {
  constexpr int kElements = 100000;
  constexpr int kTextElements = 20000;
  // The length is given because the bytes contain NULs; without it the string would end before its
  // first byte. The count 00 01 86 A0 is 100,000.
  const std::string head = std::string(
      "\0\0\0\1"
      "\0\1\0\1"
      "\0\1\x86\xa0",
      12);                                    // version, count 100000
  const std::string flag("\0\x0a\0\6\1", 5);  // item tag, a bool: no job
  const std::string emptyJob(
      "\0\x0a\0\4"
      "\0\0\0\1"
      "\0\0\0\0",
      12);  // item tag, a job of no elements
  struct Case {
    const char* what;
    bool text;
    std::string input;
    int result;
    long peakMiB;  // the most the peak may have grown since the test began; 0: not checked
  } cases[] = {
      {"bool elements", false, head + repeated(flag, kElements), VX_BUFFER_OK, 8},
      {"empty jobs", false, head + repeated(emptyJob, kElements), VX_BUFFER_BUDGET, 32},
      {"empty job objects", true,
       wrapped("<version>1</version>\n<object type = 'job_list'>\n" +
               repeated("<item><object type = 'job'></object></item>\n", kTextElements) + "</object>"),
       VX_TEXT_BUDGET, 0},  // the parse tree, bounded apart, dominates the peak
  };
  // Read after the inputs are built, so their own memory is part of the starting point and does
  // not count as growth.
  const long before = peakKiB();
  // The order matters: growth is measured from one starting point and adds up, so the case with
  // the 8 MiB limit has to run before the one with 32. The text case, whose peak is not checked,
  // comes last.
  for (const Case& c : cases) {
    VxJobList list;
    const int result =
        c.text ? readText(list, c.input) : list.fromBuffer(c.input.data(), static_cast<int>(c.input.size()));
    EXPECT_EQ(result, c.result) << c.what;
    // The budget grows with the input and has a fixed floor. The size is widened to 64 bits before
    // multiplying so that the product cannot overflow an int.
    const int64_t budget = VxPack::kReadBudgetPerByte * static_cast<int64_t>(c.input.size()) + VxPack::kReadBudgetFloor;
    // Checked after a failed read too: whatever jobs the list then holds must fit the budget.
    EXPECT_LE(static_cast<int64_t>(list.count()) * static_cast<int64_t>(sizeof(VxJob)), budget) << c.what;
    if (c.peakMiB > 0) {
      EXPECT_LT(peakKiB() - before, c.peakMiB * 1024) << c.what << ": " << list.count() << " jobs";
    }
  }
}

}  // namespace

}  // namespace vx_list_test
