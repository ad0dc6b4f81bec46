/*
 * Checks a variable that carries a pid, name, value, scope code and update time, together with the
 * list and the hash that hold such variables. Objects are written as bytes and as a document,
 * compared with literals that spell out the elements, then read into other objects and compared
 * field by field. A variable also builds a key from pid, scope and name, which the hash tests use
 * both to insert an entry and to find it again. As the global scope drops the pid, a key does not
 * always restore all three.
 */
#include "vx_variable.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "vx_bytes.h"

namespace vx_variable_test {

namespace {

// The elements of a new variable, in write order (52 bytes).
const char* const kNewVariableElements =
    "00 01 00 01 ff ff ff ff"                                        // pid -1
    " 00 02 00 03 00 00 00 00"                                       // name ""
    " 00 03 00 03 00 00 00 00"                                       // value ""
    " 00 04 00 01 00 00 00 00"                                       // cls 0
    " 00 05 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00";  // last_update: class 33, 0

// pid 12, name frame, value a&b, job scope, last_update 7 (60 bytes).
const char* const kSampleElements =
    "00 01 00 01 00 00 00 0c"                                        // pid 12
    " 00 02 00 03 00 00 00 05 66 72 61 6d 65"                        // name "frame"
    " 00 03 00 03 00 00 00 03 61 26 62"                              // value "a&b"
    " 00 04 00 01 00 00 00 01"                                       // cls 1
    " 00 05 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 07";  // last_update 7

// The sample's members in the text form at depth 0.
const char* const kSampleMembers[] = {
    "<pid>12</pid>",        "<name>frame</name>", "<value>a&amp;b</value>",
    "<cls>1</cls>",         "<last_update>",      "\t<object type = 'time'>",
    "\t\t<value>7</value>", "\t</object>",        "</last_update>",
};

// Tabs already in a line are kept, so a line with one tab gets two at depth 1 and four at depth 3.
// This lets one set of lines serve both the plain variable and the hash entry; n must not exceed
// the array's length.
std::string indented(const char* const* lines, int n, int depth) {
  std::string out;
  for (int i = 0; i < n; ++i) out += std::string(depth, '\t') + lines[i] + "\n";
  return out;
}

// Puts the four leading bytes of a whole object ahead of its elements. Nested objects have only
// the elements, so the constants can be used for both.
Bytes bodyOf(const char* elements) {
  Bytes body = hexBytes("00 00 00 01");
  const Bytes e = hexBytes(elements);
  body.insert(body.end(), e.begin(), e.end());
  return body;
}

// These values are spelled out again in kSampleElements and kSampleMembers, so a change here needs
// the same change in both. The ampersand exercises escaping: it is a raw 26 hex in the bytes but
// an entity in the document.
VxVariable sample() {
  VxVariable v(12);
  v.setName("frame");
  v.setValue("a&b");
  v.setCls(VX_VARIABLE_JOB);
  v.setLastUpdate(VxTime(7));
  return v;
}

// Names and values are compared as VxString objects, not through value(), because a C-string
// comparison would stop at the first null byte.
void expectSameFields(const VxVariable& a, const VxVariable& b) {
  EXPECT_EQ(a.pid(), b.pid());
  EXPECT_EQ(a.cls(), b.cls());
  EXPECT_TRUE(a.name().equals(b.name()));
  EXPECT_TRUE(a.value().equals(b.value()));
  EXPECT_EQ(a.lastUpdate().seconds(), b.lastUpdate().seconds());
}

TEST(VxVariableNew, ConstructorsAndIdentity) {
  const VxVariable plain;
  EXPECT_EQ(plain.classId(), 120);
  EXPECT_STREQ(plain.typeName().value(), "variable");
  EXPECT_EQ(plain.pid(), -1);
  EXPECT_EQ(plain.cls(), VX_VARIABLE_UNKNOWN);
  EXPECT_EQ(plain.name().length(), 0);
  EXPECT_EQ(plain.value().length(), 0);
  EXPECT_EQ(plain.lastUpdate().seconds(), 0);

  const VxVariable withPid(42);
  EXPECT_EQ(withPid.pid(), 42);
  EXPECT_EQ(withPid.cls(), 0);
  EXPECT_EQ(withPid.value().length(), 0);

  const VxVariable withValue(VxString("on"));
  EXPECT_EQ(withValue.pid(), -1);
  EXPECT_EQ(withValue.cls(), 0);
  EXPECT_STREQ(withValue.value().value(), "on");
}

TEST(VxVariablePack, NewVariableBodyAndDocument) {
  VxVariable v;
  v.toBuffer();
  // The list test relies on this size: it writes the nested length by hand as 34 hex, which is 52.
  ASSERT_EQ(hexBytes(kNewVariableElements).size(), 52u);
  EXPECT_EQ(bufferOf(v), bodyOf(kNewVariableElements));
  v.toText();
  EXPECT_EQ(textOf(v),
            "<version>1</version>\n<object type = 'variable'>\n"
            "\t<pid>-1</pid>\n\t<name></name>\n\t<value></value>\n\t<cls>0</cls>\n"
            "\t<last_update>\n\t\t<object type = 'time'>\n\t\t\t<value>0</value>\n\t\t</object>\n"
            "\t</last_update>\n</object>");
}

TEST(VxVariablePack, PopulatedVariableInBothFormsAndBack) {
  VxVariable v = sample();
  v.toBuffer();
  // The elements take 8 + 13 + 11 + 8 + 20 bytes, and the hash test gives the sum as the nested
  // length 3c hex.
  ASSERT_EQ(hexBytes(kSampleElements).size(), 60u);
  EXPECT_EQ(bufferOf(v), bodyOf(kSampleElements));
  VxVariable fromBytes;
  EXPECT_EQ(readBytes(fromBytes, bufferOf(v)), VX_BUFFER_OK);
  expectSameFields(fromBytes, v);

  v.toText();
  EXPECT_EQ(textOf(v),
            "<version>1</version>\n<object type = 'variable'>\n" + indented(kSampleMembers, 9, 1) + "</object>");
  VxVariable fromText;
  EXPECT_EQ(readText(fromText, wrapped(textOf(v))), VX_TEXT_OK);
  expectSameFields(fromText, v);
}

TEST(VxVariablePack, ReadsElementsInAnyOrder) {
  // The elements run from 4 down to 1, so each is recognised by its leading number and not by
  // position. The fifth, last_update, is absent and the read still succeeds. Starting with "kept"
  // makes it visible that an empty value element does not clear the value held.
  VxVariable v(VxString("kept"));
  EXPECT_EQ(readBytes(v, hexBytes("00 00 00 01"
                                  "  00 04 00 01 00 00 01 00"     // cls 256
                                  "  00 03 00 03 00 00 00 00"     // value "": keeps the value
                                  "  00 02 00 03 00 00 00 01 78"  // name "x"
                                  "  00 01 00 01 00 00 00 05")),  // pid 5
            VX_BUFFER_OK);
  EXPECT_EQ(v.pid(), 5);
  EXPECT_EQ(v.cls(), VX_VARIABLE_HOST);
  EXPECT_STREQ(v.name().value(), "x");
  EXPECT_STREQ(v.value().value(), "kept");
}

TEST(VxVariableCopy, CopiesEveryField) {
  VxVariable source = sample();
  VxVariable copy;
  copy.copyFrom(source);
  expectSameFields(copy, source);
  VxVariable constructed(source);
  expectSameFields(constructed, source);
  source.setValue("changed");
  source.setLastUpdate(VxTime(8));
  EXPECT_STREQ(copy.value().value(), "a&b");
  EXPECT_EQ(constructed.lastUpdate().seconds(), 7);
}

TEST(VxVariableFields, TextSettersFromByteRuns) {
  VxVariable v;
  v.setName("frames", 5);
  EXPECT_STREQ(v.name().value(), "frame");
  v.setValue("a\0b", 3);
  EXPECT_EQ(v.value().length(), 3);
  // A null pointer leaves the value as it was, even with a positive length, while a length of zero
  // or less empties the text.
  v.setValue(nullptr, 2);
  EXPECT_EQ(v.value().length(), 3);
  v.setValue("abc", 0);
  EXPECT_EQ(v.value().length(), 0);
  v.setName("abc", -4);
  EXPECT_EQ(v.name().length(), 0);
}

TEST(VxVariableFields, StreamWritesTheValue) {
  std::ostringstream os;
  VxVariable v = sample();
  os << v << '|' << VxVariable();
  EXPECT_EQ(os.str(), "a&b|");
}

// Scope words.

TEST(VxVariableScope, CodesToWords) {
  struct Case {
    int cls;
    const char* word;
  };
  const Case cases[] = {{0, "unknown"}, {1, "job"},      {2, "global"},    {3, "unknown"},  {255, "unknown"},
                        {256, "host"},  {257, "scoped"}, {258, "unknown"}, {-1, "unknown"}, {INT_MIN, "unknown"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(variableScopeWord(c.cls).value(), c.word) << c.cls;
    VxVariable v;
    v.setCls(c.cls);
    EXPECT_STREQ(v.clsText().value(), c.word) << c.cls;
  }
}

TEST(VxVariableScope, WordsToCodes) {
  struct Case {
    VxString word;
    int cls;
  };
  // A word has to match in case and over its full length. "jobs" and "glob" give 0, and so does
  // the four-byte "job" with a trailing null, which a C-string comparison would accept.
  const Case cases[] = {{"host", 256},  {"scoped", 257}, {"global", 2}, {"job", 1},
                        {"unknown", 0}, {"", 0},         {"HOST", 0},   {"Job", 0},
                        {"jobs", 0},    {"glob", 0},     {" job", 0},   {VxString("job\0", 4), 0}};
  for (const Case& c : cases) {
    VxVariable v;
    // 77 is no scope code, so a row expecting 0 passes only if the setter stores it.
    v.setCls(77);
    v.setClsFromText(c.word);
    EXPECT_EQ(v.cls(), c.cls) << c.word.value();
  }
}

// Keys.

TEST(VxVariableKey, Written) {
  struct Case {
    int pid;
    int cls;
    const char* name;
    const char* key;
  };
  // The global scope writes no pid, so global variables with the same name share a key whatever
  // their pids. Other scopes write the pid even when it is -1. The name is appended as it stands,
  // which leaves a trailing dot when it is empty.
  const Case cases[] = {
      {12, VX_VARIABLE_JOB, "frame", "12-job.frame"},
      {12, VX_VARIABLE_GLOBAL, "frame", "global.frame"},
      {5, VX_VARIABLE_GLOBAL, "x", "global.x"},
      {-1, VX_VARIABLE_HOST, "a", "-1-host.a"},
      {7, VX_VARIABLE_SCOPED, "", "7-scoped."},
      {5, 3, "x", "5-unknown.x"},
      {0, VX_VARIABLE_UNKNOWN, "a.b-c", "0-unknown.a.b-c"},
  };
  for (const Case& c : cases) {
    VxVariable v(c.pid);
    v.setCls(c.cls);
    v.setName(c.name);
    EXPECT_STREQ(v.key().value(), c.key);
  }
}

TEST(VxVariableKey, Parsed) {
  struct Case {
    VxString key;
    int pid;  // 99 is the pid held before
    int cls;
    VxString name;
  };
  // The expected results follow one pattern: leading digits are the pid, the next separator is
  // passed over, the scope word runs to the following dash or dot, and the rest is the name. For
  // "7-job.a-b.c" that gives 7, job and "a-b.c". Without leading digits the pid stays 99 and the
  // scope word starts at once, so "x-job.n" has the unknown word x and the name "job.n".
  const Case cases[] = {
      {"12-job.frame", 12, 1, "frame"},
      {"global.a.b", 99, 2, "a.b"},
      {"host.x-y", 99, 256, "x-y"},
      {"scoped.v", 99, 257, "v"},
      {"5-global.x", 5, 2, "x"},
      {"5-unknown.x", 5, 0, "x"},
      {"-1-job.x", 99, 0, "1-job.x"},
      {"12.x", 12, 0, ""},
      {"12", 12, 0, ""},
      {"12-job", 12, 1, ""},
      {"12-", 12, 0, ""},
      {"job", 99, 1, ""},
      {"job.", 99, 1, ""},
      {"Job.x", 99, 0, "x"},
      {"x-job.n", 99, 0, "job.n"},
      {"7-job.a-b.c", 7, 1, "a-b.c"},
      {"007-host.n", 7, 256, "n"},
      {"99999999999-job.n", INT_MAX, 1, "n"},
      {"", 99, 0, ""},
      {"-", 99, 0, ""},
      {".", 99, 0, ""},
      {VxString("3-job.a\0b", 9), 3, 1, VxString("a\0b", 3)},
      {VxString("3-jo\0b.x", 8), 3, 0, "x"},
  };
  for (const Case& c : cases) {
    VxVariable v(99);
    // A missing scope or name must overwrite these: the key "12" leaves 0 and an empty name, not
    // the scoped code and "old". The value is no part of a key and has to survive.
    v.setCls(VX_VARIABLE_SCOPED);
    v.setName("old");
    v.setValue("value");
    v.setKey(c.key);
    EXPECT_EQ(v.pid(), c.pid) << c.key.value();
    EXPECT_EQ(v.cls(), c.cls) << c.key.value();
    EXPECT_TRUE(v.name().equals(c.name)) << c.key.value() << " -> " << v.name().value();
    EXPECT_STREQ(v.value().value(), "value");
  }
}

TEST(VxVariableKey, RoundTripsForEveryScope) {
  for (int cls : {VX_VARIABLE_UNKNOWN, VX_VARIABLE_JOB, VX_VARIABLE_GLOBAL, VX_VARIABLE_HOST, VX_VARIABLE_SCOPED}) {
    VxVariable v(31);
    v.setCls(cls);
    v.setName("out.dir-2");
    VxVariable back;
    back.setKey(v.key());
    EXPECT_EQ(back.cls(), cls);
    EXPECT_STREQ(back.name().value(), "out.dir-2");
    // A global key carries no pid.
    EXPECT_EQ(back.pid(), cls == VX_VARIABLE_GLOBAL ? -1 : 31);
  }
  // The name may be the key being read.
  VxVariable v;
  v.setName("4-host.n");
  // The argument comes from the name that setKey replaces, so the key must still be readable when
  // the new name is stored.
  v.setKey(v.name());
  EXPECT_EQ(v.pid(), 4);
  EXPECT_STREQ(v.name().value(), "n");
}

// Lists and hashes of variables.

TEST(VxVariableList, NewAndOneNewItem) {
  VxVariableList list;
  EXPECT_EQ(list.classId(), 121);
  EXPECT_STREQ(list.typeName().value(), "variable_list");
  list.toBuffer();
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));
  list.toText();
  EXPECT_EQ(textOf(list), "<version>1</version>\n<object type = 'variable_list'>\n</object>");

