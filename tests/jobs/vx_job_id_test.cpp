/*
 * Checks a job reference made of an id and a sub id, together with the list type that holds such
 * references. The short text form ("12", "12.3", "12.*") is tested in both directions with its
 * edge cases, and the packed bytes and the document form are compared with literal expected output
 * and read back. The text form and the packed forms are independent: packing stores both numbers
 * as they are, while the short text cannot express some sub ids.
 */
#include "vx_job_id.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "vx_bytes.h"

namespace vx_job_id_test {

namespace {

// The length is passed along so that the comparison sees the whole text, even past a NUL byte. The
// result is a copy because the text it comes from is local.
std::string textOfId(const VxJobId& id) {
  const VxString text = id.text();
  return std::string(text.value(), text.length());
}

TEST(VxJobId, NewAndConstructed) {
  const VxJobId fresh;
  EXPECT_EQ(fresh.classId(), 19);
  EXPECT_STREQ(fresh.typeName().value(), "job_id");
  EXPECT_EQ(fresh.id(), -1);
  EXPECT_EQ(fresh.subId(), -1);

  const VxJobId job(12);
  EXPECT_EQ(job.id(), 12);
  EXPECT_EQ(job.subId(), -1);
  // Sub id -2 stands for all subjobs and -1 for none given, so a negative sub id is not simply
  // invalid.
  const VxJobId sub(12, -2);
  EXPECT_EQ(sub.subId(), VxJobId::kAllSubjobs);
  const VxJobId parsed(VxString("40.6"));
  EXPECT_EQ(parsed.id(), 40);
  EXPECT_EQ(parsed.subId(), 6);

  const VxJobIdList list;
  EXPECT_EQ(list.classId(), 18);
  EXPECT_STREQ(list.typeName().value(), "job_id_list");
}

// A sub id of 0 or more is written after a dot, -2 is written as ".*", and other negative values
// leave the id alone. Several sub ids thus share one text: (7, -5) and (7, -1) both give "7",
// which reads back as -1.
TEST(VxJobIdText, Writes) {
  struct Case {
    int id;
    int subId;
    const char* text;
    bool readsBack;  // false where a sub id has no text of its own
  };
  const Case cases[] = {
      {7, -2, "7.*", true},     {7, -1, "7", true},
      {7, 0, "7.0", true},      {7, -5, "7", false},
      {7, INT_MIN, "7", false}, {-1, -1, "-1", true},
      {-1, -2, "-1.*", true},   {-3, 4, "-3.4", true},
      {0, 12, "0.12", true},    {INT_MIN, INT_MAX, "-2147483648.2147483647", true},
  };
  for (const Case& c : cases) {
    const VxJobId id(c.id, c.subId);
    EXPECT_EQ(textOfId(id), c.text) << c.id << "," << c.subId;
    std::ostringstream os;
    // The stream operator has to produce the same text as text().
    os << id;
    EXPECT_EQ(os.str(), c.text);

    VxJobId back(VxString(c.text));
    EXPECT_EQ(back.id(), c.id) << c.text;
    EXPECT_EQ(back.subId(), c.readsBack ? c.subId : -1) << c.text;
  }
}

// The text splits at its first dot. The front gives its leading number or 0; the back gives -1 if
// it is empty, -2 if it is exactly "*", and otherwise its leading number or 0. So "12.3.4" yields
// 3, "12.*3" yields 0 because the star is not alone, and "99999999999" is held at INT_MAX.
TEST(VxJobIdText, Reads) {
  struct Case {
    const char* text;
    int id;
    int subId;
  };
  const Case cases[] = {
      {"12", 12, -1},
      {"12.3", 12, 3},
      {"12.*", 12, -2},
      {"12.", 12, -1},
      {"12.x", 12, 0},
      {"", 0, -1},
      {".", 0, -1},
      {".*", 0, -2},
      {"*", 0, -1},
      {"x.5", 0, 5},
      {"12.3.4", 12, 3},
      {"12.**", 12, 0},
      {"12.*3", 12, 0},
      {"12. *", 12, 0},
      {" 12. 3", 12, 3},
      {"12abc.4x", 12, 4},
      {"-4.-2", -4, -2},
      {"-4.-9", -4, -9},
      {"99999999999.1", INT_MAX, 1},
      {"-99999999999", INT_MIN, -1},
  };
  for (const Case& c : cases) {
    // Read over a reference that holds other values: both fields are always set.
    VxJobId id(77, 5);
    id.setText(VxString(c.text));
    EXPECT_EQ(id.id(), c.id) << '"' << c.text << '"';
    EXPECT_EQ(id.subId(), c.subId) << '"' << c.text << '"';
  }
}

TEST(VxJobIdText, ReadsByLengthNotByTerminator) {
  // The "." behind a NUL byte still separates; a text cut short ends where its length says.
  VxJobId id;
  // Four bytes are given: 7, NUL, dot and 3. A reader that stopped at the NUL would miss the dot
  // and leave the sub id at -1.
  id.setText(VxString("7\0.3", 4));
  EXPECT_EQ(id.id(), 7);
  EXPECT_EQ(id.subId(), 3);
  // With length 3 the text is "12.", so the digits behind it must not be read. The next text is
  // cut to "12.*" in the same way, which makes its star stand alone and count as -2.
  id.setText(VxString("12.345", 3));
  EXPECT_EQ(id.id(), 12);
  EXPECT_EQ(id.subId(), -1);
  id.setText(VxString("12.*5", 4));
  EXPECT_EQ(id.subId(), -2);
}

// The remainder of the id (vxRemainder's table is its own).
TEST(VxJobId, IdModulo) { EXPECT_EQ(VxJobId(-1234).idModulo(10), -4); }

TEST(VxJobId, CopiesTakeBothFields) {
  const VxJobId source(31, 4);
  VxJobId target(1, -2);
  // copyFrom returns the target itself, which allows calls to be chained.
  EXPECT_EQ(&target.copyFrom(source), &target);
  EXPECT_EQ(target.id(), 31);
  EXPECT_EQ(target.subId(), 4);
  VxJobId assigned;
  assigned = VxJobId(8, -2);
  EXPECT_EQ(textOfId(assigned), "8.*");
  const VxJobId constructed(assigned);
  EXPECT_EQ(textOfId(constructed), "8.*");
}

// Body: the int32 1, then id (tag 1, int) and sub_id (tag 2, int).
TEST(VxJobIdPack, NewReferenceBodyAndDocument) {
  VxJobId id;
  id.toBuffer();
  EXPECT_EQ(bufferOf(id), hexBytes("00 00 00 01"
                                   "  00 01 00 01 ff ff ff ff"     // id -1
                                   "  00 02 00 01 ff ff ff ff"));  // sub_id -1
  id.toText();
  EXPECT_EQ(textOf(id),
            "<version>1</version>\n<object type = 'job_id'>\n\t<id>-1</id>\n\t<sub_id>-1</sub_id>\n</object>");
}

TEST(VxJobIdPack, PopulatedReferenceInBothForms) {
  // The id has four different bytes, so a wrong byte order would show. In the document the sub id
  // appears as the plain number -2, not as the star of the short text.
  VxJobId id(0x12345678, -2);
  id.toBuffer();
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 01 12 34 56 78"    // id 305419896
      "  00 02 00 01 ff ff ff fe");  // sub_id -2
  EXPECT_EQ(bufferOf(id), body);
  VxJobId fromBytes;
  EXPECT_EQ(readBytes(fromBytes, body), VX_BUFFER_OK);
  EXPECT_EQ(fromBytes.id(), 0x12345678);
  EXPECT_EQ(fromBytes.subId(), -2);

