/*
 * Checks that a request packs its reservation and then its subjob as nested objects, and that its
 * flag is left out of both forms. The expected bytes are built from the two records' own packed
 * members, so the test fixes how they are wrapped without repeating their layouts.
 */
#include "vx_request.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_request_test {

namespace {

// An object element: tag, type 4, class id, length, then the record's own elements.
void appendObject(Bytes& out, int tag, VxPack& record) {
  // Only the members are packed here, since a nested object carries no version word of its own;
  // the single 00 00 00 01 stands at the front of the request.
  record.packMembers();
  const Bytes members = bufferOf(record);
  // The tag fills the upper half of the first word and the type 4 the lower half, so tag 1 gives
  // 00 01 00 04.
  const uint32_t words[] = {static_cast<uint32_t>(tag) << 16 | 4u, static_cast<uint32_t>(record.classId()),
                            static_cast<uint32_t>(members.size())};
  for (uint32_t w : words)
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<unsigned char>(w >> shift));
  out.insert(out.end(), members.begin(), members.end());
}

TEST(VxRequestPack, ReservationThenSubjob) {
  VxRequest request;
  EXPECT_EQ(request.classId(), 93);
  EXPECT_EQ(str(request.typeName()), "request");
  request.toBuffer();
  Bytes expected = hexBytes("00 00 00 01");
  VxReservation reservation;
  VxSubjob subjob;
  appendObject(expected, 1, reservation);  // 00 01 00 04 00 00 00 1B ...
  appendObject(expected, 2, subjob);       // 00 02 00 04 00 00 00 04 ...
  EXPECT_EQ(bufferOf(request), expected);
  ASSERT_GT(expected.size(), 12u);
  EXPECT_EQ(Bytes(expected.begin() + 4, expected.begin() + 12), hexBytes("00 01 00 04 00 00 00 1B"));

  const VxRequestList list;
  EXPECT_EQ(list.classId(), 94);
  EXPECT_EQ(str(list.typeName()), "request_list");
}

TEST(VxRequestPack, RoundTripsAndKeepsTheReadersFlag) {
  VxRequest request;
  request.reservation().setName("host.processors");
  request.reservation().setCount(2);
  request.subjob().setId(5);
  request.setFlag(true);
  for (VxForm form : kBothForms) {
    // The request's flag is true, but the reader keeps whichever value it had before, which proves
    // the flag is never transmitted.
    for (bool flag : {false, true}) {
      VxRequest back;
      back.setFlag(flag);
      ASSERT_EQ(writeAndRead(request, back, form), 0) << formName(form);
      EXPECT_EQ(str(back.reservation().name()), "host.processors") << formName(form);
      EXPECT_EQ(back.reservation().count(), 2) << formName(form);
      EXPECT_EQ(back.subjob().id(), 5) << formName(form);
      EXPECT_EQ(back.flag(), flag) << formName(form);
    }
  }
  // Copies carry the flag.
  VxRequest copy;
  copy = request;
  EXPECT_TRUE(copy.flag());
  EXPECT_EQ(copy.subjob().id(), 5);
}

}  // namespace

}  // namespace vx_request_test
