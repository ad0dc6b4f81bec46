/*
 * Checks a variable reference made of a pid, a scope code and a name, and the list that holds such
 * references. The tests set fields, write them out as bytes, as a document, as a key or as a short
 * pid_name text, and compare the result with literals or read it into another object. toBuffer or
 * toText has to run before bufferOf or textOf picks up its result. The short text leaves the scope
 * out, while the other forms carry it.
 */
#include "vx_variable_id.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "vx_bytes.h"
#include "vx_log_stream.h"

namespace vx_variable_id_test {

namespace {

// pid 7, name frame, job scope (29 bytes).
const char* const kSampleElements =
    "00 01 00 01 00 00 00 07"                  // pid 7
    " 00 02 00 03 00 00 00 05 66 72 61 6d 65"  // name "frame"
    " 00 03 00 01 00 00 00 01";                // cls 1

// The constructor leaves the scope at 0, so it is set afterwards. These fields have to agree with
// kSampleElements, which two tests use as expected bytes.
VxVariableId sample() {
  VxVariableId id(7, "frame");
  id.setCls(VX_VARIABLE_JOB);
  return id;
}

void expectSameFields(const VxVariableId& a, const VxVariableId& b) {
  EXPECT_EQ(a.pid(), b.pid());
  EXPECT_EQ(a.cls(), b.cls());
  EXPECT_TRUE(a.name().equals(b.name()));
}

std::string referenceText(const VxVariableId& id) {
  const VxString text = id.text();
  return std::string(text.value(), text.length());
}

TEST(VxVariableIdNew, Constructors) {
  const VxVariableId plain;
  EXPECT_EQ(plain.classId(), 130);
  EXPECT_STREQ(plain.typeName().value(), "variable_id");
  EXPECT_EQ(plain.pid(), -1);
  EXPECT_EQ(plain.cls(), 0);
  EXPECT_EQ(plain.name().length(), 0);

  const VxVariableId withPid(42);
  EXPECT_EQ(withPid.pid(), 42);
  EXPECT_EQ(withPid.name().length(), 0);

  const VxVariableId withName(42, "frame");
  EXPECT_EQ(withName.pid(), 42);
  EXPECT_EQ(withName.cls(), 0);
  EXPECT_STREQ(withName.name().value(), "frame");

  // A lone string is parsed as reference text rather than taken as a name: the first underscore
  // splits "7_a_b" into pid 7 and name "a_b".
  const VxVariableId fromReference(VxString("7_a_b"));
  EXPECT_EQ(fromReference.pid(), 7);
  EXPECT_EQ(fromReference.cls(), 0);
  EXPECT_STREQ(fromReference.name().value(), "a_b");
}

TEST(VxVariableIdPack, NewIdBodyAndDocument) {
  VxVariableId id;
  id.toBuffer();
  EXPECT_EQ(bufferOf(id), hexBytes("00 00 00 01"
                                   "  00 01 00 01 ff ff ff ff"     // pid -1
                                   "  00 02 00 03 00 00 00 00"     // name ""
                                   "  00 03 00 01 00 00 00 00"));  // cls 0
  id.toText();
  EXPECT_EQ(textOf(id),
            "<version>1</version>\n<object type = 'variable_id'>\n"
            "\t<pid>-1</pid>\n\t<name></name>\n\t<cls>0</cls>\n</object>");
}

TEST(VxVariableIdPack, PopulatedIdInBothFormsAndBack) {
  VxVariableId id = sample();
  id.toBuffer();
  Bytes body = hexBytes("00 00 00 01");
  const Bytes e = hexBytes(kSampleElements);
  body.insert(body.end(), e.begin(), e.end());
  EXPECT_EQ(bufferOf(id), body);
  VxVariableId fromBytes;
  EXPECT_EQ(readBytes(fromBytes, body), VX_BUFFER_OK);
  expectSameFields(fromBytes, id);

  id.toText();
  EXPECT_EQ(textOf(id),
            "<version>1</version>\n<object type = 'variable_id'>\n"
            "\t<pid>7</pid>\n\t<name>frame</name>\n\t<cls>1</cls>\n</object>");
  VxVariableId fromText;
  EXPECT_EQ(readText(fromText, wrapped(textOf(id))), VX_TEXT_OK);
  expectSameFields(fromText, id);

  VxVariableId copy;
  copy.copyFrom(id);
  expectSameFields(copy, id);
  id.setName("other");
  EXPECT_STREQ(copy.name().value(), "frame");
}

TEST(VxVariableIdScope, WordsBothWays) {
  VxVariableId id;
  const int codes[] = {0, 1, 2, 3, 256, 257};
  const char* words[] = {"unknown", "job", "global", "unknown", "host", "scoped"};
  for (int i = 0; i < 6; ++i) {
    id.setCls(codes[i]);
    EXPECT_STREQ(id.clsText().value(), words[i]);
    // No word maps to -5, so a setter that did nothing would be noticed. Code 3 writes "unknown"
    // and therefore comes back as 0.
    id.setCls(-5);
    id.setClsFromText(words[i]);
    EXPECT_EQ(id.cls(), codes[i] == 3 ? 0 : codes[i]);
  }
}

TEST(VxVariableIdKey, WrittenWithThePidInEveryScope) {
  struct Case {
    int pid;
    int cls;
    const char* name;
    const char* key;
  };
  // A global key keeps its pid here, as in "5-global.x", whereas VxVariable leaves it out. Code 3
  // has no word of its own and is written as "unknown".
  const Case cases[] = {
      {5, VX_VARIABLE_GLOBAL, "x", "5-global.x"},
      {12, VX_VARIABLE_JOB, "frame", "12-job.frame"},
      {5, 3, "x", "5-unknown.x"},
      {-1, VX_VARIABLE_HOST, "a", "-1-host.a"},
      {0, VX_VARIABLE_SCOPED, "", "0-scoped."},
  };
  for (const Case& c : cases) {
    VxVariableId id(c.pid, c.name);
    id.setCls(c.cls);
    EXPECT_STREQ(id.key().value(), c.key);
  }
}

TEST(VxVariableIdKey, ParsedBack) {
  struct Case {
    const char* key;
    int pid;
    int cls;
    const char* name;
  };
  // A key without leading digits, such as "global.x", leaves the held pid of 99 alone. A minus
  // sign is not read as part of a number: "-1-host.a" gives an unknown scope and the name
  // "1-host.a". In "12.x" the x stands where the scope word belongs, so the scope is 0 and the
  // name is emptied.
  const Case cases[] = {
      {"5-global.x", 5, 2, "x"}, {"5-unknown.x", 5, 0, "x"},       {"12-job.frame", 12, 1, "frame"},
      {"global.x", 99, 2, "x"},  {"-1-host.a", 99, 0, "1-host.a"}, {"12.x", 12, 0, ""},
  };
  for (const Case& c : cases) {
    VxVariableId id(99, "old");
    id.setCls(VX_VARIABLE_SCOPED);
    id.setKey(c.key);
    EXPECT_EQ(id.pid(), c.pid) << c.key;
    EXPECT_EQ(id.cls(), c.cls) << c.key;
    EXPECT_STREQ(id.name().value(), c.name) << c.key;
  }
  // Every known scope and a pid of 0 or more read back whole.
  for (int cls : {0, 1, 2, 256, 257}) {
    // The name contains both separators, so this also checks that only the ones ahead of the name
    // split the key.
    VxVariableId id(31, "a.b-c");
    id.setCls(cls);
    VxVariableId back;
    back.setKey(id.key());
    expectSameFields(back, id);
  }
}

TEST(VxVariableIdText, Written) {
  struct Case {
    int pid;
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {7, "", "7"}, {7, "frame", "7_frame"}, {-1, "a", "-1_a"}, {0, "a_b", "0_a_b"}, {INT_MIN, "", "-2147483648"},
  };
  for (const Case& c : cases) {
    VxVariableId id(c.pid, c.name);
    EXPECT_EQ(referenceText(id), c.text);
    // Read back into a new reference, as the constructor does.
    const VxVariableId back{VxString(c.text)};
    EXPECT_EQ(back.pid(), c.pid) << c.text;
    EXPECT_STREQ(back.name().value(), c.name) << c.text;
  }
  // The text read may be the name itself.
  VxVariableId id(3, "8_x");
  // setText replaces the name while its argument comes from that same name, so the text must stay
  // readable until both parts are taken from it.
  id.setText(id.name());
  EXPECT_EQ(id.pid(), 8);
  EXPECT_STREQ(id.name().value(), "x");
}

TEST(VxVariableIdText, Parsed) {
  struct Case {
    VxString text;
    int pid;
    VxString name;
  };
  // The pid is the number at the start, or 0 if there is none, and the name is what follows the
  // first underscore. In "12x_y" the x is skipped, giving 12 and "y"; eleven nines are clamped to
  // INT_MAX. The last row passes a length because the literal alone would end at its null byte.
  const Case cases[] = {
      {"7_frame", 7, "frame"},
      {"7", 7, ""},
      {"_x", 0, "x"},
      {"-1_a", -1, "a"},
      {"12x_y", 12, "y"},
      {"abc", 0, ""},
      {"", 0, ""},
      {"7_a_b", 7, "a_b"},
      {"7_", 7, ""},
      {"__", 0, "_"},
      {"99999999999_n", INT_MAX, "n"},
      {VxString("7_a\0b", 5), 7, VxString("a\0b", 3)},
  };
  for (const Case& c : cases) {
    VxVariableId id;
    id.setCls(VX_VARIABLE_HOST);
    id.setText(c.text);
    EXPECT_EQ(id.pid(), c.pid) << c.text.value();
    EXPECT_TRUE(id.name().equals(c.name)) << c.text.value() << " -> " << id.name().value();
    EXPECT_EQ(id.cls(), VX_VARIABLE_HOST);
  }
  // The name after "_" replaces the name held.
  VxVariableId id(1, "pre");
  id.setText("3_x");
  EXPECT_EQ(id.pid(), 3);
  EXPECT_STREQ(id.name().value(), "x");
  // Text without an underscore clears the name instead of keeping "x".
  id.setText("4");
  EXPECT_STREQ(id.name().value(), "");
}

TEST(VxVariableIdText, StreamAndLogWriteTheReferenceText) {
  std::ostringstream os;
  os << sample() << ' ' << VxVariableId(7);
  EXPECT_EQ(os.str(), "7_frame 7");

  const std::string path = ::testing::TempDir() + "vx_variable_id_test.log";
  std::remove(path.c_str());
  {
    // The inner block destroys the log before the file is opened for reading.
    VxLogStream log;
    log.setFileName(path.c_str());
    log << VxVariableId(-1, "a") << ' ' << sample();
  }
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "-1_a 7_frame");
  std::remove(path.c_str());
}

// Lists of references.

TEST(VxVariableIdList, FormsRoundTripAndCopy) {
  VxVariableIdList list;
  EXPECT_EQ(list.classId(), 131);
  EXPECT_STREQ(list.typeName().value(), "variable_id_list");
  list.toBuffer();
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));

  list.appendOrDelete(new VxVariableId(sample()));
  list.toBuffer();
  // The count of 1 is followed by an object element: 82 hex is class id 130 and 1d hex is the 29
  // bytes of the sample's elements. The nested item does not repeat the leading 00 00 00 01.
  Bytes body = hexBytes("00 00 00 01  00 01 00 01 00 00 00 01  00 0a 00 04 00 00 00 82 00 00 00 1d");
  const Bytes e = hexBytes(kSampleElements);
  body.insert(body.end(), e.begin(), e.end());
  EXPECT_EQ(bufferOf(list), body);
  list.toText();
  EXPECT_EQ(textOf(list),
            "<version>1</version>\n<object type = 'variable_id_list'>\n\t<item>\n"
            "\t\t<object type = 'variable_id'>\n"
            "\t\t\t<pid>7</pid>\n\t\t\t<name>frame</name>\n\t\t\t<cls>1</cls>\n"
            "\t\t</object>\n\t</item>\n</object>");

  VxVariableId* global = new VxVariableId(-1, "pass");
  global->setCls(VX_VARIABLE_GLOBAL);
  list.appendOrDelete(global);
  list.appendOrDelete(new VxVariableId(3));
  list.toBuffer();
  VxVariableIdList fromBytes;
  EXPECT_EQ(readBytes(fromBytes, bufferOf(list)), VX_BUFFER_OK);
  list.toText();
  VxVariableIdList fromText;
  EXPECT_EQ(readText(fromText, wrapped(textOf(list))), VX_TEXT_OK);
  for (const VxVariableIdList* back : {&fromBytes, &fromText}) {
    ASSERT_EQ(back->count(), 3);
    for (int i = 0; i < 3; ++i) expectSameFields(*back->get(i), *list.get(i));
  }

  VxVariableIdList* source = new VxVariableIdList(list);
  VxVariableIdList copy;
  copy.appendOrDelete(new VxVariableId(5));
  // The copy starts with one item and ends with three, so copyFrom replaces what was there.
  // Deleting the source before the checks shows that the items were duplicated, not shared.
  EXPECT_EQ(copy.copyFrom(*source), 3);
  delete source;
  ASSERT_EQ(copy.count(), 3);
  EXPECT_STREQ(copy.get(1)->key().value(), "-1-global.pass");
  EXPECT_EQ(referenceText(*copy.get(2)), "3");
}

}  // namespace

}  // namespace vx_variable_id_test