  list.appendOrDelete(new VxVariable());
  list.toBuffer();
  Bytes body = hexBytes("00 00 00 01  00 01 00 01 00 00 00 01  00 0a 00 04 00 00 00 78 00 00 00 34");
  const Bytes e = hexBytes(kNewVariableElements);
  body.insert(body.end(), e.begin(), e.end());
  EXPECT_EQ(bufferOf(list), body);
}

TEST(VxVariableList, PopulatedListRoundTripsAndCopies) {
  VxVariableList list;
  const char* names[] = {"frame", "pass", "out.dir"};
  for (int i = 0; i < 3; ++i) {
    VxVariable* v = new VxVariable(sample());
    v->setName(names[i]);
    v->setCls(i == 1 ? VX_VARIABLE_GLOBAL : VX_VARIABLE_JOB);
    list.appendOrDelete(v);
  }
  list.toBuffer();
  VxVariableList fromBytes;
  EXPECT_EQ(readBytes(fromBytes, bufferOf(list)), VX_BUFFER_OK);
  list.toText();
  VxVariableList fromText;
  // Reading adds to a list that already has items, unlike copyFrom below: this one stays at index
  // 0 and the three read items land at 1 to 3.
  fromText.appendOrDelete(new VxVariable(VxString("first")));
  EXPECT_EQ(readText(fromText, wrapped(textOf(list))), VX_TEXT_OK);

  ASSERT_EQ(fromBytes.count(), 3);
  ASSERT_EQ(fromText.count(), 4);
  EXPECT_STREQ(fromText.get(0)->value().value(), "first");
  for (int i = 0; i < 3; ++i) {
    expectSameFields(*fromBytes.get(i), *list.get(i));
    expectSameFields(*fromText.get(i + 1), *list.get(i));
  }

  VxVariableList* source = new VxVariableList(list);
  VxVariableList copy;
  copy.appendOrDelete(new VxVariable());
  EXPECT_EQ(copy.copyFrom(*source), 3);
  delete source;
  ASSERT_EQ(copy.count(), 3);
  EXPECT_STREQ(copy.get(1)->key().value(), "global.pass");
  EXPECT_STREQ(copy.get(2)->key().value(), "12-job.out.dir");
}

TEST(VxVariableHash, NewHashAndOneEntryInBothForms) {
  VxVariableHash hash;
  EXPECT_EQ(hash.classId(), 122);
  EXPECT_STREQ(hash.typeName().value(), "variable_hash");
  EXPECT_EQ(hash.slotCount(), 17);
  hash.toBuffer();
  EXPECT_EQ(bufferOf(hash), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));
  hash.toText();
  EXPECT_EQ(textOf(hash), "<version>1</version>\n<object type = 'variable_hash'>\n</object>");

