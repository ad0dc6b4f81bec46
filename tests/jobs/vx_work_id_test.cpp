/*
 * Checks VxWorkId, a reference made of an id, a name and a separate work id, and VxWorkIdList,
 * which holds such references. A reference has a short text form, "id:name", that leaves the work
 * id out, and two packed forms, bytes and a tagged document, that carry all three values. For the
 * packed forms a test calls toBuffer or toText first and fetches the outcome with bufferOf or
 * textOf. The round trips then feed that outcome to a fresh object and compare its fields.
 */
#include "vx_work_id.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "vx_bytes.h"

namespace vx_work_id_test {

namespace {

// The string is built from pointer and length, so a NUL inside the text reaches the comparison.
// Built from the pointer alone, "8:a\0b" would end after three bytes and a lost tail would go
// unnoticed.
std::string textOfId(const VxWorkId& id) {
  const VxString text = id.text();
  return std::string(text.value(), text.length());
}

std::string nameOf(const VxWorkId& id) { return std::string(id.name().value(), id.name().length()); }

TEST(VxWorkId, NewAndConstructed) {
  const VxWorkId fresh;
  EXPECT_EQ(fresh.classId(), 59);
  EXPECT_STREQ(fresh.typeName().value(), "work_id");
  EXPECT_EQ(fresh.id(), -1);
  EXPECT_EQ(fresh.name().length(), 0);
  EXPECT_EQ(fresh.workId(), -1);

  // An id given by itself does not spread to the work id, which stays at -1 until setWorkId is
  // called.
  const VxWorkId job(7);
  EXPECT_EQ(job.id(), 7);
  EXPECT_EQ(job.name().length(), 0);
  EXPECT_EQ(job.workId(), -1);
  const VxWorkId named(7, "1-10");
  EXPECT_EQ(nameOf(named), "1-10");
  EXPECT_EQ(named.workId(), -1);
  // The constructor that takes one text parses it, whereas the one above takes id and name apart
  // and stores the name as given.
  const VxWorkId parsed(VxString("12:frame_0001"));
  EXPECT_EQ(parsed.id(), 12);
  EXPECT_EQ(nameOf(parsed), "frame_0001");
  EXPECT_EQ(parsed.workId(), -1);

  const VxWorkIdList list;
  EXPECT_EQ(list.classId(), 60);
  EXPECT_STREQ(list.typeName().value(), "work_id_list");
}

TEST(VxWorkIdText, WritesAndReadsBack) {
  struct Case {
    int id;
    const char* name;
    const char* text;
  };
  // The colon is written only for a name that is not empty, so 7 with "" gives "7" and not "7:". A
  // name may hold colons itself: 12 with ":" gives "12::", which reads back because the first
  // colon is the one that splits.
  const Case cases[] = {
      {7, "", "7"},
      {7, "a:b", "7:a:b"},
      {-1, "", "-1"},
      {-1, "1-10", "-1:1-10"},
      {0, "frame 0001", "0:frame 0001"},
      {12, ":", "12::"},
      {INT_MIN, "x", "-2147483648:x"},
  };
  for (const Case& c : cases) {
    VxWorkId id(c.id, c.name);
    id.setWorkId(99);  // never part of the text
    EXPECT_EQ(textOfId(id), c.text);
    std::ostringstream os;
    os << id;
    EXPECT_EQ(os.str(), c.text);

    // The object read back is a new one, so its work id of -1 shows that the 99 set above did not
    // travel in the text.
    const VxWorkId back(VxString(c.text));
    EXPECT_EQ(back.id(), c.id) << c.text;
    EXPECT_EQ(nameOf(back), c.name) << c.text;
    EXPECT_EQ(back.workId(), -1) << c.text;
  }
}

TEST(VxWorkIdText, Reads) {
  struct Case {
    const char* text;
    int id;
    const char* name;
  };
  // The part before the first colon is read as a leading integer: blanks in front are skipped,
  // reading stops at the first character that does not fit, no digits give 0, and a value too
  // large ends at INT_MAX. The name is kept exactly, blanks included, so " 5 : e " gives 5 and " e
  // ". An empty text sets the id to 0, not back to the -1 of a new object.
  const Case cases[] = {
      {"12:frame_0001", 12, "frame_0001"},
      {"12", 12, ""},
      {"", 0, ""},
      {":", 0, ""},
      {"12:", 12, ""},
      {":x", 0, "x"},
      {"x:y", 0, "y"},
      {"7:a:b", 7, "a:b"},
      {"-3:1-10", -3, "1-10"},
      {"12abc:d", 12, "d"},
      {" 5 : e ", 5, " e "},
      {"12.3", 12, ""},
      {"99999999999:z", INT_MAX, "z"},
  };
  for (const Case& c : cases) {
    VxWorkId id;
    id.setText(VxString(c.text));
    // The quotes in the message make leading blanks and the empty text visible when a case fails.
    EXPECT_EQ(id.id(), c.id) << '"' << c.text << '"';
    EXPECT_EQ(nameOf(id), c.name) << '"' << c.text << '"';
    EXPECT_EQ(id.workId(), -1);
  }
}

TEST(VxWorkIdText, ReadingReplacesTheNameAndKeepsWorkId) {
  VxWorkId id(1, "pre");
  id.setWorkId(42);
  id.setText(VxString("9:post"));
  EXPECT_EQ(id.id(), 9);
  EXPECT_EQ(nameOf(id), "post");
  EXPECT_EQ(id.workId(), 42);
  // A text without a colon still replaces the name, here with an empty one, so "post" must not
  // survive.
  id.setText(VxString("10"));
  EXPECT_EQ(id.id(), 10);
  EXPECT_EQ(nameOf(id), "");
}

TEST(VxWorkIdText, ReadsByLengthNotByTerminator) {
  VxWorkId id;
  // The four bytes are '7', NUL, ':' and 'z'. The number ends at the NUL, but the search for the
  // colon goes on past it, so the name is still found.
  id.setText(VxString("7\0:z", 4));
  EXPECT_EQ(id.id(), 7);
  EXPECT_EQ(nameOf(id), "z");

  VxWorkId nul;
  nul.setText(VxString("8:a\0b", 5));
  EXPECT_EQ(nul.name().length(), 3);
  EXPECT_EQ(textOfId(nul), std::string("8:a\0b", 5));

  VxWorkId cut;
  // Length 4 covers "8:ab" of the longer literal, so the bytes after it must not leak into the
  // name.
  cut.setText(VxString("8:abcdef", 4));
  EXPECT_EQ(nameOf(cut), "ab");
}

TEST(VxWorkId, CopiesTakeEveryField) {
  VxWorkId source(31, "21-30");
  source.setWorkId(5);
  VxWorkId target(1, "old");
  // copyFrom returns the target itself, which lets calls be chained.
  EXPECT_EQ(&target.copyFrom(source), &target);
  // Renaming the source after the copy shows that the target holds a name of its own.
  source.setName("changed");
  EXPECT_EQ(target.id(), 31);
  EXPECT_EQ(nameOf(target), "21-30");
  EXPECT_EQ(target.workId(), 5);
  // The values pass through copyFrom, assignment and construction in turn, so a field dropped by
  // one of them is missing at the end.
  VxWorkId assigned;
  assigned = target;
  const VxWorkId constructed(assigned);
  EXPECT_EQ(textOfId(constructed), "31:21-30");
  EXPECT_EQ(constructed.workId(), 5);
}

// Body: the int32 1, then id (tag 1, int), name (tag 2, string) and work_id (tag 3, int).
TEST(VxWorkIdPack, NewReferenceBodyAndDocument) {
  VxWorkId id;
  id.toBuffer();
  EXPECT_EQ(bufferOf(id), hexBytes("00 00 00 01"
                                   "  00 01 00 01 ff ff ff ff"     // id -1
                                   "  00 02 00 03 00 00 00 00"     // name ""
                                   "  00 03 00 01 ff ff ff ff"));  // work_id -1
  id.toText();
  EXPECT_EQ(textOf(id),
            "<version>1</version>\n<object type = 'work_id'>\n"
            "\t<id>-1</id>\n\t<name></name>\n\t<work_id>-1</work_id>\n</object>");
}

TEST(VxWorkIdPack, PopulatedReferenceInBothForms) {
  VxWorkId id(12, "a&b:1");
  id.setWorkId(300);
  id.toBuffer();
  // An element is a two-byte tag, a two-byte type and a four-byte value, high byte first: 01 2c is
  // 256 + 44 = 300. For a string the four bytes are the length and the characters follow, here 5
  // of them.
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 01 00 00 00 0c"                 // id 12
      "  00 02 00 03 00 00 00 05 61 26 62 3a 31"  // name "a&b:1"
      "  00 03 00 01 00 00 01 2c");               // work_id 300
  EXPECT_EQ(bufferOf(id), body);
  VxWorkId fromBytes;
  EXPECT_EQ(readBytes(fromBytes, body), VX_BUFFER_OK);