  id.toText();
  const std::string doc =
      "<version>1</version>\n<object type = 'job_id'>\n\t<id>305419896</id>\n\t<sub_id>-2</sub_id>\n</object>";
  EXPECT_EQ(textOf(id), doc);
  VxJobId fromText;
  EXPECT_EQ(readText(fromText, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fromText.id(), 0x12345678);
  EXPECT_EQ(fromText.subId(), -2);
}

TEST(VxJobIdPack, ReadingKeepsWhatIsMissingOrMistyped) {
  // Unlike setText, which always sets both fields, the readers leave a field alone when its
  // element is absent or has another type. The id arrives here as type 3, a string, so 3 stays;
  // the document that follows names just the id, so sub id 5 stays.
  VxJobId id(3, 9);
  // sub_id 5 first, then an id carried as a string: only sub_id is taken.
  EXPECT_EQ(readBytes(id, hexBytes("00 00 00 01"
                                   "  00 02 00 01 00 00 00 05"
                                   "  00 01 00 03 00 00 00 01 39")),
            VX_BUFFER_OK);
  EXPECT_EQ(id.id(), 3);
  EXPECT_EQ(id.subId(), 5);
  EXPECT_EQ(readText(id, wrapped("<version>1</version>\n<object type = 'job_id'>\n\t<id>44</id>\n</object>")),
            VX_TEXT_OK);
  EXPECT_EQ(id.id(), 44);
  EXPECT_EQ(id.subId(), 5);
}

// In the bytes an empty list still has a count element of 0, while the document has neither a
// count nor an item.
TEST(VxJobIdList, EmptyListWritesOnlyItsCount) {
  VxJobIdList list;
  list.toBuffer();
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));
  list.toText();
  EXPECT_EQ(textOf(list), "<version>1</version>\n<object type = 'job_id_list'>\n</object>");
}

