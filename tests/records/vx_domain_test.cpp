/*
 * Pins down how a domain record starts out, copies and serializes. The pack test writes a record
 * as bytes and as text, compares the result with a literal, then reads that literal into a fresh
 * record, so writer and reader are checked against fixed data and not merely against one another.
 * An element in the byte form is a two-byte tag, a two-byte type and a payload; strings put a
 * four-byte length before their bytes.
 */
#include "vx_domain.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_bytes.h"
#include "vx_test_text.h"

namespace vx_domain_test {

namespace {

TEST(VxDomain, ConstructorsAndCopy) {
  const VxDomain fresh;
  EXPECT_EQ(fresh.classId(), 62);
  EXPECT_EQ(str(fresh.typeName()), "domain");
  EXPECT_EQ(str(fresh.name()), "");
  EXPECT_EQ(str(fresh.region()), "");
  EXPECT_EQ(fresh.id(), -1);

  EXPECT_EQ(VxDomain(VxString("farm")).id(), -1);
  const VxDomain withRegion(VxString("farm"), VxString("eu"));
  EXPECT_EQ(str(withRegion.region()), "eu");
  EXPECT_EQ(withRegion.id(), -1);
  // A number as the second argument sets the id, a string sets the region, so the region stays
  // empty here.
  const VxDomain withId(VxString("farm"), 7);
  EXPECT_EQ(str(withId.region()), "");
  EXPECT_EQ(withId.id(), 7);

  VxDomain copy;
  copy.copyFrom(VxDomain(VxString("farm"), VxString("eu"), 7));
  EXPECT_EQ(str(copy.name()), "farm");
  EXPECT_EQ(str(copy.region()), "eu");
  EXPECT_EQ(copy.id(), 7);
}

TEST(VxDomainPack, NameIdRegionInBothForms) {
  VxDomain blank;
  blank.toBuffer();
  // The unset id is written as FF FF FF FF, which is -1 in two's complement, and an empty string
  // as length 0 with no bytes after it.
  EXPECT_EQ(bufferOf(blank), hexBytes("00 00 00 01  00 01 00 03 00 00 00 00  00 02 00 01 FF FF FF FF"
                                      "  00 03 00 03 00 00 00 00"));

  VxDomain domain(VxString("farm"), VxString("eu"), 7);
  domain.toBuffer();
  const Bytes body = hexBytes(
      "00 00 00 01"
      "  00 01 00 03 00 00 00 04 66 61 72 6D"  // name farm
      "  00 02 00 01 00 00 00 07"              // id 7
      "  00 03 00 03 00 00 00 02 65 75");      // region eu
  EXPECT_EQ(bufferOf(domain), body);
  VxDomain back;
  ASSERT_EQ(readBytes(back, body), VX_BUFFER_OK);
  EXPECT_EQ(str(back.name()), "farm");
  EXPECT_EQ(back.id(), 7);
  EXPECT_EQ(str(back.region()), "eu");

  // An element without the id leaves it at -1.
  VxDomain noId;
  ASSERT_EQ(readBytes(noId, hexBytes("00 00 00 01  00 01 00 03 00 00 00 01 66")), VX_BUFFER_OK);
  EXPECT_EQ(str(noId.name()), "f");
  EXPECT_EQ(noId.id(), -1);

  domain.toText();
  const std::string doc =
      "<version>1</version>\n<object type = 'domain'>\n\t<name>farm</name>\n\t<id>7</id>\n"
      "\t<region>eu</region>\n</object>";
  EXPECT_EQ(textOf(domain), doc);
  VxDomain fromDoc;
  ASSERT_EQ(readText(fromDoc, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(str(fromDoc.name()), "farm");
  EXPECT_EQ(fromDoc.id(), 7);
  EXPECT_EQ(str(fromDoc.region()), "eu");
}

}  // namespace

}  // namespace vx_domain_test
