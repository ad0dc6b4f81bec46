/*
 * Checks VxWork, a work item with eighteen packed fields, and VxWorkList, a list that owns such
 * items. Two tables hold a new item's bytes and document lines, and the item tests and list tests
 * compare against the same tables, so a changed default or write order shows up in both. For the
 * other direction, populated builds an item with other values and expectSameFields compares it
 * with what a copy or a round trip returned. A list also has a status and a tally of its own,
 * which stay out of copies and of both packed forms.
 */
#include "vx_work.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "vx_bytes.h"
#include "vx_work_list.h"

namespace vx_work_test {

namespace {

// The elements of a new work item, in write order (216 bytes).
const char* const kNewWorkElements =
    "00 01 00 03 00 00 00 00"                                        // name ""
    " 00 02 00 01 ff ff ff ff"                                       // sub_id -1
    " 00 03 00 03 00 00 00 00"                                       // host ""
    " 00 04 00 04 00 00 00 02 00 00 00 08 00 01 00 01 00 00 00 00"   // status: class 2, value 0
    " 00 05 00 04 00 00 00 0d 00 00 00 08 00 01 00 01 00 00 00 00"   // address: class 13, value 0
    " 00 06 00 01 ff ff ff ff"                                       // pid -1
    " 00 07 00 03 00 00 00 00"                                       // data ""
    " 00 08 00 01 ff ff ff ff"                                       // id -1
    " 00 09 00 03 00 00 00 00"                                       // result ""
    " 00 0a 00 01 00 00 00 00"                                       // retry 0
    " 00 0b 00 01 00 00 00 00"                                       // count 0
    " 00 0c 00 03 00 00 00 00"                                       // dependency ""
    " 00 0d 00 01 00 00 00 00"                                       // percent 0
    " 00 0e 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"   // last_update: class 33, value 0
    " 00 0f 00 01 00 00 00 00"                                       // seq 0
    " 00 10 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"   // time_start
    " 00 11 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00"   // time_complete
    " 00 12 00 04 00 00 00 9b 00 00 00 08 00 01 00 03 00 00 00 00";  // mac_address: class 155, value ""

// The members of a new work item in the text form, at depth 0.
const char* const kNewWorkMembers[] = {
    "<name></name>",
    "<sub_id>-1</sub_id>",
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
    "<pid>-1</pid>",
    "<data></data>",
    "<id>-1</id>",
    "<result></result>",
    "<retry>0</retry>",
    "<count>0</count>",
    "<dependency></dependency>",
    "<percent>0</percent>",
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
    "<mac_address>",
    "\t<object type = 'macaddress'>",
    "\t\t<value></value>",
    "\t</object>",
    "</mac_address>",
};

// The new item's members, each line indented by `depth` tabs and ended by a line feed.
std::string newWorkMembers(int depth) {
  // Depth 1 fits an item that is the document's outermost object, depth 3 one that sits inside a
  // list's item and object tags. The table can serve both because it holds only the indentation
  // relative to the item.
  std::string out;
  for (const char* line : kNewWorkMembers) out += std::string(depth, '\t') + line + "\n";
  return out;
}

// An item with every field away from its default.
VxWork populated(const char* name, int pid) {
  VxWork w;
  w.setName(name);
  // In the document this code appears as 336, which is 0x150.
  w.setStatus(VxStatus(VX_STATUS_RUNNING));
  w.setSubId(3);
  w.setHost("render-07");
  // The ampersand makes the text form escape and unescape this field.
  w.setData("key=a&b");
  w.setResult("exit 0");
  w.setDependency("done(17)");
  w.setAddress(VxAddress(0x0A000005));
  // The parts are given short and in lower case on purpose; the text comes out as
  // 00:1B:02:0C:0D:0E, so the value is brought to one form.
  w.setMacAddress(VxMacaddress(VxString("0:1b:2:c:d:e")));
  w.setPid(pid);
  w.setId(42);
  w.setRetry(2);
  w.setSeq(9);
  w.setCount(-7);
  w.setPercent(55);
  w.setLastUpdate(VxTime(300000000));
  w.setTimeStart(VxTime(299999000));
  // A time may be negative, and the sign has to survive both forms.
  w.setTimeComplete(VxTime(-5));
  return w;
}

// Every field but the address's unset flag, which neither form carries.
void expectSameFields(const VxWork& a, const VxWork& b) {
  EXPECT_TRUE(a.name().equals(b.name()));
  EXPECT_EQ(a.status().code(), b.status().code());
  EXPECT_EQ(a.subId(), b.subId());
  EXPECT_TRUE(a.host().equals(b.host()));
  EXPECT_TRUE(a.data().equals(b.data()));
  EXPECT_TRUE(a.result().equals(b.result()));
  EXPECT_TRUE(a.dependency().equals(b.dependency()));
  EXPECT_EQ(a.address().value(), b.address().value());
  // The address is compared through its text, which has one fixed way of writing the digits.
  EXPECT_TRUE(a.macAddress().text().equals(b.macAddress().text()));
  EXPECT_EQ(a.pid(), b.pid());
  EXPECT_EQ(a.id(), b.id());
  EXPECT_EQ(a.retry(), b.retry());
  EXPECT_EQ(a.seq(), b.seq());
  EXPECT_EQ(a.count(), b.count());
  EXPECT_EQ(a.percent(), b.percent());
  EXPECT_EQ(a.lastUpdate().seconds(), b.lastUpdate().seconds());
  EXPECT_EQ(a.timeStart().seconds(), b.timeStart().seconds());
  EXPECT_EQ(a.timeComplete().seconds(), b.timeComplete().seconds());
}

TEST(VxWorkNew, DefaultsAndIdentity) {
  VxWork w;
  EXPECT_EQ(w.classId(), 14);
  EXPECT_STREQ(w.typeName().value(), "work");
  EXPECT_EQ(w.pid(), -1);
  EXPECT_EQ(w.id(), -1);
  EXPECT_EQ(w.subId(), -1);
  EXPECT_TRUE(w.hasNoStatus());
  // A new address has the value 0 and also a flag saying it was not set. The flag is not packed,
  // so a test that cares about it has to ask for it separately.
  EXPECT_TRUE(w.address().isUnset());
  EXPECT_TRUE(w.macAddress().isZero());
  w.setName("1-10");
  // idString joins the pid, not the id, with the name. That is why setting the pid to 1234 below
  // turns "-1:1-10" into "1234:1-10".
  EXPECT_STREQ(w.idString().value(), "-1:1-10");
  w.setPid(1234);
  EXPECT_STREQ(w.idString().value(), "1234:1-10");
}

TEST(VxWorkPack, NewItemBody) {
  VxWork w;
  w.toBuffer();
  const Bytes elements = hexBytes(kNewWorkElements);
  // Twelve plain elements take 8 bytes and six nested objects take 20, so 96 + 120 = 216. The
  // check stops a slip in the table from being taken for a fault in the item, and the list test
  // relies on the same number.
  ASSERT_EQ(elements.size(), 216u);
  // The outermost object starts with the int32 1 and goes straight on to its elements, with no
  // class id or length of its own.
  Bytes body = hexBytes("00 00 00 01");
  body.insert(body.end(), elements.begin(), elements.end());
  EXPECT_EQ(bufferOf(w), body);
}

TEST(VxWorkPack, NewItemDocument) {
  VxWork w;
  w.toText();
  // The closing tag ends the document without a line feed, unlike the member lines before it.
  EXPECT_EQ(textOf(w), "<version>1</version>\n<object type = 'work'>\n" + newWorkMembers(1) + "</object>");
}

TEST(VxWorkPack, ReadsElementsInAnyOrder) {
  VxWork w;
  // Reading goes by tag, not by position: tags 6, 15 and 1 arrive in that order. Elements left out
  // keep the value the object had, so the id is still -1 afterwards.
  EXPECT_EQ(readBytes(w, hexBytes("00 00 00 01"
                                  "  00 06 00 01 00 00 04 d2"                 // pid 1234
                                  "  00 0f 00 01 00 00 00 03"                 // seq 3
                                  "  00 01 00 03 00 00 00 04 31 2d 31 30")),  // name "1-10"
            VX_BUFFER_OK);
  EXPECT_STREQ(w.idString().value(), "1234:1-10");
  EXPECT_EQ(w.seq(), 3);
  EXPECT_EQ(w.id(), -1);
}

TEST(VxWorkPack, PopulatedItemRoundTripsInBothForms) {
  const VxWork w = populated("1-10", 1234);
  // Packing is done on a copy, so w stays untouched as the item to compare with.
  VxWork source(w);

  source.toBuffer();
  VxWork fromBytes;
  EXPECT_EQ(readBytes(fromBytes, bufferOf(source)), VX_BUFFER_OK);
  expectSameFields(fromBytes, w);

  source.toText();
  const std::string doc = textOf(source);
  // Members in tag order, the ampersand escaped.
  EXPECT_EQ(doc.find("<version>1</version>\n<object type = 'work'>\n\t<name>1-10</name>\n\t<sub_id>3</sub_id>\n"
                     "\t<host>render-07</host>\n\t<status>\n\t\t<object type = 'status'>\n\t\t\t<value>336</value>\n"),
            0u);
  // The line is matched together with its tab and line feed, so it must stand at the item's own
  // depth and hold nothing more.
  EXPECT_NE(doc.find("\t<data>key=a&amp;b</data>\n"), std::string::npos);
  EXPECT_NE(doc.find("\t<mac_address>\n\t\t<object type = 'macaddress'>\n\t\t\t<value>00:1B:02:0C:0D:0E</value>\n"),
            std::string::npos);
  VxWork fromText;
  EXPECT_EQ(readText(fromText, wrapped(doc)), VX_TEXT_OK);
  expectSameFields(fromText, w);
}

TEST(VxWorkCopy, CopiesEveryFieldDeeply) {
  VxWork source = populated("21-30", 77);
  VxString secret("token");
  // The secure flag belongs to the string, not to its characters. It has to pass through setResult
  // here and through copyFrom below, and is asked for on its own after the field comparison.
  secret.setSecure(true);
  source.setResult(secret);

  VxWork copy;
  copy.copyFrom(source);
  expectSameFields(copy, source);
  EXPECT_TRUE(copy.result().isSecure());
  // expectSameFields skips the address's unset flag, so it is checked here.
  EXPECT_FALSE(copy.address().isUnset());

  VxWork constructed(source);
  expectSameFields(constructed, source);

  // The copies are independent of the source.
  source.setName("31-40");
  // The source now differs in a text, a status and a time, three fields that a copy sharing its
  // parts would show as changed.
  source.setStatus(VxStatus(VX_STATUS_FAILED));
  source.setLastUpdate(VxTime(1));
  EXPECT_STREQ(copy.name().value(), "21-30");
  EXPECT_TRUE(copy.isRunning());
  EXPECT_EQ(copy.lastUpdate().seconds(), 300000000);

  // A new item copied over a populated one brings back every default, the unset address too.
  copy = VxWork();
  copy.toBuffer();
  Bytes body = hexBytes("00 00 00 01");
  const Bytes elements = hexBytes(kNewWorkElements);
  body.insert(body.end(), elements.begin(), elements.end());
  // Comparing with the bytes of a new item covers all eighteen packed fields at once, so a value
  // left over from "21-30" cannot hide.
  EXPECT_EQ(bufferOf(copy), body);
  EXPECT_TRUE(copy.address().isUnset());
}

TEST(VxWorkFields, TextSettersFromByteRuns) {
  VxWork w;
  // Length 4 takes "1-10" out of "1-100"; the setter goes by the length and not by the terminator.
  w.setName("1-100", 4);
  EXPECT_STREQ(w.name().value(), "1-10");
  w.setHost("abc", 3);
  // Length 0 clears the field rather than leaving "abc" in place, and a negative length does the
  // same for the data below.
  w.setHost("xyz", 0);
  EXPECT_EQ(w.host().length(), 0);
  w.setData("abc", 3);
  w.setData("abc", -1);
  EXPECT_EQ(w.data().length(), 0);
  // A NUL within the given length is an ordinary byte, so the stored length is 3 and not 1.
  w.setResult(VxString("a\0b", 3).value(), 3);
  EXPECT_EQ(w.result().length(), 3);
  // With a null pointer the length of 5 is not used and the field stays empty.
  w.setDependency(nullptr, 5);
  EXPECT_EQ(w.dependency().length(), 0);
}

// The remainder of the pid (vxRemainder's table is its own).
TEST(VxWorkFields, PidModulo) {
  VxWork w;
  w.setPid(-1234);
  // The remainder takes the sign of the pid: -1234 is -123 * 10 - 4. A result for modulus 10 is
  // therefore not confined to 0 to 9.
  EXPECT_EQ(w.pidModulo(10), -4);
}

TEST(VxWorkFields, StatusPredicates) {
  using Predicate = bool (VxWork::*)() const;
  struct Case {
    int code;
    Predicate own;  // the item's one-word predicate for the code, if it has one
  };
  // A null entry marks a code without a predicate of its own, for which all the words below must
  // answer false. The 7 stands for a code outside the named ones.
  const Case cases[] = {
      {VX_STATUS_NONE, &VxWork::hasNoStatus},      {VX_STATUS_SAVED, nullptr},
      {VX_STATUS_COMPLETE, &VxWork::isComplete},   {VX_STATUS_WARNING, &VxWork::isWarning},
      {VX_STATUS_FAILED, &VxWork::isFailed},       {VX_STATUS_KILLED, &VxWork::isKilled},
      {VX_STATUS_BLOCKED, &VxWork::isBlocked},     {VX_STATUS_PAUSED, nullptr},
      {VX_STATUS_SUSPENDED, &VxWork::isSuspended}, {VX_STATUS_PENDING, &VxWork::isPending},
      {VX_STATUS_WAITING, &VxWork::isWaiting},     {VX_STATUS_BADLOGIN, nullptr},
      {VX_STATUS_RUNNING, &VxWork::isRunning},     {7, nullptr},
  };
  const Predicate words[] = {&VxWork::hasNoStatus, &VxWork::isComplete, &VxWork::isWarning,   &VxWork::isFailed,
                             &VxWork::isKilled,    &VxWork::isBlocked,  &VxWork::isSuspended, &VxWork::isPending,
                             &VxWork::isWaiting,   &VxWork::isRunning};
  for (const Case& c : cases) {
    VxWork w;
    w.setStatus(VxStatus(c.code));
    // Bit 0x100 alone decides between active and done, and the two are exact opposites. RUNNING,
    // 0x150, has the bit; 7 does not and so counts as done, although it is no named status.
    EXPECT_EQ(w.isActive(), (c.code & 0x100) != 0) << c.code;
    EXPECT_EQ(w.isDone(), (c.code & 0x100) == 0) << c.code;
    // Assigned is narrower than active: it holds for these three codes, and each of them has the
    // 0x100 bit.
    EXPECT_EQ(w.isAssigned(), c.code == 0x150 || c.code == 0x143 || c.code == 0x130) << c.code;
    // Each predicate is called for each code, so one that answers true for a neighbour's code
    // fails too. With a null own, p == c.own is false for every p.
    for (Predicate p : words) EXPECT_EQ((w.*p)(), p == c.own) << c.code;
  }
}

// Work lists.

TEST(VxWorkList, NewListWritesOnlyItsCount) {
  VxWorkList list;
  EXPECT_EQ(list.classId(), 15);
  EXPECT_STREQ(list.typeName().value(), "work_list");
  list.toBuffer();
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));
  list.toText();
  EXPECT_EQ(textOf(list), "<version>1</version>\n<object type = 'work_list'>\n</object>");
}

