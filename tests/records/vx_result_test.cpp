/*
 * Checks that a result and its admin variant, which adds a user list, keep their nested lists and
 * error through serialising, copying and moving. fill() loads a result with distinct values and
 * expectFilled() verifies the same values, so the two must be changed together. The byte tests fix
 * the write order and show that two lists sharing tag 5 are told apart by class id. The last tests
 * separate copyFrom, which leaves both sides independent, from moveFrom, which empties the source
 * lists but not its error.
 */
#include "vx_result.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_result_test {

namespace {

// The elements of a new result, in write order: tags 3, 1, 2, 4, 5, 6.
const char* const kNewResult =
    "  00 03 00 04 00 00 00 BA 00 00 00 08 00 01 00 01 00 00 00 00"  // fault_list: none
    "  00 01 00 04 00 00 00 12 00 00 00 08 00 01 00 01 00 00 00 00"  // job_id_list: none
    "  00 02 00 04 00 00 00 3C 00 00 00 08 00 01 00 01 00 00 00 00"  // work_id_list: none
    "  00 04 00 04 00 00 00 AF 00 00 00 28"                          // error: err, 40 bytes
    "    00 01 00 01 00 00 00 00"                                    //   number 0
    "    00 02 00 04 00 00 00 62 00 00 00 14"                        //   values: macro, 20 bytes
    "      00 01 00 04 00 00 00 38 00 00 00 08 00 01 00 01 00 00 00 00"
    "  00 05 00 04 00 00 00 40 00 00 00 08 00 01 00 01 00 00 00 00"   // hostname_list: none
    "  00 06 00 04 00 00 00 C6 00 00 00 08 00 01 00 01 00 00 00 00";  // callback_id_list: none

TEST(VxResultPack, NewRecordsWriteEveryListInTableOrder) {
  VxResult result;
  EXPECT_EQ(result.classId(), 188);
  EXPECT_EQ(str(result.typeName()), "result");
  result.toBuffer();
  // An empty list takes 20 bytes: tag, type, class id and length make 12, and a count of 0 adds 8.
  // The error's 40 bytes are 8 for its number and 32 for its values, which are a 12-byte header
  // and one such empty element.
  EXPECT_EQ(bufferOf(result), hexBytes(std::string("00 00 00 01") + kNewResult));

  VxAdminResult admin;
  EXPECT_EQ(admin.classId(), 190);
  EXPECT_EQ(str(admin.typeName()), "admin_result");
  admin.toBuffer();
  // The base elements come first and unchanged, and the user list follows at the end. It reuses
  // tag 5, already taken by the host names, so only the class id differs: 0x37 against 0x40.
  EXPECT_EQ(bufferOf(admin),
            hexBytes(std::string("00 00 00 01") + kNewResult +
                     "  00 05 00 04 00 00 00 37 00 00 00 08 00 01 00 01 00 00 00 00"));  // user_list: none
}

// Similar members get different values, such as error 17 in the fault and 3 in the result, or
// "1-10" and "11-20", so that data landing in the wrong member is noticed. It takes the base type,
// which lets the admin tests use it too.
void fill(VxResult& result) {
  auto* fault = new VxFault;
  fault->error().setNumber(17).setValue("ERROR", "x");
  // The lists take over the objects passed to them, so these must come from new and are not
  // deleted here.
  fault->workIdList().appendOrDelete(new VxWorkId(4, VxString("1-10")));
  fault->hostnameList().appendOrDelete(new VxHostName(VxString("w1")));
  result.faultList().appendOrDelete(fault);
  result.jobIdList().appendOrDelete(new VxJobId(4, 1));
  result.workIdList().appendOrDelete(new VxWorkId(4, VxString("11-20")));
  result.error().setNumber(3).setValue("NAME", "n");
  result.hostnameList().appendOrDelete(new VxHostName(VxString("node1"), 1));
  result.hostnameList().appendOrDelete(new VxHostName(VxString("node2"), 2));
  result.callbackIdList().appendOrDelete(new VxCallbackId(12, 4));
}

// A failed ASSERT leaves only this helper, not the test that called it, so later checks in the
// caller still run. Counts are asserted before an item is fetched, because get() is dereferenced
// at once.
void expectFilled(const VxResult& result, const std::string& label) {
  ASSERT_EQ(result.faultList().count(), 1) << label;
  const VxFault& fault = *result.faultList().get(0);
  EXPECT_EQ(fault.error().number(), 17) << label;
  ASSERT_EQ(fault.workIdList().count(), 1) << label;
  EXPECT_EQ(str(fault.workIdList().get(0)->name()), "1-10") << label;
  ASSERT_EQ(fault.hostnameList().count(), 1) << label;
  EXPECT_EQ(str(fault.hostnameList().get(0)->host()), "w1") << label;
  ASSERT_EQ(result.jobIdList().count(), 1) << label;
  EXPECT_EQ(result.jobIdList().get(0)->subId(), 1) << label;
  ASSERT_EQ(result.workIdList().count(), 1) << label;
  EXPECT_EQ(str(result.workIdList().get(0)->name()), "11-20") << label;
  EXPECT_EQ(result.error().number(), 3) << label;
  EXPECT_EQ(str(*result.error().values().values().find("NAME")), "n") << label;
  ASSERT_EQ(result.hostnameList().count(), 2) << label;
  EXPECT_EQ(str(result.hostnameList().get(0)->text()), "node1:1") << label;
  EXPECT_EQ(str(result.hostnameList().get(1)->text()), "node2:2") << label;
  ASSERT_EQ(result.callbackIdList().count(), 1) << label;
  EXPECT_EQ(str(result.callbackIdList().get(0)->text()), "12^4") << label;
}

TEST(VxResultPack, EveryMemberRoundTripsInBothForms) {
  VxResult result;
  fill(result);
  for (VxForm form : kBothForms) {
    // A fresh receiver for each form keeps values read in the first pass from hiding a member lost
    // in the second.
    VxResult back;
    ASSERT_EQ(writeAndRead(result, back, form), 0) << formName(form);
    expectFilled(back, formName(form));
  }
}

TEST(VxAdminResultPack, HostNamesAndUsersUnderOneTagComeBackInBothForms) {
  VxAdminResult admin;
  fill(admin);
  admin.userList().appendOrDelete(new VxString("ann"));
  admin.userList().appendOrDelete(new VxString("bob"));
  for (VxForm form : kBothForms) {
    VxAdminResult back;
    ASSERT_EQ(writeAndRead(admin, back, form), 0) << formName(form);
    expectFilled(back, formName(form));
    // The host names were already checked by expectFilled, so two users here mean that neither tag
    // 5 list replaced the other or received its items.
    ASSERT_EQ(back.userList().count(), 2) << formName(form);
    EXPECT_EQ(str(*back.userList().get(0)), "ann") << formName(form);
    EXPECT_EQ(str(*back.userList().get(1)), "bob") << formName(form);
  }
}

TEST(VxAdminResultPack, RoutesTag5ByClassIdInAnyOrder) {
  // The user list comes before the host names, the reverse of the write order, so a reader relying
  // on position would mix them up. The lengths nest: 9 + 8 + 8 = 25 for the host name, and 8 + 12
  // + 25 = 45 for its list. Tags 1 to 4 are absent, and the read still succeeds.
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 05 00 04 00 00 00 37 00 00 00 11"                            // user_list, 17 bytes
      "    00 01 00 01 00 00 00 01"                                      //   count 1
      "    00 0A 00 03 00 00 00 01 61"                                   //   item a
      "  00 05 00 04 00 00 00 40 00 00 00 2D"                            // hostname_list, 45 bytes
      "    00 01 00 01 00 00 00 01"                                      //   count 1
      "    00 0A 00 04 00 00 00 3F 00 00 00 19"                          // item: host_name, 25 bytes
      "      00 01 00 03 00 00 00 01 68"                                 //     host h
      "      00 02 00 01 00 00 00 07"                                    //     port 7
      "      00 03 00 01 FF FF FF FF"                                    //     id -1
      "  00 06 00 04 00 00 00 C6 00 00 00 08 00 01 00 01 00 00 00 00");  // callback_id_list: none
  VxAdminResult admin;
  ASSERT_EQ(readBytes(admin, body), VX_BUFFER_OK);
  ASSERT_EQ(admin.userList().count(), 1);
  EXPECT_EQ(str(*admin.userList().get(0)), "a");
  ASSERT_EQ(admin.hostnameList().count(), 1);
  EXPECT_EQ(str(admin.hostnameList().get(0)->text()), "h:7");
}

