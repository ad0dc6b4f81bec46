/*
 * Checks that a list and a name-keyed hash of VxConfig records survive being written and read
 * back, as bytes and as text. Records built by makeConfig go into a container, which is
 * serialised, compared with exact expected bytes, then read into a fresh object. TestOrder embeds
 * the hash as a member, so the keyed form is also tested inside another record. Each write call
 * (toBuffer or toText) must come before the matching bufferOf or textOf.
 */
#include "vx_config_list.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"
#include "vx_record_forms.h"
#include "vx_test_text.h"

namespace vx_config_list_test {

namespace {

// The record comes from new and is returned as a raw pointer; each test passes it straight to a
// container and never deletes it.
VxConfig* makeConfig(const char* name, const char* key, const char* value) {
  auto* config = new VxConfig;
  config->setName(name);
  config->set(key, value);
  return config;
}

// A record that holds a name-keyed configuration set, as an administration order does.
class TestOrder : public VxRecord<TestOrder> {
 public:
  static constexpr int kClassId = 907;
  static constexpr const char* kTypeName = "test_order";
  // The function body sees the complete class, so the member pointers can name fields declared
  // below. The table is built once, on the first call.
  static const VxMembers<TestOrder>& members() {
    static const VxMembers<TestOrder> m = {vxMember<&TestOrder::config>("config", 3),
                                           vxMember<&TestOrder::id>("id", 1)};
    return m;
  }
  VxConfigHash config;
  int id = 0;
};

TEST(VxConfigContainers, Identity) {
  const VxConfigList list;
  const VxConfigHash hash;
  // Both containers share one class id and type name, so these alone can't tell a list from a
  // hash.
  EXPECT_EQ(list.classId(), 51);
  EXPECT_EQ(hash.classId(), 51);
  EXPECT_EQ(str(list.typeName()), "config_list");
  EXPECT_EQ(str(hash.typeName()), "config_list");
  EXPECT_EQ(hash.slotCount(), 17);
  EXPECT_EQ(list.count(), 0);
}

TEST(VxConfigList, EmptyList) {
  VxConfigList list;
  list.toBuffer();
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));
  VxConfigList back;
  ASSERT_EQ(readBytes(back, bufferOf(list)), VX_BUFFER_OK);
  EXPECT_EQ(back.count(), 0);
  list.toText();
  EXPECT_EQ(textOf(list), "<version>1</version>\n<object type = 'config_list'>\n</object>");
}

TEST(VxConfigList, TaggedFormAndRoundTrips) {
  VxConfigList list;
  list.appendOrDelete(makeConfig("n", "k", "v"));
  // The item's length 0x43 is 67: 20 bytes for the member under tag 1, 38 for the one under tag 0
  // and 9 for the name.
  list.toBuffer();
  // Count 1, then the item under tag 10 as an object of class id 50 holding the config's members.
  EXPECT_EQ(bufferOf(list),
            hexBytes("00 00 00 01  00 01 00 01 00 00 00 01"
                     "00 0A 00 04 00 00 00 32 00 00 00 43"
                     "  00 01 00 04 00 00 00 0D 00 00 00 08 00 01 00 01 00 00 00 00"
                     "  00 00 00 04 00 00 00 38 00 00 00 1A"
                     "    00 01 00 01 00 00 00 01  00 0A 00 03 00 00 00 01 6B  00 1E 00 03 00 00 00 01 76"
                     "  00 02 00 03 00 00 00 01 6E"));

  list.appendOrDelete(makeConfig("second", "port", "50001"));
  list.get(1)->setAddress(VxAddress(0x7F000001));
  for (int form = 0; form < 2; ++form) {
    VxConfigList back;
    if (form == 0) {
      list.toBuffer();
      ASSERT_EQ(readBytes(back, bufferOf(list)), VX_BUFFER_OK);
    } else {
      list.toText();
      ASSERT_EQ(readText(back, wrapped(textOf(list))), VX_TEXT_OK);
    }
    // A fatal check, because get(0) and get(1) are dereferenced next; the streamed form shows
    // which pass failed, 0 for bytes or 1 for text.
    ASSERT_EQ(back.count(), 2) << form;
    EXPECT_EQ(str(back.get(0)->name()), "n");
    EXPECT_EQ(str(back.get(0)->get("k")), "v");
    EXPECT_EQ(str(back.get(1)->name()), "second");
    EXPECT_EQ(str(back.get(1)->get("port")), "50001");
    EXPECT_EQ(back.get(1)->address().value(), 0x7F000001);
  }

  // Copies copy every record.
  VxConfigList copy;
  copy.copyFrom(list);
  // If the copy shared its records with the source, this change would show up in list.
  copy.get(0)->set("k", "changed");
  EXPECT_EQ(str(list.get(0)->get("k")), "v");
}

TEST(VxConfigHash, KeyedByNameInBothForms) {
  VxConfigHash hash;
  hash.insert(makeConfig("web", "port", "80"), "web");
  hash.toBuffer();
  // Unlike the list, each entry is a pair: the key under tag 10, then the object under tag 30. Its
  // length 0x49 is 73, from 20 + 42 + 11 bytes.
  EXPECT_EQ(bufferOf(hash), hexBytes("00 00 00 01  00 01 00 01 00 00 00 01"
                                     "00 0A 00 03 00 00 00 03 77 65 62"
                                     "00 1E 00 04 00 00 00 32 00 00 00 49"
                                     "  00 01 00 04 00 00 00 0D 00 00 00 08 00 01 00 01 00 00 00 00"
                                     "  00 00 00 04 00 00 00 38 00 00 00 1E"
                                     "    00 01 00 01 00 00 00 01  00 0A 00 03 00 00 00 04 70 6F 72 74"
                                     "    00 1E 00 03 00 00 00 02 38 30"
                                     "  00 02 00 03 00 00 00 03 77 65 62"));

  // Added after the byte comparison, so no byte order between two entries is pinned.
  hash.insert(makeConfig("mail", "port", "25"), "mail");
  TestOrder order;
  order.config.copyFrom(hash);
  order.id = 4;
  for (int form = 0; form < 2; ++form) {
    TestOrder back;
    if (form == 0) {
      order.toBuffer();
      ASSERT_EQ(readBytes(back, bufferOf(order)), VX_BUFFER_OK);
    } else {
      order.toText();
      ASSERT_EQ(readText(back, wrapped(textOf(order))), VX_TEXT_OK);
    }
    EXPECT_EQ(back.id, 4);
    ASSERT_EQ(back.config.count(), 2) << form;
    // Entries are looked up by key, so the test doesn't depend on their order after reading.
    for (const char* name : {"web", "mail"}) {
      const VxConfig* config = back.config.find(name);
      ASSERT_NE(config, nullptr) << name;
      EXPECT_EQ(str(config->name()), name);
      EXPECT_TRUE(config->matches(*hash.find(name)));
    }
  }
}

}  // namespace

}  // namespace vx_config_list_test