  id.toText();
  // Only the document escapes the ampersand; the byte form above holds the plain 26. Both must
  // read back to the same name.
  const std::string doc =
      "<version>1</version>\n<object type = 'work_id'>\n"
      "\t<id>12</id>\n\t<name>a&amp;b:1</name>\n\t<work_id>300</work_id>\n</object>";
  EXPECT_EQ(textOf(id), doc);
  VxWorkId fromText;
  EXPECT_EQ(readText(fromText, wrapped(doc)), VX_TEXT_OK);

  for (const VxWorkId* back : {&fromBytes, &fromText}) {
    EXPECT_EQ(back->id(), 12);
    EXPECT_EQ(nameOf(*back), "a&b:1");
    EXPECT_EQ(back->workId(), 300);
  }
}

TEST(VxWorkIdList, EmptyListWritesOnlyItsCount) {
  VxWorkIdList list;
  list.toBuffer();
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));
  list.toText();
  // The document has no member for the count, so an empty list is just the object's two tags.
  EXPECT_EQ(textOf(list), "<version>1</version>\n<object type = 'work_id_list'>\n</object>");
}

TEST(VxWorkIdList, TwoReferencesInBothForms) {
  VxWorkIdList list;
  // The list takes over the heap object, so the test does not delete it.
  list.appendOrDelete(new VxWorkId(12, "1-10"));
  list.appendOrDelete(new VxWorkId());
  // The item is changed after it was appended, and the new work id must show up in both forms.
  list.get(0)->setWorkId(3);
  list.toBuffer();
  // An item is an element of type 4 that holds the class id, the byte length and then the
  // reference's own elements. The leading int32 1 is not repeated inside it. The first length is 8
  // + 12 + 8 = 28, as the name adds four characters; the second is 3 * 8 = 24.
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 01 00 00 00 02"                                                        // count 2
      "  00 0a 00 04 00 00 00 3b 00 00 00 1c"                                            // item: class 59, 28 bytes
      "    00 01 00 01 00 00 00 0c  00 02 00 03 00 00 00 04 31 2d 31 30"                 //   12, "1-10"
      "    00 03 00 01 00 00 00 03"                                                      //   3
      "  00 0a 00 04 00 00 00 3b 00 00 00 18"                                            // item: class 59, 24 bytes
      "    00 01 00 01 ff ff ff ff  00 02 00 03 00 00 00 00  00 03 00 01 ff ff ff ff");  // -1, "", -1
  EXPECT_EQ(bufferOf(list), body);

  list.toText();
  const std::string doc =
      "<version>1</version>\n<object type = 'work_id_list'>\n"
      "\t<item>\n\t\t<object type = 'work_id'>\n"
      "\t\t\t<id>12</id>\n\t\t\t<name>1-10</name>\n\t\t\t<work_id>3</work_id>\n\t\t</object>\n\t</item>\n"
      "\t<item>\n\t\t<object type = 'work_id'>\n"
      "\t\t\t<id>-1</id>\n\t\t\t<name></name>\n\t\t\t<work_id>-1</work_id>\n\t\t</object>\n\t</item>\n"
      "</object>";
  EXPECT_EQ(textOf(list), doc);

  VxWorkIdList fromBytes;
  EXPECT_EQ(readBytes(fromBytes, body), VX_BUFFER_OK);
  VxWorkIdList fromText;
  EXPECT_EQ(readText(fromText, wrapped(doc)), VX_TEXT_OK);
  for (const VxWorkIdList* back : {&fromBytes, &fromText}) {
    // ASSERT ends the test here if items are missing, before get is called with an index the list
    // does not have.
    ASSERT_EQ(back->count(), 2);
    EXPECT_EQ(textOfId(*back->get(0)), "12:1-10");
    EXPECT_EQ(back->get(0)->workId(), 3);
    EXPECT_EQ(textOfId(*back->get(1)), "-1");
    EXPECT_EQ(back->get(1)->workId(), -1);
  }
}

