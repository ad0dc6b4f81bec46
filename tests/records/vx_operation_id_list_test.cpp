/*
 * Pins the packed layout of an operation id list and checks that a filled one survives both forms.
 * The first test compares a new record byte for byte, so it also fixes the defaults and the write
 * order. The second writes one record and reads it into another for each form, compares the
 * members, and ends by checking that a copy is independent of its source.
 */
#include "vx_operation_id_list.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_operation_id_list_test {

namespace {

TEST(VxOperationIdListPack, NewRecordBytes) {
  VxOperationIdList fresh;
  EXPECT_EQ(fresh.classId(), 132);
  EXPECT_EQ(str(fresh.typeName()), "operation_id_list");
  fresh.toBuffer();
  // Elements stand in write order, which is not tag order: the tags run 1, 3, 2, 5, 6. A nested
  // list adds its class id and byte length, so 00 00 00 15 00 00 00 08 means class 21 with 8 bytes
  // of members.
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 01 00 04 00 00 00 15 00 00 00 08"  // filter_list, 8 bytes
                                      "    00 01 00 01 00 00 00 00"            //   count 0
                                      "  00 03 00 04 00 00 00 12 00 00 00 08"  // job_id_list, 8 bytes
                                      "    00 01 00 01 00 00 00 00"            //   count 0
                                      "  00 02 00 04 00 00 00 83 00 00 00 08"  // variable_id_list, 8 bytes
                                      "    00 01 00 01 00 00 00 00"            //   count 0
                                      "  00 05 00 06 01"                       // restrictions true
                                      "  00 06 00 01 00 00 00 00"));           // limit 0
}

TEST(VxOperationIdListPack, RoundTripsInBothForms) {
  VxOperationIdList ops;
  ops.filterList().appendOrDelete(new VxFilter(VxString("name"), VxString("~n*")));
  ops.jobIdList().appendOrDelete(new VxJobId(12, VxJobId::kAllSubjobs));
  ops.variableIdList().appendOrDelete(new VxVariableId);
  // False and -3 differ from a new record's true and 0, so a member that was not read back would
  // show up.
  ops.setRestrictions(false);
  ops.setLimit(-3);
  for (VxForm form : kBothForms) {
    VxOperationIdList back;
    ASSERT_EQ(writeAndRead(ops, back, form), 0) << formName(form);
    ASSERT_EQ(back.filterList().count(), 1) << formName(form);
    EXPECT_EQ(back.filterList().get(0)->fields().get(0)->sign(), '~') << formName(form);
    ASSERT_EQ(back.jobIdList().count(), 1) << formName(form);
    EXPECT_EQ(back.jobIdList().get(0)->subId(), VxJobId::kAllSubjobs) << formName(form);
    EXPECT_EQ(back.variableIdList().count(), 1) << formName(form);
    EXPECT_FALSE(back.restrictions()) << formName(form);
    EXPECT_EQ(back.limit(), -3) << formName(form);
  }
  const VxOperationIdList copy(ops);
  ops.jobIdList().clear();
  EXPECT_EQ(copy.jobIdList().count(), 1);
  EXPECT_EQ(copy.limit(), -3);
}

}  // namespace

}  // namespace vx_operation_id_list_test
