/*
 * Checks that a subscription, an address with a port, keeps both through copying and through the
 * byte and text forms, alone and in a list. A new one has an unset address and port -1, and
 * elements missing from a message leave such starting values in place. The address is written
 * before the port although its tag is the higher one, so the order of the bytes matters to these
 * tests.
 */
#include "vx_subscription.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"
#include "vx_test_text.h"

namespace vx_subscription_test {

namespace {

// Joins both members into one string, so a single comparison covers them and a failure prints
// both.
std::string fieldsOf(const VxSubscription& s) { return str(s.address().text()) + ":" + std::to_string(s.port()); }

TEST(VxSubscription, NewSubscriptionAndCopies) {
  const VxSubscription fresh;
  EXPECT_EQ(fresh.classId(), 152);
  EXPECT_EQ(str(fresh.typeName()), "subscription");
  EXPECT_EQ(fieldsOf(fresh), "0.0.0.0:-1");
  EXPECT_TRUE(fresh.address().isUnset());

  VxSubscription source;
  source.setAddress(VxAddress(VxString("10.0.0.5")));
  source.setPort(50010);
  VxSubscription copy;
  copy = source;
  EXPECT_EQ(fieldsOf(copy), "10.0.0.5:50010");
  EXPECT_FALSE(copy.address().isUnset());

  const VxSubscriptionList list;
  EXPECT_EQ(list.classId(), 153);
  EXPECT_EQ(str(list.typeName()), "subscription_list");
}

TEST(VxSubscriptionPack, AddressThenPortInBothForms) {
  // A new subscription writes a defined port, never an indeterminate one.
  VxSubscription fresh;
  fresh.toBuffer();
  // The address is an object of its own, so its 8 bytes follow a class id and a length, while the
  // port is a plain integer. -1 is written as FF FF FF FF.
  EXPECT_EQ(bufferOf(fresh), hexBytes("00 00 00 01"
                                      "  00 02 00 04 00 00 00 0D 00 00 00 08"  // address (13), 8 bytes
                                      "    00 01 00 01 00 00 00 00"            //   value 0
                                      "  00 01 00 01 FF FF FF FF"));           // port -1

  VxSubscription sub;
  sub.setAddress(VxAddress(VxString("10.0.0.5")));
  sub.setPort(80);
  sub.toBuffer();
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 02 00 04 00 00 00 0D 00 00 00 08"  // address (13), 8 bytes
      "    00 01 00 01 0A 00 00 05"            //   value 10.0.0.5
      "  00 01 00 01 00 00 00 50");            // port 80
  EXPECT_EQ(bufferOf(sub), body);
  VxSubscription back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(fieldsOf(back), "10.0.0.5:80");

  // The address appears as one decimal number: 10 * 16777216 + 5 = 167772165, the same value as
  // the bytes 0A 00 00 05.
  sub.toText();
  const std::string doc =
      "<version>1</version>\n<object type = 'subscription'>\n"
      "\t<address>\n\t\t<object type = 'address'>\n\t\t\t<value>167772165</value>\n\t\t</object>\n"
      "\t</address>\n"
      "\t<port>80</port>\n"
      "</object>";
  EXPECT_EQ(textOf(sub), doc);
  VxSubscription fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(fieldsOf(fromDoc), "10.0.0.5:80");

  // A port element missing from the message leaves the port as it was.
  VxSubscription noPort;
  // The body ends after the address. The read still succeeds, and the port keeps the -1 of a new
  // subscription.
  ASSERT_EQ(readBytes(noPort, hexBytes("00 00 00 01  00 02 00 04 00 00 00 0D 00 00 00 08"
                                       "  00 01 00 01 0A 00 00 05")),
            VX_BUFFER_OK);
  EXPECT_EQ(fieldsOf(noPort), "10.0.0.5:-1");
}

TEST(VxSubscriptionList, RoundTripsInBothForms) {
  VxSubscriptionList list;
  // Both entries share the address and differ in port, so the port alone shows whether the order
  // survived.
  for (int port : {1, 2}) {
    auto* sub = new VxSubscription;
    sub->setAddress(VxAddress(VxString("127.0.0.1")));
    sub->setPort(port);
    // The list takes over the object, so it is not deleted here.
    list.appendOrDelete(sub);
  }
  list.toBuffer();
  VxSubscriptionList back;
  // Reads straight from the buffer owned by the first list, which therefore has to stay alive and
  // unchanged during the call.
  ASSERT_EQ(back.fromBuffer(list.buffer(), list.bufferLength()), VX_BUFFER_OK);
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(fieldsOf(*back.get(0)), "127.0.0.1:1");
  EXPECT_EQ(fieldsOf(*back.get(1)), "127.0.0.1:2");

  list.toText();
  VxSubscriptionList fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(textOf(list))), VX_TEXT_OK);
  ASSERT_EQ(fromDoc.count(), 2);
  EXPECT_EQ(fieldsOf(*fromDoc.get(1)), "127.0.0.1:2");
}

}  // namespace

}  // namespace vx_subscription_test