  VxVariable v = sample();
  // The hash gets a heap copy, and the key is passed separately; the bytes below show it written
  // as its own element ahead of the variable.
  ASSERT_TRUE(hash.insert(new VxVariable(v), v.key()));
  hash.toBuffer();
  Bytes body = hexBytes(
      "00 00 00 01  00 01 00 01 00 00 00 01"
      "  00 0a 00 03 00 00 00 0c 31 32 2d 6a 6f 62 2e 66 72 61 6d 65"  // key 12-job.frame
      "  00 1e 00 04 00 00 00 78 00 00 00 3c");                        // variable, 60 bytes
  const Bytes e = hexBytes(kSampleElements);
  body.insert(body.end(), e.begin(), e.end());
  EXPECT_EQ(bufferOf(hash), body);

  hash.toText();
  EXPECT_EQ(textOf(hash),
            "<version>1</version>\n<object type = 'variable_hash'>\n"
            "\t<key>12-job.frame</key>\n\t<element>\n\t\t<object type = 'variable'>\n" +
                indented(kSampleMembers, 9, 3) + "\t\t</object>\n\t</element>\n</object>");
}

TEST(VxVariableHash, PopulatedHashRoundTripsInBothForms) {
  VxVariableHash hash;
  for (int i = 0; i < 40; ++i) {
    // Forty entries exceed the 17 slots of a new hash. Pid and name both derive from i, which
    // keeps the keys distinct, as in "1003-host.v3" with the value "value & 9".
    VxVariable v(1000 + i);
    v.setCls(i % 3 == 0 ? VX_VARIABLE_HOST : VX_VARIABLE_JOB);
    v.setName(VxString("v").appendInt(i));
    v.setValue(VxString("value & ").appendInt(i * i));
    ASSERT_TRUE(hash.insert(new VxVariable(v), v.key()));
  }
  hash.toBuffer();
  VxVariableHash fromBytes;
  EXPECT_EQ(readBytes(fromBytes, bufferOf(hash)), VX_BUFFER_OK);
  hash.toText();
  VxVariableHash fromText;
  EXPECT_EQ(readText(fromText, wrapped(textOf(hash))), VX_TEXT_OK);

  for (const VxVariableHash* back : {&fromBytes, &fromText}) {
    ASSERT_EQ(back->count(), 40);
    for (int i = 0; i < 40; ++i) {
      // Only pid, scope and name are set, because those alone make up the key. Looking entries up
      // by key also avoids relying on the order in which they were written or read.
      VxVariable probe(1000 + i);
      probe.setCls(i % 3 == 0 ? VX_VARIABLE_HOST : VX_VARIABLE_JOB);
      probe.setName(VxString("v").appendInt(i));
      const VxVariable* found = back->find(probe.key());
      ASSERT_NE(found, nullptr) << probe.key().value();
      expectSameFields(*found, *hash.find(probe.key()));
    }
  }
}

}  // namespace

}  // namespace vx_variable_test