TEST(VxWorkList, OneNewItemInBothForms) {
  VxWorkList list;
  list.appendOrDelete(new VxWork());
  list.toBuffer();
  // After the 1 and the count comes the item's header: tag 10, type 4, class 14 and the length d8,
  // which is 13 * 16 + 8 = 216. The elements follow without a second leading 1.
  Bytes body = hexBytes("00 00 00 01  00 01 00 01 00 00 00 01  00 0a 00 04 00 00 00 0e 00 00 00 d8");
  const Bytes elements = hexBytes(kNewWorkElements);
  body.insert(body.end(), elements.begin(), elements.end());
  EXPECT_EQ(bufferOf(list), body);

  list.toText();
  EXPECT_EQ(textOf(list), "<version>1</version>\n<object type = 'work_list'>\n\t<item>\n\t\t<object type = 'work'>\n" +
                              newWorkMembers(3) + "\t\t</object>\n\t</item>\n</object>");
}

TEST(VxWorkList, PopulatedListRoundTripsInBothForms) {
  VxWorkList list;
  const char* names[] = {"1-10", "11-20", "21-25"};
  for (int i = 0; i < 3; ++i) {
    // The pids run from 500 to 502, which is where the "502:21-25" checked at the end comes from.
    VxWork* w = new VxWork(populated(names[i], 500 + i));
    w->setData("frames & more");
    list.appendOrDelete(w);
  }
  // One item gets another status, so the three differ in more than name and pid.
  list.get(1)->setStatus(VxStatus(VX_STATUS_COMPLETE));

  list.toBuffer();
  VxWorkList fromBytes;
  EXPECT_EQ(readBytes(fromBytes, bufferOf(list)), VX_BUFFER_OK);
  list.toText();
  VxWorkList fromText;
  EXPECT_EQ(readText(fromText, wrapped(textOf(list))), VX_TEXT_OK);

  for (const VxWorkList* back : {&fromBytes, &fromText}) {
    ASSERT_EQ(back->count(), 3);
    // Items are compared position by position, so the order must survive as well as the fields.
    for (int i = 0; i < 3; ++i) expectSameFields(*back->get(i), *list.get(i));
    EXPECT_STREQ(back->get(2)->idString().value(), "502:21-25");
  }
}