TEST(VxWorkIdList, ManyReferencesRoundTripAndCopy) {
  const char* texts[] = {"1", "1:1-10", "2:a:b", "-1:x & y", "0:frame_0001", "2147483647:z"};
  VxWorkIdList list;
  for (int i = 0; i < 6; ++i) {
    VxWorkId* id = new VxWorkId(VxString(texts[i]));
    // The work ids run -1, 99, 199 up to 499, so items that changed places would be noticed.
    id->setWorkId(i * 100 - 1);
    list.appendOrDelete(id);
  }

  list.toBuffer();
  VxWorkIdList fromBytes;
  EXPECT_EQ(readBytes(fromBytes, bufferOf(list)), VX_BUFFER_OK);
  list.toText();
  VxWorkIdList fromText;
  EXPECT_EQ(readText(fromText, wrapped(textOf(list))), VX_TEXT_OK);
  // The items go through the copy constructor and then through assignment, so the last list checks
  // both.
  VxWorkIdList* source = new VxWorkIdList(list);
  VxWorkIdList copied;
  copied = *source;
  delete source;  // the copies own items of their own

  for (const VxWorkIdList* back : {&fromBytes, &fromText, &copied}) {
    ASSERT_EQ(back->count(), 6);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(textOfId(*back->get(i)), texts[i]);
      EXPECT_EQ(back->get(i)->workId(), i * 100 - 1);
    }
  }
}

}  // namespace

}  // namespace vx_work_id_test
