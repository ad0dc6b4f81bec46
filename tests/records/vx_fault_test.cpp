/*
 * Checks how a fault, a record holding an error and three lists, is written, read back and copied.
 * Two of the lists share tag 3, so the class id inside the element has to tell them apart.
 * sampleFault builds one populated record and expectSample checks it, which lets the round-trip
 * and copy tests use the same data. The literal bytes pin the write order, while the routing test
 * feeds the lists in another order.
 */
#include "vx_fault.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_fault_test {

namespace {

// The elements of a new fault, in write order.
const char* const kNewFault =
    "  00 01 00 04 00 00 00 AF 00 00 00 28"                              // error: err, 40 bytes
    "    00 01 00 01 00 00 00 00"                                        //   number 0
    "    00 02 00 04 00 00 00 62 00 00 00 14"                            //   values: macro, 20 bytes
    "      00 01 00 04 00 00 00 38 00 00 00 08 00 01 00 01 00 00 00 00"  // no values
    "  00 02 00 04 00 00 00 12 00 00 00 08"                              // job_id_list, 8 bytes
    "    00 01 00 01 00 00 00 00"                                        //   count 0
    "  00 03 00 04 00 00 00 3C 00 00 00 08"                              // work_id_list (tag 3), 8 bytes
    "    00 01 00 01 00 00 00 00"                                        //   count 0
    "  00 03 00 04 00 00 00 40 00 00 00 08"                              // hostname_list (tag 3 as well), 8 bytes
    "    00 01 00 01 00 00 00 00";                                       //   count 0

// There are two work ids but one host name, so if the tag 3 lists were swapped or merged on
// reading, the counts in expectSample would no longer match.
VxFault sampleFault() {
  VxFault fault;
  fault.error().setNumber(17).setValue("ERROR", "x");
  fault.jobIdList().appendOrDelete(new VxJobId(12, 3));
  fault.workIdList().appendOrDelete(new VxWorkId(12, VxString("1-10")));
  fault.workIdList().appendOrDelete(new VxWorkId(13, VxString("5")));
  fault.hostnameList().appendOrDelete(new VxHostName(VxString("node1"), 50001));
  return fault;
}

// A failed ASSERT returns from this helper alone, before the get calls that depend on the count;
// the calling test carries on. The label tells which form or copy failed.
void expectSample(const VxFault& fault, const std::string& label) {
  EXPECT_EQ(fault.error().number(), 17) << label;
  // Number 17 and the ERROR value x together yield this message, so a match shows that both of
  // them survived.
  EXPECT_EQ(str(fault.error().message()), "tcp receive fail: x") << label;
  ASSERT_EQ(fault.jobIdList().count(), 1) << label;
  EXPECT_EQ(fault.jobIdList().get(0)->subId(), 3) << label;
  ASSERT_EQ(fault.workIdList().count(), 2) << label;
  EXPECT_EQ(str(fault.workIdList().get(0)->name()), "1-10") << label;
  EXPECT_EQ(str(fault.workIdList().get(1)->name()), "5") << label;
  ASSERT_EQ(fault.hostnameList().count(), 1) << label;
  EXPECT_EQ(str(fault.hostnameList().get(0)->text()), "node1:50001") << label;
}

TEST(VxFaultPack, NewFaultBytes) {
  VxFault fresh;
  EXPECT_EQ(fresh.classId(), 187);
  EXPECT_EQ(str(fresh.typeName()), "fault");
  fresh.toBuffer();
  EXPECT_EQ(bufferOf(fresh), hexBytes(std::string("00 00 00 01") + kNewFault));
  VxFault back;
  ASSERT_EQ(readBytes(back, bufferOf(fresh)), VX_BUFFER_OK);
}

TEST(VxFaultPack, BothTag3ListsComeBackInBothForms) {
  VxFault fault = sampleFault();
  for (VxForm form : kBothForms) {
    VxFault back;
    ASSERT_EQ(writeAndRead(fault, back, form), 0) << formName(form);
    expectSample(back, formName(form));
  }
}

// The class id after tag and type picks the list: 3C (60) goes to the work ids, 40 (64) to the
// host names. A length covers the body without its own header: 8 bytes of count, a 12-byte item
// header and 25 bytes of item make 45 (2D).
TEST(VxFaultPack, RoutesTag3ByClassIdInAnyOrder) {
  // The host names first, then the work ids, then the job ids.
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 03 00 04 00 00 00 40 00 00 00 2D"    // hostname_list, 45 bytes
      "    00 01 00 01 00 00 00 01"              //   count 1
      "    00 0A 00 04 00 00 00 3F 00 00 00 19"  //   item: host_name, 25 bytes
      "      00 01 00 03 00 00 00 01 68"         //     host h
      "      00 02 00 01 00 00 00 07"            //     port 7
      "      00 03 00 01 FF FF FF FF"            //     id -1
      "  00 03 00 04 00 00 00 3C 00 00 00 2D"    // work_id_list, 45 bytes
      "    00 01 00 01 00 00 00 01"              //   count 1
      "    00 0A 00 04 00 00 00 3B 00 00 00 19"  //   item: work_id, 25 bytes
      "      00 01 00 01 00 00 00 0C"            //     id 12
      "      00 02 00 03 00 00 00 01 35"         //     name 5
      "      00 03 00 01 FF FF FF FF"            //     work_id -1
      "  00 02 00 04 00 00 00 12 00 00 00 08"    // job_id_list, 8 bytes
      "    00 01 00 01 00 00 00 00");            //   count 0
  VxFault fault;
  ASSERT_EQ(readBytes(fault, body), VX_BUFFER_OK);
  ASSERT_EQ(fault.hostnameList().count(), 1);
  EXPECT_EQ(str(fault.hostnameList().get(0)->text()), "h:7");
  ASSERT_EQ(fault.workIdList().count(), 1);
  EXPECT_EQ(fault.workIdList().get(0)->id(), 12);
  EXPECT_EQ(str(fault.workIdList().get(0)->name()), "5");
}

TEST(VxFault, CopiesAreDeep) {
  VxFault source = sampleFault();
  VxFault copy;
  // This extra entry must vanish on assignment; had the lists been appended to, the copy would
  // hold three work ids and not two.
  copy.workIdList().appendOrDelete(new VxWorkId(99));
  copy = source;
  // Emptying the source after the copy would empty the copy too if the two shared their items.
  source.jobIdList().clear();
  source.workIdList().clear();
  source.hostnameList().clear();
  source.error().setNumber(1);
  expectSample(copy, "copy");

  VxFaultList list;
  EXPECT_EQ(list.classId(), 186);
  EXPECT_EQ(str(list.typeName()), "fault_list");
}

}  // namespace

}  // namespace vx_fault_test