TEST(VxWorkList, ReadingAppendsAfterTheItemsHeld) {
  VxWorkList three;
  for (const char* name : {"a", "b", "c"}) {
    VxWork* w = new VxWork();
    w->setName(name);
    three.appendOrDelete(w);
  }
  three.toText();
  const std::string doc = textOf(three);

  VxWorkList bytesTarget;
  VxWorkList textTarget;
  for (VxWorkList* target : {&bytesTarget, &textTarget}) {
    // Both targets already hold one item, which must stay in front of the three read in. Reading
    // adds to a list, so a caller who wants only the new items has to start from an empty one.
    VxWork* old = new VxWork();
    old->setName("old");
    target->appendOrDelete(old);
  }
  three.toBuffer();
  EXPECT_EQ(readBytes(bytesTarget, bufferOf(three)), VX_BUFFER_OK);
  EXPECT_EQ(readText(textTarget, wrapped(doc)), VX_TEXT_OK);
  for (const VxWorkList* target : {&bytesTarget, &textTarget}) {
    ASSERT_EQ(target->count(), 4);
    const char* expected[] = {"old", "a", "b", "c"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(target->get(i)->name().value(), expected[i]);
  }
}

TEST(VxWorkList, CopiesAreIndependentAndLeaveStatusAndTallyAlone) {
  VxWorkList* source = new VxWorkList();
  source->appendOrDelete(new VxWork(populated("1-10", 9)));
  source->appendOrDelete(new VxWork(populated("11-20", 9)));
  // Status and tally differ between source and target, so a copy that took either along would be
  // seen.
  source->status().setCode(VX_STATUS_RUNNING);
  source->tally().addCount(VX_STATUS_RUNNING, 2);

  VxWorkList target;
  VxWork* stale = new VxWork();
  stale->setName("stale");
  target.appendOrDelete(stale);
  target.status().setCode(VX_STATUS_FAILED);
  target.tally().addCount(VX_STATUS_FAILED, 1);
  // copyFrom returns the number of items copied. Unlike reading, it replaces what the target held:
  // the stale item is gone and the count is 2, not 3.
  EXPECT_EQ(target.copyFrom(*source), 2);

  VxWorkList constructed(*source);
  VxWorkList assigned;
  assigned = *source;
  // The source goes before the checks, so the lists have to live on items of their own.
  delete source;

  for (const VxWorkList* list : {&target, &constructed, &assigned}) {
    ASSERT_EQ(list->count(), 2);
    EXPECT_STREQ(list->get(0)->name().value(), "1-10");
    EXPECT_STREQ(list->get(1)->name().value(), "11-20");
    EXPECT_EQ(list->get(1)->timeStart().seconds(), 299999000);
  }
  EXPECT_EQ(target.status().code(), VX_STATUS_FAILED);
  // The tally's text has eleven counters, and the failure added to the target stands in the sixth.
  // The source's two running items appear in none of them.
  EXPECT_STREQ(target.tally().toString().value(), "0 0 0 0 0 1 0 0 0 0 0");
  // A list built from another starts its status and tally afresh instead of taking the source's
  // RUNNING and 2.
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
  VxWorkList back;
  EXPECT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(readText(back, wrapped(doc)), VX_TEXT_OK);
  // The same list was read into twice, and both reads append: 2 from the bytes and 2 from the
  // document.
  EXPECT_EQ(back.count(), 4);
  EXPECT_EQ(back.status().code(), VX_STATUS_NONE);
  EXPECT_EQ(back.tally().total(), 0);
  // Packing the target and reading its output elsewhere has not disturbed its own status and
  // tally.
  EXPECT_EQ(target.status().code(), VX_STATUS_FAILED);
  EXPECT_EQ(target.tally().failed(), 1);
}

}  // namespace

}  // namespace vx_work_test
