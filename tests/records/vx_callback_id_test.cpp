/*
 * Covers an id paired with a call id, in its short text form and in the byte and tagged forms. In
 * the text a caret separates the two, a star stands for call id -2, and a missing second part
 * stands for -1. Some cases write the text, others parse it, and the last test sends an item
 * through a list.
 */
#include "vx_callback_id.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_callback_id_test {

namespace {

TEST(VxCallbackId, NewAndConstructed) {
  const VxCallbackId fresh;
  EXPECT_EQ(fresh.classId(), 197);
  EXPECT_EQ(str(fresh.typeName()), "callback_id");
  EXPECT_EQ(fresh.id(), -1);
  EXPECT_EQ(fresh.callid(), -1);
  EXPECT_EQ(VxCallbackId(5).callid(), -1);
  EXPECT_EQ(VxCallbackId(5, 6).callid(), 6);
  const VxCallbackIdList list;
  EXPECT_EQ(list.classId(), 198);
  EXPECT_EQ(str(list.typeName()), "callback_id_list");
}

// -1 is written as four FF bytes, so the defaults are sent like any other value.
TEST(VxCallbackIdPack, NewRecordBody) {
  VxCallbackId fresh;
  fresh.toBuffer();
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 01 00 01 FF FF FF FF"     // id -1
                                      "  00 02 00 01 FF FF FF FF"));  // callid -1
}

// Call id 0 is written out, while -3 falls back to the bare id just as -1 does. The stream
// operator has to give the same text.
TEST(VxCallbackIdText, Writes) {
  struct Case {
    int id;
    int callid;
    const char* text;
  };
  const Case cases[] = {
      {12, -1, "12"}, {12, 4, "12^4"}, {12, -2, "12^*"}, {-1, 3, "-1^3"}, {12, 0, "12^0"}, {12, -3, "12"},
  };
  for (const Case& c : cases) {
    const VxCallbackId ref(c.id, c.callid);
    EXPECT_EQ(str(ref.text()), c.text) << c.id << "," << c.callid;
    std::ostringstream os;
    os << ref;
    EXPECT_EQ(os.str(), c.text) << c.id << "," << c.callid;
  }
}

// Starting from 99 and 99 reveals a part that parsing leaves untouched. Text without digits reads
// as 0, a star counts only when it stands alone after the caret, and digits stop at a second
// caret: "3^4^5" gives 3 and 4.
TEST(VxCallbackIdText, ReadsAndNeverFails) {
  struct Case {
    const char* text;
    int id;
    int callid;
  };
  const Case cases[] = {
      {"12^*", 12, -2}, {"12", 12, -1}, {"12^", 12, -1}, {"12^4", 12, 4}, {"x", 0, -1},
      {"", 0, -1},      {"^7", 0, 7},   {"3^x", 3, 0},   {"3^**", 3, 0},  {"3^4^5", 3, 4},
  };
  for (const Case& c : cases) {
    VxCallbackId ref(99, 99);
    ref.setText(c.text);
    EXPECT_EQ(ref.id(), c.id) << "[" << c.text << "]";
    EXPECT_EQ(ref.callid(), c.callid) << "[" << c.text << "]";
  }
  // -3 is not among these, since it is written as "12" and would come back as -1.
  for (int callid : {-2, -1, 0, 1, 77}) {
    const VxCallbackId ref(12, callid);
    const VxCallbackId back(ref.text());
    EXPECT_EQ(back.id(), 12) << callid;
    EXPECT_EQ(back.callid(), callid) << callid;
  }
}

TEST(VxCallbackIdPack, WorkedExampleAsAListItem) {
  VxCallbackIdList list;
  list.appendOrDelete(new VxCallbackId(12, VxCallbackId::kAllCalls));
  list.toBuffer();
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 01 00 00 00 01"              // count 1
      "  00 0A 00 04 00 00 00 C5 00 00 00 10"  // item: callback_id, 16 bytes
      "    00 01 00 01 00 00 00 0C"            //   id 12
      "    00 02 00 01 FF FF FF FE");          //   callid -2
  EXPECT_EQ(bufferOf(list), body);
  for (VxForm form : kBothForms) {
    VxCallbackIdList back;
    ASSERT_EQ(writeAndRead(list, back, form), 0) << formName(form);
    ASSERT_EQ(back.count(), 1) << formName(form);
    EXPECT_EQ(str(back.get(0)->text()), "12^*") << formName(form);
  }
}

}  // namespace

}  // namespace vx_callback_id_test
