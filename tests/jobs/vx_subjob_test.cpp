/*
 * Checks a subjob record and the list that holds such records, mainly that tagged bytes and text
 * document have a fixed layout and lose no field on the way back. Two literal tables describe a
 * new subjob and serve both a lone subjob and one nested in a list, so a change of field, order or
 * default must reach both tables. Populated subjobs are packed, read, copied and compared field by
 * field. The list tests add that reading appends, copying replaces, and the list's own status and
 * tally are neither packed nor copied.
 */
#include "vx_subjob.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "vx_bytes.h"
#include "vx_subjob_list.h"

namespace vx_subjob_test {

namespace {

// The elements of a new subjob, in write order (184 bytes).
const char* const kNewSubjobElements =
    "00 01 00 01 00 00 00 00"                                        // id 0
    " 00 02 00 01 ff ff ff ff"                                       // pid -1
    " 00 03 00 03 00 00 00 00"                                       // host ""
    " 00 04 00 04 00 00 00 02 00 00 00 08 00 01 00 01 00 00 00 00"   // status: class 2, value 0
    " 00 05 00 04 00 00 00 0d 00 00 00 08 00 01 00 01 00 00 00 00"   // address: class 13, value 0
    " 00 07 00 03 00 00 00 00"                                       // data ""
    " 00 08 00 03 00 00 00 00"                                       // result ""
    " 00 09 00 04 00 00 00 9b 00 00 00 08 00 01 00 03 00 00 00 00"   // mac_address: class 155, ""
    " 00 0a 00 01 00 00 00 00"                                       // retry 0
    " 00 0b 00 01 00 00 00 00"                                       // count 0
    " 00 06 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"   // last_update: class 33, 0
    " 00 0c 00 01 00 00 00 00"                                       // seq 0
    " 00 0d 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"   // time_start
    " 00 0e 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00";  // time_complete

// The members of a new subjob in the text form, at depth 0.
const char* const kNewSubjobMembers[] = {
    "<id>0</id>",
    "<pid>-1</pid>",
    "<host></host>",
    "<status>",
    "\t<object type = 'status'>",
    "\t\t<value>0</value>",
    "\t</object>",
    "</status>",
    "<address>",
    "\t<object type = 'address'>",
    "\t\t<value>0</value>",
    "\t</object>",
    "</address>",
    "<data></data>",
    "<result></result>",
    "<mac_address>",
    "\t<object type = 'macaddress'>",
    "\t\t<value></value>",
    "\t</object>",
    "</mac_address>",
    "<retry>0</retry>",
    "<count>0</count>",
    "<last_update>",
    "\t<object type = 'time'>",
    "\t\t<value>0</value>",
    "\t</object>",
    "</last_update>",
    "<seq>0</seq>",
    "<time_start>",
    "\t<object type = 'time'>",
    "\t\t<value>0</value>",
    "\t</object>",
    "</time_start>",
    "<time_complete>",
    "\t<object type = 'time'>",
    "\t\t<value>0</value>",
    "\t</object>",
    "</time_complete>",
};

// The new subjob's members, each line indented by `depth` tabs and ended by a line feed.
std::string newSubjobMembers(int depth) {
  // The table holds relative tabs only; depth adds those of the enclosing elements, 1 for a lone
  // subjob and 3 inside a list item.
  std::string out;
  for (const char* line : kNewSubjobMembers) out += std::string(depth, '\t') + line + "\n";
  return out;
}

Bytes newSubjobBody() {
  // These four bytes open a body that stands alone. A subjob nested in a list comes without them,
  // so the table of elements leaves them out; here the body has 4 + 184 = 188 bytes.
  Bytes body = hexBytes("00 00 00 01");
  const Bytes elements = hexBytes(kNewSubjobElements);
  body.insert(body.end(), elements.begin(), elements.end());
  return body;
}

// A subjob with every field away from its default.
VxSubjob populated(int id, int pid) {
  // Several values exercise a conversion: the & in data has to be escaped in the document, the
  // short MAC address is written as 00:1B:02:0C:0D:0E, and count and time_complete are negative.
  // The list tests also pass id 0, which equals the default, so the id of their first item cannot
  // reveal a lost field.
  VxSubjob s;
  s.setId(id);
  s.setPid(pid);
  s.setHost("render-07");
  s.setStatus(VxStatus(VX_STATUS_RUNNING));
  s.setAddress(VxAddress(0x0A000005));
  s.setData("key=a&b");
  s.setResult("exit 0");
  s.setMacAddress(VxMacaddress(VxString("0:1b:2:c:d:e")));
  s.setRetry(2);
  s.setCount(-7);
  s.setLastUpdate(VxTime(300000000));
  s.setSeq(9);
  s.setTimeStart(VxTime(299999000));
  s.setTimeComplete(VxTime(-5));
  return s;
}

// Every field but the address's unset flag, which neither form carries.
void expectSameFields(const VxSubjob& a, const VxSubjob& b) {
  // EXPECT rather than ASSERT reports every differing field in one run. The text fields are
  // compared with equals, not as C strings. The secure flag of a text is not looked at, so a test
  // that depends on it has to check it separately.
  EXPECT_EQ(a.id(), b.id());
  EXPECT_EQ(a.pid(), b.pid());
  EXPECT_EQ(a.address().value(), b.address().value());
  EXPECT_TRUE(a.macAddress().text().equals(b.macAddress().text()));
  EXPECT_EQ(a.lastUpdate().seconds(), b.lastUpdate().seconds());
  EXPECT_TRUE(a.host().equals(b.host()));
  EXPECT_EQ(a.status().code(), b.status().code());
  EXPECT_TRUE(a.data().equals(b.data()));
  EXPECT_TRUE(a.result().equals(b.result()));
  EXPECT_EQ(a.retry(), b.retry());
  EXPECT_EQ(a.count(), b.count());
  EXPECT_EQ(a.seq(), b.seq());
  EXPECT_EQ(a.timeStart().seconds(), b.timeStart().seconds());
  EXPECT_EQ(a.timeComplete().seconds(), b.timeComplete().seconds());
}

TEST(VxSubjobNew, DefaultsAndIdentity) {
  const VxSubjob s;
  EXPECT_EQ(s.classId(), 4);
  EXPECT_STREQ(s.typeName().value(), "subjob");
  EXPECT_EQ(s.id(), 0);
  EXPECT_EQ(s.pid(), -1);
  EXPECT_TRUE(s.isNone());
  EXPECT_TRUE(s.address().isUnset());
  EXPECT_TRUE(s.macAddress().isZero());
}

TEST(VxSubjobPack, NewSubjobBody) {
  VxSubjob s;
  s.toBuffer();
  // Guards the table itself: five integers of 8 bytes, three empty strings of 8 and six nested
  // objects of 20 add up to 184. With a wrong table the comparison below would mean little, so the
  // test stops here.
  ASSERT_EQ(hexBytes(kNewSubjobElements).size(), 184u);
  EXPECT_EQ(bufferOf(s), newSubjobBody());
}

TEST(VxSubjobPack, NewSubjobDocument) {
  VxSubjob s;
  s.toText();
  EXPECT_EQ(textOf(s), "<version>1</version>\n<object type = 'subjob'>\n" + newSubjobMembers(1) + "</object>");
}

TEST(VxSubjobPack, PopulatedDocumentInWriteOrder) {
  VxSubjob s = populated(3, 1234);
  s.toText();
  // Members follow write order, not tag order: last_update has tag 6 but stands between count and
  // seq. The status 0x150 appears as 336 and the address 0x0A000005 as 10 * 2^24 + 5 = 167772165.
  EXPECT_EQ(textOf(s),
            "<version>1</version>\n<object type = 'subjob'>\n"
            "\t<id>3</id>\n"
            "\t<pid>1234</pid>\n"
            "\t<host>render-07</host>\n"
            "\t<status>\n\t\t<object type = 'status'>\n\t\t\t<value>336</value>\n\t\t</object>\n\t</status>\n"
            "\t<address>\n\t\t<object type = 'address'>\n\t\t\t<value>167772165</value>\n\t\t</object>\n"
            "\t</address>\n"
            "\t<data>key=a&amp;b</data>\n"
            "\t<result>exit 0</result>\n"
            "\t<mac_address>\n\t\t<object type = 'macaddress'>\n\t\t\t<value>00:1B:02:0C:0D:0E</value>\n"
            "\t\t</object>\n\t</mac_address>\n"
            "\t<retry>2</retry>\n"
            "\t<count>-7</count>\n"
            "\t<last_update>\n\t\t<object type = 'time'>\n\t\t\t<value>300000000</value>\n\t\t</object>\n"
            "\t</last_update>\n"
            "\t<seq>9</seq>\n"
            "\t<time_start>\n\t\t<object type = 'time'>\n\t\t\t<value>299999000</value>\n\t\t</object>\n"
            "\t</time_start>\n"
            "\t<time_complete>\n\t\t<object type = 'time'>\n\t\t\t<value>-5</value>\n\t\t</object>\n"
            "\t</time_complete>\n"
            "</object>");
}

TEST(VxSubjobPack, ReadsElementsInAnyOrder) {
  VxSubjob s;
  // Tag 99 belongs to no field and must be skipped together with its four value bytes; host and
  // pid come after it, so they also prove that reading goes on at the right byte.
  EXPECT_EQ(readBytes(s, hexBytes("00 00 00 01"
                                  "  00 0c 00 01 00 00 00 03"                                      // seq 3
                                  "  00 06 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 2a"  // last_update 42
                                  "  00 63 00 01 00 00 00 07"                                      // unknown tag 99
                                  "  00 03 00 03 00 00 00 02 68 31"                                // host "h1"
                                  "  00 02 00 01 00 00 04 d2")),                                   // pid 1234
            VX_BUFFER_OK);
  EXPECT_EQ(s.pid(), 1234);
  EXPECT_EQ(s.seq(), 3);
  EXPECT_EQ(s.lastUpdate().seconds(), 42);
  EXPECT_STREQ(s.host().value(), "h1");
  // Fields the input lacks keep what the subjob held, here the defaults.
  EXPECT_EQ(s.id(), 0);
  EXPECT_EQ(s.retry(), 0);
}

TEST(VxSubjobPack, PopulatedSubjobRoundTripsInBothForms) {
  const VxSubjob s = populated(3, 1234);
  VxSubjob source(s);

  source.toBuffer();
  VxSubjob fromBytes;
  EXPECT_EQ(readBytes(fromBytes, bufferOf(source)), VX_BUFFER_OK);
  expectSameFields(fromBytes, s);

  source.toText();
  VxSubjob fromText;
  EXPECT_EQ(readText(fromText, wrapped(textOf(source))), VX_TEXT_OK);
  expectSameFields(fromText, s);
}

TEST(VxSubjobCopy, CopiesEveryFieldDeeply) {
  VxSubjob source = populated(4, 77);
  VxString secret("token");
  // The secure flag has to travel with the copied text; expectSameFields would not notice its
  // loss.
  secret.setSecure(true);
  source.setData(secret);

  VxSubjob copy;
  copy.copyFrom(source);
  expectSameFields(copy, source);
  EXPECT_TRUE(copy.data().isSecure());
  EXPECT_FALSE(copy.address().isUnset());
  VxSubjob constructed(source);
  expectSameFields(constructed, source);

  // The copies are independent of the source.
  source.setHost("other");
  source.setStatus(VxStatus(VX_STATUS_FAILED));
  source.setTimeStart(VxTime(1));
  // These checks pair with the three changes above: a copy that shared its host, status or time
  // with the source would now show other, failed or 1.
  EXPECT_STREQ(copy.host().value(), "render-07");
  EXPECT_TRUE(copy.isRunning());
  EXPECT_EQ(constructed.timeStart().seconds(), 299999000);

  // A new subjob copied over a populated one brings back every default, the unset address too.
  copy = VxSubjob();
  copy.toBuffer();
  // The bytes alone cannot prove the reset, because an unset address packs as value 0; the flag
  // needs the check that follows.
  EXPECT_EQ(bufferOf(copy), newSubjobBody());
  EXPECT_TRUE(copy.address().isUnset());
}

TEST(VxSubjobFields, TextSettersFromByteRuns) {
  VxSubjob s;
  // The length limits the run, so four bytes of node-12 give node, and length 0 then gives an
  // empty text instead of keeping node.
  s.setHost("node-12", 4);
  EXPECT_STREQ(s.host().value(), "node");
  s.setHost("xyz", 0);
  EXPECT_EQ(s.host().length(), 0);
  s.setData("abc", 3);
  // A null pointer leaves the old text alone even with a positive length, whereas a negative
  // length with a real pointer empties it.
  s.setData(nullptr, 3);
  EXPECT_STREQ(s.data().value(), "abc");
  s.setData("abc", -1);
  EXPECT_EQ(s.data().length(), 0);
  // The length counts, not the NUL: all three bytes are stored, and b sits at index 2.
  s.setResult("a\0b", 3);
  EXPECT_EQ(s.result().length(), 3);
  EXPECT_EQ(s.result().charAt(2), 'b');
}

// The remainder of the pid (vxRemainder's table is its own).
TEST(VxSubjobFields, PidModulo) {
  VxSubjob s;
  s.setPid(-1234);
  // The remainder takes the sign of the pid: -1234 is -123 * 10 - 4. Code that uses it as an index
  // has to allow for negative results.
  EXPECT_EQ(s.pidModulo(10), -4);
}

TEST(VxSubjobFields, StatusPredicates) {
  using Predicate = bool (VxSubjob::*)() const;
  struct Case {
    int code;
    Predicate own;  // the subjob's one-word predicate for the code, if it has one
  };
  // Saved, paused and 7 have a null own, which equals no entry of words, so the inner loop below
  // expects all eleven predicates to be false for them.
  const Case cases[] = {
      {VX_STATUS_NONE, &VxSubjob::isNone},           {VX_STATUS_SAVED, nullptr},
      {VX_STATUS_COMPLETE, &VxSubjob::isComplete},   {VX_STATUS_WARNING, &VxSubjob::isWarning},
      {VX_STATUS_FAILED, &VxSubjob::isFailed},       {VX_STATUS_KILLED, &VxSubjob::isKilled},
      {VX_STATUS_BLOCKED, &VxSubjob::isBlocked},     {VX_STATUS_PAUSED, nullptr},
      {VX_STATUS_SUSPENDED, &VxSubjob::isSuspended}, {VX_STATUS_PENDING, &VxSubjob::isPending},
      {VX_STATUS_WAITING, &VxSubjob::isWaiting},     {VX_STATUS_BADLOGIN, &VxSubjob::isBadlogin},
      {VX_STATUS_RUNNING, &VxSubjob::isRunning},     {7, nullptr},
  };
  const Predicate words[] = {&VxSubjob::isNone,    &VxSubjob::isComplete, &VxSubjob::isWarning,   &VxSubjob::isFailed,
                             &VxSubjob::isKilled,  &VxSubjob::isBlocked,  &VxSubjob::isSuspended, &VxSubjob::isPending,
                             &VxSubjob::isWaiting, &VxSubjob::isBadlogin, &VxSubjob::isRunning};
  for (const Case& c : cases) {
    VxSubjob s;
    s.setStatus(VxStatus(c.code));
    EXPECT_EQ(s.isActive(), (c.code & 0x100) != 0) << c.code;
    EXPECT_EQ(s.isDone(), (c.code & 0x100) == 0) << c.code;
    EXPECT_EQ(s.isAssigned(), c.code == 0x150 || c.code == 0x143 || c.code == 0x130) << c.code;
    for (Predicate p : words) EXPECT_EQ((s.*p)(), p == c.own) << c.code;
  }
}

// Subjob lists.

TEST(VxSubjobList, NewListWritesOnlyItsCount) {
  VxSubjobList list;
  EXPECT_EQ(list.classId(), 6);
  EXPECT_STREQ(list.typeName().value(), "subjob_list");
  EXPECT_EQ(list.status().code(), VX_STATUS_NONE);
  EXPECT_EQ(list.tally().total(), 0);
  list.toBuffer();
  // The count is written under tag 1 even when it is 0. The document has no count member; there
  // the item elements alone give the number.
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));
  list.toText();
  EXPECT_EQ(textOf(list), "<version>1</version>\n<object type = 'subjob_list'>\n</object>");
}

