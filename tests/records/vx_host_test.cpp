/*
 * Pins the exact bytes and text of a new host, then sends filled hosts and duties through writing,
 * reading and copying and looks for lost or shared data. One helper compares two hosts but leaves
 * out the local ints, because packing skips them while copying keeps them. The resource cases run
 * reserve and then release on the same host, so the second result builds on the first. A duty
 * nests a subjob, a job and a host, and its bytes are walked by their own length fields.
 */
#include "vx_host.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"
#include "vx_duty.h"
#include "vx_flags.h"
#include "vx_test_text.h"

namespace vx_host_test {

namespace {

// The elements of a new host, in write order.
const char* const kNewHostElements =
    "00 02 00 03 00 00 00 00"                                        // name ""
    " 00 03 00 04 00 00 00 0D 00 00 00 08 00 01 00 01 00 00 00 00"   // address: class 13, value 0
    " 00 05 00 03 00 00 00 00"                                       // cluster ""
    " 00 06 00 04 00 00 00 08 00 00 00 08 00 01 00 01 00 00 00 00"   // state: class 8, value 0
    " 00 07 00 03 00 00 00 00"                                       // resources ""
    " 00 0C 00 01 00 00 00 00"                                       // flags 0
    " 00 0D 00 03 00 00 00 00"                                       // properties ""
    " 00 0E 00 03 00 00 00 00"                                       // stats ""
    " 00 0F 00 03 00 00 00 00"                                       // restrictions ""
    " 00 10 00 03 00 00 00 00"                                       // groups ""
    " 00 11 00 04 00 00 00 06 00 00 00 08 00 01 00 01 00 00 00 00"   // subjobs: class 6, count 0
    " 00 12 00 03 00 00 00 00"                                       // locks ""
    " 00 13 00 03 00 00 00 00"                                       // reason ""
    " 00 14 00 03 00 00 00 00"                                       // description ""
    " 00 15 00 04 00 00 00 9B 00 00 00 08 00 01 00 03 00 00 00 00"   // mac_address: class 155, ""
    " 00 16 00 03 00 00 00 00"                                       // job_types ""
    " 00 17 00 04 00 00 00 21 00 00 00 08 00 01 00 01 00 00 00 00";  // last_update: class 33, 0

// The members of a new host in the text form, at depth 0.
const char* const kNewHostMembers[] = {
    "<name></name>",
    "<address>",
    "\t<object type = 'address'>",
    "\t\t<value>0</value>",
    "\t</object>",
    "</address>",
    "<cluster></cluster>",
    "<state>",
    "\t<object type = 'state'>",
    "\t\t<value>0</value>",
    "\t</object>",
    "</state>",
    "<resources></resources>",
    "<flags>0</flags>",
    "<properties></properties>",
    "<stats></stats>",
    "<restrictions></restrictions>",
    "<groups></groups>",
    "<subjobs>",
    "\t<object type = 'subjob_list'>",
    "\t</object>",
    "</subjobs>",
    "<locks></locks>",
    "<reason></reason>",
    "<description></description>",
    "<mac_address>",
    "\t<object type = 'macaddress'>",
    "\t\t<value></value>",
    "\t</object>",
    "</mac_address>",
    "<job_types></job_types>",
    "<last_update>",
    "\t<object type = 'time'>",
    "\t\t<value>0</value>",
    "\t</object>",
    "</last_update>",
};

// Puts depth tabs before each line of the table and a newline after it, so the depth 0 table also
// serves for a host nested inside an object element, where depth is 1.
std::string newHostMembers(int depth) {
  std::string out;
  for (const char* line : kNewHostMembers) out += std::string(depth, '\t') + line + "\n";
  return out;
}

VxSubjob subjob(int id, const char* host) {
  VxSubjob s;
  s.setId(id);
  s.setHost(VxString(host));
  return s;
}

// Gives the fields different non-default values, so that a field that is dropped, or read into its
// neighbour, shows up in expectSameCarried. The local ints 11 and 12 are set too, to show where
// they travel and where they do not.
VxHost populated() {
  VxHost h;
  h.setName(VxString("render-07"));
  h.setCluster(VxString("/farm/a"));
  h.setDescription(VxString("left rack"));
  h.setState(VxState(VX_STATE_ACTIVE));
  h.setResources(VxString("host.cpus=0/4"));
  h.setRestrictions(VxString("r"));
  h.setStats(VxString("s"));
  h.setReason(VxString("why"));
  h.setProperties(VxString("host.site=north"));
  h.setGroups(VxString("g1,g2"));
  h.setLocks(VxString("l"));
  h.setAddress(VxAddress(0x0A000007));
  h.setMacAddress(VxMacaddress(VxString("0:1b:2:c:d:e")));
  h.setLocalInt1(11);
  h.setLocalInt2(12);
  h.setFlags(VX_WORKER_FLAG_DEDICATED | VX_WORKER_FLAG_SSL);
  h.subjobs().appendOrDelete(new VxSubjob(subjob(1, "render-07")));
  h.subjobs().appendOrDelete(new VxSubjob(subjob(2, "render-07")));
  h.setJobTypes(VxString("lightwave"));
  h.setLastUpdate(VxTime(300000000));
  return h;
}

// Compares what both packed forms carry. The local ints are left out on purpose, and callers check
// them separately because the right answer differs between reading and copying. Subjobs are
// compared by id alone.
void expectSameCarried(const VxHost& a, const VxHost& b) {
  EXPECT_EQ(str(a.name()), str(b.name()));
  EXPECT_EQ(str(a.cluster()), str(b.cluster()));
  EXPECT_EQ(str(a.description()), str(b.description()));
  EXPECT_EQ(a.state().value(), b.state().value());
  EXPECT_EQ(str(a.resources()), str(b.resources()));
  EXPECT_EQ(str(a.restrictions()), str(b.restrictions()));
  EXPECT_EQ(str(a.stats()), str(b.stats()));
  EXPECT_EQ(str(a.reason()), str(b.reason()));
  EXPECT_EQ(str(a.properties()), str(b.properties()));
  EXPECT_EQ(str(a.groups()), str(b.groups()));
  EXPECT_EQ(str(a.locks()), str(b.locks()));
  EXPECT_EQ(a.address().value(), b.address().value());
  EXPECT_EQ(str(a.macAddress().text()), str(b.macAddress().text()));
  EXPECT_EQ(a.flags(), b.flags());
  // The counts must agree before the loop, since it indexes both lists by the length of the first.
  // A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_EQ(a.subjobs().count(), b.subjobs().count());
  for (int i = 0; i < a.subjobs().count(); ++i) EXPECT_EQ(a.subjobs().get(i)->id(), b.subjobs().get(i)->id());
  EXPECT_EQ(str(a.jobTypes()), str(b.jobTypes()));
  EXPECT_EQ(a.lastUpdate().seconds(), b.lastUpdate().seconds());
}

TEST(VxHostPack, NewHostInBothForms) {
  VxHost host;
  EXPECT_EQ(host.classId(), 9);
  EXPECT_EQ(str(host.typeName()), "host");
  host.setLocalInt1(5);  // in neither form
  host.toBuffer();
  // The elements follow four leading bytes, 00 00 00 01. The local int was set to 5 beforehand, so
  // if it were written the buffers would differ.
  const Bytes body = hexBytes(std::string("00 00 00 01 ") + kNewHostElements);
  EXPECT_EQ(bufferOf(host), body);

  host.toText();
  // The members sit one tab deep inside the object, and the document ends right after the closing
  // tag, without a newline.
  const std::string doc = "<version>1</version>\n<object type = 'host'>\n" + newHostMembers(1) + "</object>";
  EXPECT_EQ(textOf(host), doc);
}

TEST(VxHostPack, RoundTripsKeepTheReadersLocalInts) {
  VxHost source = populated();
  source.toBuffer();
  VxHost back;
  // Negative values that the source does not hold (it has 11 and 12) show whether reading touches
  // the local ints.
  back.setLocalInt1(-1);
  back.setLocalInt2(-2);
  ASSERT_EQ(readBytes(back, bufferOf(source)), VX_BUFFER_OK);
  expectSameCarried(source, back);
  EXPECT_EQ(back.localInt1(), -1);
  EXPECT_EQ(back.localInt2(), -2);

  source.toText();
  VxHost fromDoc;
  // Here just the second local int is set, so the first must keep its default 0 and not pick up
  // the source's 11.
  fromDoc.setLocalInt2(9);
  ASSERT_EQ(readText(fromDoc, wrapped(textOf(source))), VX_TEXT_OK);
  expectSameCarried(source, fromDoc);
  EXPECT_EQ(fromDoc.localInt1(), 0);
  EXPECT_EQ(fromDoc.localInt2(), 9);
  // The two flags set in populated() combine to 33, and the text form writes that sum, unlike
  // flagsText(), which gives words.
  EXPECT_NE(textOf(source).find("\t<flags>33</flags>\n"), std::string::npos);  // a number, not words
}

TEST(VxHostCopy, SubjobsAreCopiedDeeply) {
  const VxHost source = populated();
  VxHost copy(source);
  expectSameCarried(source, copy);
  EXPECT_EQ(copy.localInt1(), 11);
  EXPECT_EQ(copy.localInt2(), 12);
  // Editing and growing the copy must leave the source at two subjobs with the first still 1,
  // which fails if the two hosts share list entries.
  copy.subjobs().get(0)->setId(99);
  copy.subjobs().appendOrDelete(new VxSubjob);
  EXPECT_EQ(source.subjobs().get(0)->id(), 1);
  EXPECT_EQ(source.subjobs().count(), 2);

  VxHost assigned;
  // The target starts with a subjob of its own, so assignment has to replace the list. Appending
  // to it would give three entries and fail the count check.
  assigned.subjobs().appendOrDelete(new VxSubjob(subjob(7, "gone")));
  assigned = source;
  expectSameCarried(source, assigned);
  EXPECT_NE(assigned.subjobs().get(1), source.subjobs().get(1));

  VxHostList list;
  list.appendOrDelete(new VxHost(source));
  const VxHostList listCopy(list);
  // The same rule one level deeper: copying a list of hosts copies their subjobs too, so the -5
  // written through the first list leaves the copy at 2.
  list.get(0)->subjobs().get(1)->setId(-5);
  EXPECT_EQ(listCopy.get(0)->subjobs().get(1)->id(), 2);
  EXPECT_EQ(listCopy.classId(), 12);
  EXPECT_EQ(str(listCopy.typeName()), "host_list");
}

TEST(VxHostFlags, WorkerFlagWords) {
  VxHost host;
  EXPECT_EQ(str(host.flagsText()), "0");
  EXPECT_EQ(host.setFlagsFromText(VxString("dedicated")), VX_WORKER_FLAG_DEDICATED);
  EXPECT_EQ(str(host.flagsText()), "dedicated");
  // Setting flags from text replaces the earlier value: dedicated, set just before, is gone from
  // the result.
  EXPECT_EQ(host.setFlagsFromText(VxString("ssl,dynamic")), VX_WORKER_FLAG_SSL | VX_WORKER_FLAG_DYNAMIC);
  VxHost other;
  // The words that flagsText() gives must read back to the same number, whatever order they are
  // listed in.
  EXPECT_EQ(other.setFlagsFromText(host.flagsText()), host.flags());
}

TEST(VxHostResources, ReserveTakesEveryMatchReleaseOnlyTheHostBound) {
  struct Case {
    // Items read as used/total. A lone number is a total with nothing used, so global.pool=8
    // becomes 0/8, and blanks around names and signs are dropped.
    const char* resources;
    // A plain number is taken in full even beyond the total: 9 from 0/4 gives 9/4. Forms with + or
    // - take what is free up to their upper end, so both 1+ and 2-9 turn 1/4 into 4/4.
    const char* reservations;
    // Reserving rewrites the whole text, and the items come out in slot order, not in the order
    // they were given. This text is also the input of the release.
    const char* afterReserve;
    // Release subtracts the plain or lower number: after 1+ the host goes from 4/4 to 3/4, after
    // 2-9 to 2/4. Items named global. or license. keep their use, while host., scoped. and
    // scopedlicense. items go down.
    const char* afterRelease;
  };
  // 17 slots: scoped.s lands in 4, scopedlicense.k in 7, license.l in 11, host.cpus in 13,
  // global.pool in 15.
  const Case cases[] = {
      {"host.cpus=0/4,global.pool=1/8", "host.cpus=2,global.pool=3", "host.cpus=2/4,global.pool=4/8",
       "host.cpus=0/4,global.pool=4/8"},
      {"global.pool=8, host.cpus = 1/4", "", "host.cpus=1/4,global.pool=0/8", "host.cpus=1/4,global.pool=0/8"},
      {"host.cpus=1/4", "host.cpus=1+", "host.cpus=4/4", "host.cpus=3/4"},
      {"host.cpus=1/4", "host.cpus=2-9", "host.cpus=4/4", "host.cpus=2/4"},
      {"host.cpus=0/4", "host.cpus=9", "host.cpus=9/4", "host.cpus=0/4"},
      {"host.cpus=0/4", "host.disk=1,global.cpus=1", "host.cpus=0/4", "host.cpus=0/4"},
      {"scoped.s=0/2,license.l=0/2,scopedlicense.k=0/2", "scoped.s=1,license.l=1,scopedlicense.k=1",
       "scoped.s=1/2,scopedlicense.k=1/2,license.l=1/2", "scoped.s=0/2,scopedlicense.k=0/2,license.l=1/2"},
      {"", "host.cpus=1", "", ""},
      // unknown.x (slot 0) writes an empty item, read back as the resource "unknown." (slot 14).
      {"host.cpus=0/4,unlimited.tape,team.x=1", "unlimited.tape", ",host.cpus=0/4,unlimited.tape",
       "host.cpus=0/4,,unlimited.tape"},
  };
  for (const Case& c : cases) {
    VxHost host;
    host.setResources(VxString(c.resources));
    VxJob job;
    job.setReservations(VxString(c.reservations));
    host.reserveJobResources(job);
    EXPECT_EQ(str(host.resources()), c.afterReserve) << "[" << c.resources << "] [" << c.reservations << "]";
    host.releaseJobResources(job);
    EXPECT_EQ(str(host.resources()), c.afterRelease) << "[" << c.resources << "] [" << c.reservations << "]";
  }
}

TEST(VxDutyPack, SubjobFirstThenJobThenHost) {
  VxDuty duty;
  EXPECT_EQ(duty.classId(), 44);
  EXPECT_EQ(str(duty.typeName()), "duty");
  duty.subjob().setId(3);
  duty.job().setReservations(VxString("host.cpus=1"));
  duty.host().setName(VxString("render-07"));
  duty.toBuffer();
  const Bytes bytes = bufferOf(duty);
  // Walk the three nested objects: tag, type 4, class id, length, then the elements.
  struct Element {
    int tag;
    int classId;
  };
  // The elements are written in this order, which is not the order of their tags.
  const Element expected[] = {{2, VxSubjob::kClassId}, {1, VxJob::kClassId}, {3, VxHost::kClassId}};
  // Skips the four bytes that come before the first element.
  size_t at = 4;
  // Reads n bytes at p, highest byte first. It does no bounds check, so the loop below asserts
  // that 12 header bytes remain before calling it.
  auto be = [&](size_t p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | bytes[p + i];
    return v;
  };
  for (const Element& e : expected) {
    ASSERT_LE(at + 12, bytes.size());
    EXPECT_EQ(be(at, 2), static_cast<uint32_t>(e.tag));
    EXPECT_EQ(be(at + 2, 2), static_cast<uint32_t>(VX_TYPE_OBJECT));
    EXPECT_EQ(be(at + 4, 4), static_cast<uint32_t>(e.classId));
    // The header takes 2 + 2 + 4 + 4 = 12 bytes and its last field is the length of the nested
    // elements, so this step lands on the next top-level element.
    at += 12 + be(at + 8, 4);
  }
  // Ending exactly at the buffer's end shows that nothing follows the host, so the local flag is
  // not written.
  EXPECT_EQ(at, bytes.size());

  VxDuty back;
  back.setLocalFlag(true);
  ASSERT_EQ(readBytes(back, bytes), VX_BUFFER_OK);
  EXPECT_EQ(back.subjob().id(), 3);
  EXPECT_EQ(str(back.job().reservations()), "host.cpus=1");
  EXPECT_EQ(str(back.host().name()), "render-07");
  EXPECT_TRUE(back.localFlag());

  duty.toText();
  VxDuty fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(textOf(duty))), VX_TEXT_OK);
  EXPECT_EQ(fromDoc.subjob().id(), 3);
  EXPECT_EQ(str(fromDoc.host().name()), "render-07");
  const std::string doc = textOf(duty);
  // A newline and a single tab match just the members at depth 1, so tags nested deeper cannot
  // satisfy the search.
  EXPECT_LT(doc.find("\n\t<subjob>"), doc.find("\n\t<job>"));
  EXPECT_LT(doc.find("\n\t<job>"), doc.find("\n\t<host>"));
  // npos is the largest size_t, so a missing host tag would pass the comparison above. This check
  // closes that gap.
  EXPECT_NE(doc.find("\n\t<host>"), std::string::npos);
}

TEST(VxDutyCopy, DeepWithTheLocalFlag) {
  VxDuty duty;
  duty.host() = populated();
  duty.setLocalFlag(true);
  duty.subjob().setId(8);
  const VxDuty copy(duty);
  // The change comes after the copy was taken, so the copy must still hold subjob 1.
  duty.host().subjobs().get(0)->setId(50);
  EXPECT_EQ(copy.host().subjobs().get(0)->id(), 1);
  EXPECT_TRUE(copy.localFlag());
  EXPECT_EQ(copy.subjob().id(), 8);
  VxDuty assigned;
  assigned = copy;
  // Local values go along with a copy or an assignment, even through the nested host, though the
  // packed forms leave them out.
  EXPECT_EQ(assigned.host().localInt1(), 11);
  EXPECT_TRUE(assigned.localFlag());

  VxDutyList list;
  list.appendOrDelete(new VxDuty(copy));
  EXPECT_EQ(list.classId(), 45);
  EXPECT_EQ(str(list.typeName()), "duty_list");
}

}  // namespace

}  // namespace vx_host_test
