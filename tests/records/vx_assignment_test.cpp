/*
 * Checks which parts of an assignment travel, which are copied and which stay local. fill() gives
 * an assignment recognisable values, and the tests then write, read, construct or assign from it
 * and look at what arrived. Copying and sending differ: the work and variable hashes and the start
 * time are sent but not copied, while the local fields, such as the host name, are neither sent
 * nor copied. The byte layout is checked through its list of top-level elements plus a few
 * hand-written runs.
 */
#include "vx_assignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vx_bytes.h"
#include "vx_elements.h"
#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_assignment_test {

namespace {

// Lets a test pin part of a body without spelling out the job and subjob bytes in front of it.
// std::search returns the end iterator when the run is absent, and it finds an empty run at the
// start of a nonempty body, so a run has to hold bytes to prove something.
bool containsRun(const Bytes& body, const Bytes& run) {
  return std::search(body.begin(), body.end(), run.begin(), run.end()) != body.end();
}

// An assignment with every travelling field and every local one set.
void fill(VxAssignment& a) {
  a.job().setName("shot");
  a.job().setId(57);
  a.subjob().setHost("node7");
  a.setProcId(4321).setThreadId(8).setOutpos(100).setErrpos(200).setOutstartpos(10).setErrstartpos(20);
  a.setDevelop(true);
  a.setServerAddress(VxAddress(0x7F000009));
  a.timeStart().setSeconds(5000);
  // insert() is given a new object under a key, and find() then reaches the stored one by that key
  // to name it. Nothing here deletes it afterwards.
  a.work().insert(new VxWork, "frame1");
  a.work().find("frame1")->setName("1-10");
  a.variable().insert(new VxVariable, "v");
  a.setHostName("here");
  a.setLocalText("t");
  a.localTime().setSeconds(77);
  // localFlag2 is set to false because true is its default. A value carried over by mistake would
  // then differ from what the receiving side starts with.
  a.setLocalFlag1(true).setLocalFlag2(false).setLocalFlag3(true).setLocalInt1(1).setLocalInt2(2);
}

// Fixes the defaults of a new assignment first, then its bytes. Of the three local flags the
// second alone starts as true.
TEST(VxAssignment, NewAssignmentWritesFourteenElementsInTagOrder) {
  VxAssignment a;
  EXPECT_EQ(a.classId(), 25);
  EXPECT_EQ(str(a.typeName()), "assignment");
  EXPECT_EQ(VxAssignmentList().classId(), 26);
  EXPECT_EQ(str(VxAssignmentList().typeName()), "assignment_list");
  EXPECT_EQ(VxWorkHash().classId(), 70);
  EXPECT_EQ(str(VxWorkHash().typeName()), "work_hash");
  EXPECT_FALSE(a.develop());
  EXPECT_TRUE(a.localFlag2());
  EXPECT_FALSE(a.localFlag1());
  EXPECT_FALSE(a.localFlag3());
  for (int v : {a.procId(), a.threadId(), a.outpos(), a.errpos(), a.outstartpos(), a.errstartpos(), a.localInt1(),
                a.localInt2(), a.timeStart().seconds()})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(a.work().count(), 0);
  EXPECT_EQ(a.variable().count(), 0);

  a.toBuffer();
  const Bytes body = bufferOf(a);
  // The entries hold tag, type and, for objects, the class id; the last number is 0 for ints and
  // bools. Tag 8 with class 70 is the work hash, whose id is checked above. Tags run from 1 to 14
  // without a gap, so a new member that is sent has to be added here.
  const std::vector<VxTopElement> expected = {
      {1, VX_TYPE_OBJECT, 1},  {2, VX_TYPE_OBJECT, 4},   {3, VX_TYPE_INT, 0},       {4, VX_TYPE_INT, 0},
      {5, VX_TYPE_OBJECT, 42}, {6, VX_TYPE_INT, 0},      {7, VX_TYPE_INT, 0},       {8, VX_TYPE_OBJECT, 70},
      {9, VX_TYPE_BOOL, 0},    {10, VX_TYPE_OBJECT, 33}, {11, VX_TYPE_OBJECT, 122}, {12, VX_TYPE_OBJECT, 13},
      {13, VX_TYPE_INT, 0},    {14, VX_TYPE_INT, 0},
  };
  EXPECT_EQ(topElements(body), expected);
  // The tail, by hand: the empty work hash, develop, time_start, the empty variable hash.
  EXPECT_TRUE(containsRun(body, hexBytes("00 07 00 01 00 00 00 00"              // errpos 0
                                         "00 08 00 04 00 00 00 46 00 00 00 08"  // work: a work_hash
                                         "  00 01 00 01 00 00 00 00"            //   count 0
                                         "00 09 00 06 00"                       // develop false
                                         "00 0A 00 04 00 00 00 21 00 00 00 08"  // time_start: a time
                                         "  00 01 00 01 00 00 00 00"            //   value 0
                                         "00 0B 00 04 00 00 00 7A 00 00 00 08"  // variable: a variable_hash
                                         "  00 01 00 01 00 00 00 00")));        //   count 0
  // The object under tag 12 lies between the two runs, which is why the tail is searched for in
  // two pieces.
  EXPECT_TRUE(containsRun(body, hexBytes("00 0D 00 01 00 00 00 00"              // outstartpos 0
                                         "00 0E 00 01 00 00 00 00")));          // errstartpos 0
}

// A copy constructor has no earlier values to keep, so skipped members show their defaults. An
// assignment leaves them as they were in the target. The two cases need different expected values
// for the same rule.
TEST(VxAssignment, CopiesSkipTheHashesTheStartTimeAndTheLocalFields) {
  VxAssignment source;
  fill(source);

  const VxAssignment copied(source);
  VxAssignment assigned;
  // Values of its own tell a member that was left alone from one that was cleared. After the
  // assignment the work count must still be 1 under "own": a merge with the source's frame1 would
  // give 2, and a replacement would lose the key.
  assigned.work().insert(new VxWork, "own");
  assigned.timeStart().setSeconds(9);
  assigned.setHostName("mine");
  assigned.setLocalInt2(5);
  assigned = source;

  // The struct refers to the assignments instead of copying them, since a copy would drop the very
  // members being checked.
  struct Target {
    const char* label;
    const VxAssignment& a;
    int works;
    const char* workKey;
    int timeStart;
    const char* hostName;
    int localInt2;
  };
  const Target targets[] = {
      {"copy constructor", copied, 0, nullptr, 0, "", 0},
      {"assignment", assigned, 1, "own", 9, "mine", 5},
  };
  for (const Target& t : targets) {
    const VxAssignment& a = t.a;
    EXPECT_EQ(str(a.job().name()), "shot") << t.label;
    EXPECT_EQ(a.job().id(), 57) << t.label;
    EXPECT_EQ(str(a.subjob().host()), "node7") << t.label;
    EXPECT_EQ(a.procId(), 4321) << t.label;
    EXPECT_EQ(a.threadId(), 8) << t.label;
    EXPECT_EQ(a.outpos(), 100) << t.label;
    EXPECT_EQ(a.errpos(), 200) << t.label;
    EXPECT_EQ(a.outstartpos(), 10) << t.label;
    EXPECT_EQ(a.errstartpos(), 20) << t.label;
    EXPECT_TRUE(a.develop()) << t.label;
    EXPECT_EQ(a.serverAddress().value(), 0x7F000009) << t.label;
    EXPECT_FALSE(a.serverAddress().isUnset()) << t.label;
    EXPECT_EQ(a.work().count(), t.works) << t.label;
    if (t.workKey) {
      EXPECT_NE(a.work().find(t.workKey), nullptr) << t.label;
    }
    EXPECT_EQ(a.variable().count(), 0) << t.label;
    EXPECT_EQ(a.timeStart().seconds(), t.timeStart) << t.label;
    EXPECT_EQ(str(a.hostName()), t.hostName) << t.label;
    // These local members were not set on either target, so both show the defaults although the
    // source holds "t", 77 and the opposite flags.
    EXPECT_EQ(str(a.localText()), "") << t.label;
    EXPECT_EQ(a.localTime().seconds(), 0) << t.label;
    EXPECT_FALSE(a.localFlag1()) << t.label;
    EXPECT_TRUE(a.localFlag2()) << t.label;
    EXPECT_EQ(a.localInt2(), t.localInt2) << t.label;
  }
}

TEST(VxAssignmentPack, RoundTripsInBothFormsWithoutTheLocalFields) {
  for (VxForm form : kBothForms) {
    VxAssignment source;
    fill(source);
    VxAssignment back;
    // A result of zero or more is accepted here; the checks below then look at the contents.
    ASSERT_GE(writeAndRead(source, back, form), 0) << formName(form);
    EXPECT_EQ(str(back.job().name()), "shot") << formName(form);
    EXPECT_EQ(back.procId(), 4321) << formName(form);
    EXPECT_EQ(back.errstartpos(), 20) << formName(form);
    EXPECT_TRUE(back.develop()) << formName(form);
    EXPECT_EQ(back.timeStart().seconds(), 5000) << formName(form);
    EXPECT_EQ(back.serverAddress().value(), 0x7F000009) << formName(form);
    // The count and the lookup are asserted before the entry is used, so a lost entry ends the
    // test instead of leading to a null dereference.
    ASSERT_EQ(back.work().count(), 1) << formName(form);
    ASSERT_NE(back.work().find("frame1"), nullptr) << formName(form);
    EXPECT_EQ(str(back.work().find("frame1")->name()), "1-10") << formName(form);
    EXPECT_EQ(back.variable().count(), 1) << formName(form);
    // Never sent: the receiver finds its own defaults.
    EXPECT_EQ(str(back.hostName()), "") << formName(form);
    EXPECT_EQ(str(back.localText()), "") << formName(form);
    EXPECT_EQ(back.localTime().seconds(), 0) << formName(form);
    EXPECT_TRUE(back.localFlag2()) << formName(form);
    EXPECT_EQ(back.localInt1(), 0) << formName(form);
    // Writing both again as bytes covers members not checked by name above, such as the output
    // positions, and holds the text round trip to the byte form too. The local fields differ
    // between the two at this point, so equal bytes also show that they are not written.
    source.toBuffer();
    back.toBuffer();
    EXPECT_EQ(bufferOf(back), bufferOf(source)) << formName(form);
  }
}

TEST(VxAssignmentPack, DevelopInTheTextForm) {
  VxAssignment a;
  a.setDevelop(true);
  a.toText();
  EXPECT_NE(textOf(a).find("\t<develop>1</develop>\n"), std::string::npos) << textOf(a);

  // Written 1, read true; missing, left as it was.
  VxAssignment on;
  ASSERT_EQ(readText(on, wrapped("<version>1</version>\n<object type = 'assignment'>\n\t<develop>1</develop>\n"
                                 "</object>")),
            VX_TEXT_OK);
  EXPECT_TRUE(on.develop());
  // Develop starts as false in a new assignment, so it is set to true first. Still finding true
  // after reading a document without that element shows that reading does not reset absent
  // members; proc_id 3 shows that the document was read.
  VxAssignment kept;
  kept.setDevelop(true);
  ASSERT_EQ(readText(kept, wrapped("<version>1</version>\n<object type = 'assignment'>\n\t<proc_id>3</proc_id>\n"
                                   "</object>")),
            VX_TEXT_OK);
  EXPECT_TRUE(kept.develop());
  EXPECT_EQ(kept.procId(), 3);
}

// The two items are told apart by process id: 12 for the first, while the second keeps its
// defaults, so finding 12 at index 0 also checks the order.
TEST(VxAssignmentList, ItemsTravelAsAssignments) {
  VxAssignmentList list;
  auto* a = new VxAssignment;
  a->setProcId(12);
  list.appendOrDelete(a);
  list.appendOrDelete(new VxAssignment);
  VxAssignmentList back;
  ASSERT_GE(writeAndRead(list, back, VxForm::kTagged), 0);
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(back.get(0)->procId(), 12);
}

}  // namespace

}  // namespace vx_assignment_test