TEST(VxSubjobList, OneNewItemInBothForms) {
  VxSubjobList list;
  // The list takes the pointer over; the tests never delete an item themselves.
  list.appendOrDelete(new VxSubjob());
  list.toBuffer();
  // Count 1 is followed by the item's header: tag 10, 00 04 as for other nested objects, class 4
  // and the length 0xb8 = 184. With the subjob's elements appended the body has 24 + 184 = 208
  // bytes.
  Bytes body = hexBytes("00 00 00 01  00 01 00 01 00 00 00 01  00 0a 00 04 00 00 00 04 00 00 00 b8");
  const Bytes elements = hexBytes(kNewSubjobElements);
  body.insert(body.end(), elements.begin(), elements.end());
  EXPECT_EQ(bufferOf(list), body);

  list.toText();
  EXPECT_EQ(textOf(list),
            "<version>1</version>\n<object type = 'subjob_list'>\n\t<item>\n"
            "\t\t<object type = 'subjob'>\n" +
                newSubjobMembers(3) + "\t\t</object>\n\t</item>\n</object>");
}

TEST(VxSubjobList, PopulatedListRoundTripsInBothForms) {
  VxSubjobList list;
  for (int i = 0; i < 3; ++i) list.appendOrDelete(new VxSubjob(populated(i, 500)));
  list.get(1)->setStatus(VxStatus(VX_STATUS_COMPLETE));
  list.get(2)->setHost("render & co");

  list.toBuffer();
  VxSubjobList fromBytes;
  EXPECT_EQ(readBytes(fromBytes, bufferOf(list)), VX_BUFFER_OK);
  list.toText();
  VxSubjobList fromText;
  EXPECT_EQ(readText(fromText, wrapped(textOf(list))), VX_TEXT_OK);

  for (const VxSubjobList* back : {&fromBytes, &fromText}) {
    // ASSERT ends the test before get is called with an index the list may not have.
    ASSERT_EQ(back->count(), 3);
    for (int i = 0; i < 3; ++i) expectSameFields(*back->get(i), *list.get(i));
  }
}

