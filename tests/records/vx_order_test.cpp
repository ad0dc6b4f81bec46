/*
 * Fixes how orders and admin orders are packed, copied and read back. An admin order writes the
 * elements of a plain order first and then its own, whose tags start again at 2, so tags 2 and 3
 * occur twice in one record and a reader must use the element type as well to pick the member. The
 * tests check this with a filled record and with hand-made bytes in another order. They also
 * record that the text form of both kinds cannot be read back, and that configurations are held
 * one per name.
 */
#include "vx_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "vx_round_trip.h"
#include "vx_test_text.h"

namespace vx_order_test {

namespace {

// The elements of a new order, in write order.
const char* const kNewOrder =
    "  00 01 00 04 00 00 00 15 00 00 00 08 00 01 00 01 00 00 00 00"  // filter_list: none
    "  00 02 00 03 00 00 00 00"                                      // text ""
    "  00 03 00 01 00 00 00 00";                                     // action 0

TEST(VxOrderPack, NewRecordsBytes) {
  VxOrder order;
  EXPECT_EQ(order.classId(), 169);
  EXPECT_EQ(str(order.typeName()), "order");
  order.toBuffer();
  EXPECT_EQ(bufferOf(order), hexBytes(std::string("00 00 00 01") + kNewOrder));

  // The value is 0 also where nobody set it, as in the password registration.
  VxAdminOrder admin;
  EXPECT_EQ(admin.classId(), 189);
  EXPECT_EQ(str(admin.typeName()), "admin_order");
  admin.toBuffer();
  // The shared prefix holds text as tag 2 type 3 and action as tag 3 type 1; the admin part then
  // reuses both tags with the types swapped, value as tag 2 type 1 and user_name as tag 3 type 3.
  // Changing the type of one of these four members would make two elements indistinguishable.
  EXPECT_EQ(bufferOf(admin),
            hexBytes(std::string("00 00 00 01") + kNewOrder +
                     "  00 02 00 01 00 00 00 00"                                      // value 0
                     "  00 03 00 03 00 00 00 00"                                      // user_name ""
                     "  00 04 00 03 00 00 00 00"                                      // user_domain ""
                     "  00 05 00 04 00 00 00 37 00 00 00 08 00 01 00 01 00 00 00 00"  // user_list: none
                     "  00 06 00 03 00 00 00 00"                                      // method ""
                     "  00 07 00 03 00 00 00 00"                                      // group ""
                     "  00 08 00 04 00 00 00 33 00 00 00 08 00 01 00 01 00 00 00 00"  // config: none
                     "  00 09 00 03 00 00 00 00"));                                   // password ""
}

TEST(VxOrderPack, TaggedRoundTripAndAnUnreadableTextForm) {
  VxOrder order(VX_ADMIN_ORDER_ACTION_RESYNC);
  order.filterList().appendOrDelete(new VxFilter(VxString("address"), VxString("10.0.0.1")));
  order.setText("restart");
  VxOrder back;
  ASSERT_EQ(writeAndRead(order, back, VxForm::kTagged), VX_BUFFER_OK);
  ASSERT_EQ(back.filterList().count(), 1);
  EXPECT_EQ(str(back.filterList().get(0)->name()), "address");
  EXPECT_EQ(str(back.text()), "restart");
  EXPECT_EQ(back.action(), VX_ADMIN_ORDER_ACTION_RESYNC);

  // The text member is named "2"; no element name may start with a digit, so the document that
  // the text form writes does not read back.
  order.toText();
  EXPECT_NE(textOf(order).find("\n\t<2>restart</2>\n"), std::string::npos) << textOf(order);
  VxOrder fromDoc;
  // The failure is the expected result here: VX_TEXT_PARSE is what the reader returns for the
  // element named 2. Only the tagged form is used for the round trip above.
  EXPECT_EQ(readText(fromDoc, wrapped(textOf(order))), VX_TEXT_PARSE);
  VxAdminOrder admin;
  admin.toText();
  VxAdminOrder adminFromDoc;
  // An admin order fails in the same way even when nothing is set, because the empty text member
  // is still written under its digit name.
  EXPECT_EQ(readText(adminFromDoc, wrapped(textOf(admin))), VX_TEXT_PARSE);
}

TEST(VxOrder, CopiesAreDeep) {
  VxOrder source(VX_ADMIN_ORDER_ACTION_BACKUP);
  source.filterList().appendOrDelete(new VxFilter(VxString("name")));
  source.setText("t");
  VxOrder copy(source);
  // Clearing the source after the copy shows that the copy holds its own list; with a shared list
  // the count below would be 0.
  source.filterList().clear();
  ASSERT_EQ(copy.filterList().count(), 1);
  EXPECT_EQ(str(copy.text()), "t");
  EXPECT_EQ(copy.action(), VX_ADMIN_ORDER_ACTION_BACKUP);
}

TEST(VxAdminOrderPack, RepeatedTagsAreToldApartByType) {
  VxAdminOrder admin;
  admin.setText("hostA");
  admin.setAction(VX_ADMIN_ORDER_ACTION_MANAGE_USER);
  admin.setValue(7);
  admin.setUserName("ann");
  admin.setUserDomain(".");
  admin.userList().appendOrDelete(new VxString("bob"));
  admin.setMethod("add");
  admin.setGroup("render");
  auto* config = new VxConfig;
  config->setName("main");
  config->set("port", "5000");
  admin.config().insertOwned(config, new VxString("main"));
  admin.setPassword("secret");
  admin.toBuffer();

  // The four elements of tags 2 and 3, worked out by hand, in the order they are written.
  const Bytes body = bufferOf(admin);
  const Bytes text = hexBytes("00 02 00 03 00 00 00 05 68 6F 73 74 41");  // text hostA
  const Bytes action = hexBytes("00 03 00 01 00 00 00 03");               // action 3
  const Bytes value = hexBytes("00 02 00 01 00 00 00 07");                // value 7
  const Bytes user = hexBytes("00 03 00 03 00 00 00 03 61 6E 6E");        // user_name ann
  // Each search starts where the previous match ended, so the four elements must occur in this
  // order, though other elements may lie between them. The text element is 13 bytes long, 8 of
  // header and 5 of characters, so the search for the action begins 13 bytes after the start of
  // the text match.
  size_t at = 0;
  for (const Bytes* element : {&text, &action, &value, &user}) {
    const auto found = std::search(body.begin() + static_cast<long>(at), body.end(), element->begin(), element->end());
    ASSERT_NE(found, body.end());
    at = static_cast<size_t>(found - body.begin()) + element->size();
  }

  VxAdminOrder back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(str(back.text()), "hostA");
  EXPECT_EQ(back.action(), VX_ADMIN_ORDER_ACTION_MANAGE_USER);
  EXPECT_EQ(back.value(), 7);
  EXPECT_EQ(str(back.userName()), "ann");
  EXPECT_EQ(str(back.userDomain()), ".");
  ASSERT_EQ(back.userList().count(), 1);
  EXPECT_EQ(str(*back.userList().get(0)), "bob");
  EXPECT_EQ(str(back.method()), "add");
  EXPECT_EQ(str(back.group()), "render");
  const VxConfig* main = back.config().find("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(str(main->get("port")), "5000");
  EXPECT_EQ(str(back.password()), "secret");

  // Against a run in the other order: each element still finds its member by type.
  const Bytes swapped = hexBytes(
      "00 00 00 01"
      "  00 03 00 03 00 00 00 01 75"    // user_name u
      "  00 02 00 01 FF FF FF FE"       // value -2
      "  00 03 00 01 00 00 00 04"       // action 4
      "  00 02 00 03 00 00 00 01 74");  // text t
  VxAdminOrder other;
  // The run leaves out filter_list, password and the other members, and the read still succeeds,
  // so absent elements are no error. Value is signed: FF FF FF FE reads as -2.
  ASSERT_EQ(readBytes(other, swapped), VX_BUFFER_OK);
  EXPECT_EQ(str(other.userName()), "u");
  EXPECT_EQ(other.value(), -2);
  EXPECT_EQ(other.action(), VX_ADMIN_ORDER_ACTION_MANAGE_GROUP);
  EXPECT_EQ(str(other.text()), "t");
}

TEST(VxAdminOrder, ConfigurationsOfOneNameKeepTheLast) {
  VxAdminOrder admin;
  auto* first = new VxConfig;
  first->set("k", "1");
  auto* second = new VxConfig;
  second->set("k", "2");
  EXPECT_TRUE(admin.config().insertOwned(first, new VxString("main")));
  EXPECT_TRUE(admin.config().insertOwned(second, new VxString("main")));
  // Both inserts report true although the second key is already present. The count of 1 and the
  // value 2 show that the second entry replaced the first instead of being refused or added beside
  // it.
  EXPECT_EQ(admin.config().count(), 1);
  EXPECT_EQ(str(admin.config().find("main")->get("k")), "2");
  // 51 is 00 00 00 33, the class id that the config element carries in the bytes of a new admin
  // order.
  EXPECT_EQ(admin.config().classId(), 51);
  EXPECT_EQ(str(admin.config().typeName()), "config_list");
}

}  // namespace

}  // namespace vx_order_test
