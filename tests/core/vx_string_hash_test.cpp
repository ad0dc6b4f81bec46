#include "vx_string_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vx_bytes.h"

namespace vx_string_hash_test {

namespace {

std::string keyName(int i) { return "key" + std::to_string(i); }

// Every key of `keys` is found in `hash` with the value "v" + key.
void expectAllFound(const VxStringHash& hash, const std::vector<std::string>& keys) {
  EXPECT_EQ(hash.count(), static_cast<int>(keys.size()));
  for (const std::string& k : keys) {
    const VxString* v = hash.find(VxString(k.c_str()));
    ASSERT_NE(v, nullptr) << k;
    EXPECT_EQ(std::string(v->value()), "v" + k);
  }
}

TEST(VxStringHash, Identity) {
  VxStringHash h;
  EXPECT_EQ(h.classId(), 56);
  EXPECT_STREQ(h.typeName().value(), "string_hash");
  EXPECT_EQ(h.slotCount(), 17);
  EXPECT_EQ(h.count(), 0);
}

TEST(VxStringHash, TaggedAndTextForms) {
  VxStringHash h;
  h.insert(new VxString("v"), "k");
  h.toBuffer();
  EXPECT_EQ(bufferOf(h), hexBytes("00 00 00 01"
                                  "00 01 00 01 00 00 00 01"
                                  "00 0a 00 03 00 00 00 01 6b"
                                  "00 1e 00 03 00 00 00 01 76"));
  VxStringHash back;
  ASSERT_EQ(readBytes(back, bufferOf(h)), VX_BUFFER_OK);
  ASSERT_EQ(back.count(), 1);
  EXPECT_STREQ(back.find("k")->value(), "v");

  h.insert(new VxString("a<b"), "k2");
  h.toText();
  VxStringHash fromText;
  ASSERT_EQ(readText(fromText, wrapped(textOf(h))), VX_TEXT_OK);
  ASSERT_EQ(fromText.count(), 2);
  EXPECT_STREQ(fromText.find("k")->value(), "v");
  EXPECT_STREQ(fromText.find("k2")->value(), "a<b");
}

// In a table of 17 slots the one-byte keys "A", "R" and "c" share their first slot, so "R" and
// "c" lie past "A" on their probe sequence. Removing "A" leaves a mark there; a copy must still
// find the other two.
TEST(VxStringHash, CopyFindsEntriesPastARemovedOne) {
  ASSERT_EQ(VxStringHash::hashKey("A") % 17, VxStringHash::hashKey("R") % 17);
  ASSERT_EQ(VxStringHash::hashKey("A") % 17, VxStringHash::hashKey("c") % 17);
  VxStringHash source;
  for (const char* k : {"A", "R", "c"}) source.insert(new VxString((std::string("v") + k).c_str()), k);
  delete source.take("A");
  ASSERT_EQ(source.slotCount(), 17);

  VxStringHash copied(source);
  VxStringHash assigned;
  assigned.assign(source);
  VxStringHash viaOperator;
  viaOperator = source;
  for (const VxStringHash* h : {&copied, &assigned, &viaOperator}) {
    expectAllFound(*h, {"R", "c"});
    EXPECT_EQ(h->find("A"), nullptr);
  }
}

TEST(VxStringHash, CopyOfAGrownHashWithRemovedEntries) {
  VxStringHash source;
  std::vector<std::string> kept;
  for (int i = 0; i < 300; ++i) source.insert(new VxString(("v" + keyName(i)).c_str()), keyName(i).c_str());
  ASSERT_GT(source.slotCount(), 17);
  for (int i = 0; i < 300; ++i) {
    if (i % 3 == 0)
      delete source.take(keyName(i).c_str());
    else
      kept.push_back(keyName(i));
  }

  // Into a new hash, and into one that holds other entries (which go).
  VxStringHash copied(source);
  expectAllFound(copied, kept);
  VxStringHash target;
  target.insert(new VxString("old"), "other");
  target.assign(source);
  expectAllFound(target, kept);
  EXPECT_EQ(target.find("other"), nullptr);
  EXPECT_EQ(target.find(keyName(0).c_str()), nullptr);
}

TEST(VxStringHash, CopyIsIndependent) {
  VxStringHash source;
  source.insert(new VxString("1"), "a");
  VxStringHash copy(source);
  copy.insert(new VxString("2"), "a");
  copy.insert(new VxString("3"), "b");
  EXPECT_EQ(source.count(), 1);
  EXPECT_STREQ(source.find("a")->value(), "1");
  EXPECT_NE(copy.find("a"), source.find("a"));

  const VxStringHash& same = copy;
  copy = same;  // self-assignment keeps the entries
  EXPECT_EQ(copy.count(), 2);
  EXPECT_STREQ(copy.find("a")->value(), "2");
}

}  // namespace

}  // namespace vx_string_hash_test