TEST(VxJobIdList, TwoReferencesInBothForms) {
  VxJobIdList list;
  list.appendOrDelete(new VxJobId(12, -2));
  list.appendOrDelete(new VxJobId());
  list.toBuffer();
  // An item is a 12-byte header with tag, type, class id and length, followed by two 8-byte
  // elements, hence the length 0x10. The version int stands once at the front and is not repeated
  // in the items.
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 01 00 00 00 02"                               // count 2
      "  00 0a 00 04 00 00 00 13 00 00 00 10"                   // item: class 19, 16 bytes
      "    00 01 00 01 00 00 00 0c  00 02 00 01 ff ff ff fe"    //   12, -2
      "  00 0a 00 04 00 00 00 13 00 00 00 10"                   // item: class 19, 16 bytes
      "    00 01 00 01 ff ff ff ff  00 02 00 01 ff ff ff ff");  //   -1, -1
  EXPECT_EQ(bufferOf(list), body);

  list.toText();
  const std::string doc =
      "<version>1</version>\n<object type = 'job_id_list'>\n"
      "\t<item>\n\t\t<object type = 'job_id'>\n\t\t\t<id>12</id>\n\t\t\t<sub_id>-2</sub_id>\n\t\t</object>\n\t</item>\n"
      "\t<item>\n\t\t<object type = 'job_id'>\n\t\t\t<id>-1</id>\n\t\t\t<sub_id>-1</sub_id>\n\t\t</object>\n\t</item>\n"
      "</object>";
  EXPECT_EQ(textOf(list), doc);

  VxJobIdList fromBytes;
  EXPECT_EQ(readBytes(fromBytes, body), VX_BUFFER_OK);
  VxJobIdList fromText;
  EXPECT_EQ(readText(fromText, wrapped(doc)), VX_TEXT_OK);
  // Both readers are given the expected literals, not the output of the writer, and must arrive at
  // the same two references.
  for (const VxJobIdList* back : {&fromBytes, &fromText}) {
    ASSERT_EQ(back->count(), 2);
    EXPECT_EQ(textOfId(*back->get(0)), "12.*");
    EXPECT_EQ(textOfId(*back->get(1)), "-1");
  }
}

// The texts were chosen from those that read back to themselves, so comparing against the same
// array is enough. They include pairs that are easily merged, such as "1" and "1.0", and both ends
// of the int range.
TEST(VxJobIdList, ManyReferencesRoundTripAndCopy) {
  const char* texts[] = {"1", "1.0", "1.*", "2.17", "-1", "0.2147483647", "2147483647.*", "-2147483648.3"};
  VxJobIdList list;
  for (const char* t : texts) list.appendOrDelete(new VxJobId(VxString(t)));

  list.toBuffer();
  VxJobIdList fromBytes;
  EXPECT_EQ(readBytes(fromBytes, bufferOf(list)), VX_BUFFER_OK);
  list.toText();
  VxJobIdList fromText;
  EXPECT_EQ(readText(fromText, wrapped(textOf(list))), VX_TEXT_OK);
  // The copy goes through two steps, construction and then assignment, and the middle list is
  // deleted before the check, so an item shared with it would be left dangling.
  VxJobIdList* source = new VxJobIdList(list);
  VxJobIdList copied;
  copied = *source;
  delete source;  // the copies own items of their own

  for (const VxJobIdList* back : {&fromBytes, &fromText, &copied}) {
    ASSERT_EQ(back->count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(textOfId(*back->get(i)), texts[i]);
  }
}

}  // namespace

}  // namespace vx_job_id_test
