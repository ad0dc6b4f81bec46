/*
 * Checks the hash from strings to ints, above all how it treats 0. A lookup gives 0 both for a
 * stored 0 and for a missing key, so the tests use count() or the written bytes to tell the two
 * apart. Reading keeps a key whose value is missing or of the wrong type and gives it 0.
 */
#include "vx_int_hash.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"

namespace vx_int_hash_test {

namespace {

TEST(VxIntHash, Identity) {
  const VxIntHash hash;
  EXPECT_EQ(hash.classId(), 176);
  EXPECT_EQ(std::string(hash.typeName().value()), "int_hash");
  EXPECT_EQ(hash.slotCount(), 17);
  EXPECT_EQ(hash.count(), 0);
  EXPECT_EQ(hash.find("absent"), 0);  // no entries at all
}

TEST(VxIntHash, ZeroIsWrittenLikeAnyValue) {
  VxIntHash hash;
  // A 0 is a real entry: it is counted, and its value element is written in full in both forms.
  hash.insert(0, "w");
  hash.toBuffer();
  EXPECT_EQ(bufferOf(hash), hexBytes("00 00 00 01  00 01 00 01 00 00 00 01"
                                     "00 0A 00 03 00 00 00 01 77  00 1E 00 01 00 00 00 00"));
  hash.toText();
  EXPECT_EQ(textOf(hash),
            "<version>1</version>\n<object type = 'int_hash'>\n\t<key>w</key>\n\t<element>0</element>\n</object>");
  EXPECT_EQ(hash.find("w"), 0);
  EXPECT_EQ(hash.find("missing"), 0);
}

TEST(VxIntHash, AnExistingKeyKeepsOneEntry) {
  VxIntHash hash;
  hash.insert(3, "w");
  // The second insert overwrites the first, whether the key comes as a plain string or a VxString.
  // In the bytes below, FF FF FF F9 is -7.
  hash.insert(-7, VxString("w"));
  EXPECT_EQ(hash.count(), 1);
  EXPECT_EQ(hash.find("w"), -7);
  hash.toBuffer();
  EXPECT_EQ(bufferOf(hash), hexBytes("00 00 00 01  00 01 00 01 00 00 00 01"
                                     "00 0A 00 03 00 00 00 01 77  00 1E 00 01 FF FF FF F9"));
}

TEST(VxIntHash, EntriesWithoutAUsableValueStoreZero) {
  struct Case {
    const char* what;
    const char* elements;
  } cases[] = {
      {"the last key has no value element",
       "00 01 00 01 00 00 00 02"
       "00 0A 00 03 00 00 00 01 61  00 1E 00 01 00 00 00 05"
       "00 0A 00 03 00 00 00 01 62"},
      {"a string value element",
       "00 01 00 01 00 00 00 02"
       "00 0A 00 03 00 00 00 01 61  00 1E 00 01 00 00 00 05"
       "00 0A 00 03 00 00 00 01 62  00 1E 00 03 00 00 00 01 39"},
  };
  for (const Case& c : cases) {
    VxIntHash hash;
    ASSERT_EQ(readBytes(hash, hexBytes(std::string("00 00 00 01") + c.elements)), VX_BUFFER_OK) << c.what;
    // Both keys count although b has no usable value; its lookup alone could not show that, since
    // a missing key also gives 0.
    EXPECT_EQ(hash.count(), 2) << c.what;
    EXPECT_EQ(hash.find("a"), 5) << c.what;
    EXPECT_EQ(hash.find("b"), 0) << c.what;
  }
}

TEST(VxIntHash, RoundTripsInBothForms) {
  VxIntHash hash;
  for (int i = -50; i < 50; ++i) {
    VxString key("work");
    key.appendInt(i);
    // The keys run from work-50 to work49. For work0 the value is 0, which a missing key would
    // give too, so the count of 100 below is what proves that this entry came back.
    hash.insert(i * 1000, key);
  }
  for (int form = 0; form < 2; ++form) {
    VxIntHash back;
    if (form == 0) {
      hash.toBuffer();
      ASSERT_EQ(readBytes(back, bufferOf(hash)), VX_BUFFER_OK);
    } else {
      hash.toText();
      ASSERT_EQ(readText(back, wrapped(textOf(hash))), VX_TEXT_OK);
    }
    EXPECT_EQ(back.count(), 100) << form;
    for (int i = -50; i < 50; ++i) {
      VxString key("work");
      key.appendInt(i);
      EXPECT_EQ(back.find(key), i * 1000) << form << " " << i;
    }
  }
}

}  // namespace

}  // namespace vx_int_hash_test