TEST(VxSubjobList, ReadingAppendsAfterTheItemsHeld) {
  VxSubjobList three;
  for (int id : {1, 2, 3}) {
    VxSubjob* s = new VxSubjob();
    s->setId(id);
    three.appendOrDelete(s);
  }
  three.toBuffer();
  const Bytes body = bufferOf(three);
  three.toText();
  const std::string doc = textOf(three);

  VxSubjobList bytesTarget;
  VxSubjobList textTarget;
  for (VxSubjobList* target : {&bytesTarget, &textTarget}) {
    VxSubjob* old = new VxSubjob();
    old->setId(9);
    target->appendOrDelete(old);
  }
  EXPECT_EQ(readBytes(bytesTarget, body), VX_BUFFER_OK);
  EXPECT_EQ(readText(textTarget, wrapped(doc)), VX_TEXT_OK);
  for (const VxSubjobList* target : {&bytesTarget, &textTarget}) {
    ASSERT_EQ(target->count(), 4);
    // The item held before reading keeps index 0. The 3 in the bytes counts the items to come, not
    // the size afterwards, which is 1 + 3 = 4.
    const int expected[] = {9, 1, 2, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(target->get(i)->id(), expected[i]);
  }
}

TEST(VxSubjobList, CopiesAreIndependentAndLeaveStatusAndTallyAlone) {
  // Allocated on the heap so that it can be deleted before the copies are checked; items shared
  // with it would be gone by then.
  VxSubjobList* source = new VxSubjobList();
  source->appendOrDelete(new VxSubjob(populated(0, 9)));
  source->appendOrDelete(new VxSubjob(populated(1, 9)));
  source->status().setCode(VX_STATUS_RUNNING);
  source->tally().addCount(VX_STATUS_RUNNING, 2);

  VxSubjobList target;
  target.appendOrDelete(new VxSubjob());
  target.status().setCode(VX_STATUS_FAILED);
  target.tally().addCount(VX_STATUS_FAILED, 1);
  // The target held one item and ends with two, so copying replaces the old items, unlike reading.
  EXPECT_EQ(target.copyFrom(*source), 2);

  VxSubjobList constructed(*source);
  VxSubjobList assigned;
  assigned = *source;
  delete source;

  for (const VxSubjobList* list : {&target, &constructed, &assigned}) {
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->get(0)->id(), 0);
    EXPECT_EQ(list->get(1)->id(), 1);
    EXPECT_STREQ(list->get(1)->host().value(), "render-07");
  }
  EXPECT_EQ(target.status().code(), VX_STATUS_FAILED);
  EXPECT_STREQ(target.tally().toString().value(), "0 0 0 0 0 1 0 0 0 0 0");
  EXPECT_EQ(constructed.status().code(), VX_STATUS_NONE);
  EXPECT_EQ(constructed.tally().total(), 0);
  EXPECT_EQ(assigned.status().code(), VX_STATUS_NONE);
  EXPECT_EQ(assigned.tally().total(), 0);

  // Neither form carries them, and reading leaves them as they were.
  target.toBuffer();
  const Bytes body = bufferOf(target);
  target.toText();
  const std::string doc = textOf(target);
  EXPECT_EQ(doc.find("status_tally"), std::string::npos);
  VxSubjobList back;
  EXPECT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(readText(back, wrapped(doc)), VX_TEXT_OK);
  // Two items come from the bytes and two more from the document, since the second read appends to
  // the first.
  EXPECT_EQ(back.count(), 4);
  EXPECT_EQ(back.status().code(), VX_STATUS_NONE);
  EXPECT_EQ(back.tally().total(), 0);
}

}  // namespace

}  // namespace vx_subjob_test