TEST(VxResult, CopyIsDeep) {
  VxResult source;
  fill(source);
  VxResult copy;
  // This entry has to disappear: copyFrom replaces the contents, and appending would leave two job
  // ids.
  copy.jobIdList().appendOrDelete(new VxJobId(99));
  copy.copyFrom(source);
  // Changing the source after the copy would show up in the copy if the two shared items or the
  // error.
  source.faultList().clear();
  source.jobIdList().clear();
  source.hostnameList().clear();
  source.error().setNumber(0);
  expectFilled(copy, "copy");
}

TEST(VxResult, MoveFromTakesTheItemsAndCopiesTheError) {
  VxResult source;
  fill(source);
  // The addresses are taken before the move because the source lists are empty afterwards. Equal
  // addresses in the target show that the items were handed over, not duplicated.
  const VxFault* fault = source.faultList().get(0);
  const VxHostName* host = source.hostnameList().get(1);
  const VxCallbackId* callback = source.callbackIdList().get(0);
  VxResult target;
  // Old entries in the target must be dropped, or the counts checked below would be one too high.
  target.jobIdList().appendOrDelete(new VxJobId(99));
  target.hostnameList().appendOrDelete(new VxHostName(VxString("old")));
  target.moveFrom(source);

  expectFilled(target, "target");
  EXPECT_EQ(target.faultList().get(0), fault);
  EXPECT_EQ(target.hostnameList().get(1), host);
  EXPECT_EQ(target.callbackIdList().get(0), callback);
  EXPECT_EQ(source.faultList().count(), 0);
  EXPECT_EQ(source.jobIdList().count(), 0);
  EXPECT_EQ(source.workIdList().count(), 0);
  EXPECT_EQ(source.hostnameList().count(), 0);
  EXPECT_EQ(source.callbackIdList().count(), 0);
  // The error is the exception to the move: number and values remain in the source as well.
  EXPECT_EQ(source.error().number(), 3);
  EXPECT_EQ(str(*source.error().values().values().find("NAME")), "n");

  // Moving onto itself must change nothing; clearing the target before taking the items would lose
  // everything here.
  target.moveFrom(target);
  expectFilled(target, "moved onto itself");
}

}  // namespace

}  // namespace vx_result_test
