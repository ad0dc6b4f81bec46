/*
 * Checks how a hardware address is normalised, stored, sent and compared with zero. Text given to
 * setText or the constructor is rewritten as two-digit upper-case pieces, and an all-zero result
 * is stored as an empty string; text that arrives in a message or document is kept as it came. The
 * reading side therefore has to cope with both: text() shows the zero text for an empty value, and
 * isZero interprets raw pieces itself. A separate syntax check is much stricter than setText.
 */
#include "vx_macaddress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "vx_bytes.h"
#include "vx_log_stream.h"
#include "vx_record_forms.h"

namespace vx_macaddress_test {

namespace {

// A message body holding one tag-1 string element with the given text, as received.
Bytes bodyWithValue(const std::string& text) {
  Bytes b = hexBytes("00 00 00 01  00 01 00 03");
  const auto n = static_cast<uint32_t>(text.size());
  // The length goes out most significant byte first: the shifts 24, 16, 8, 0 turn 5 into 00 00 00
  // 05.
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<unsigned char>(n >> shift));
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

// Goes round setText, which makes it the way to get an address whose text is not normalised.
VxMacaddress received(const std::string& text) {
  VxMacaddress m;
  readBytes(m, bodyWithValue(text));
  return m;
}

TEST(VxMacaddressSetText, Normalises) {
  struct Case {
    const char* text;
    const char* value;
  };
  // An empty expected value means the address is zero. In "g1:Fg" the g counts as 0, so the pieces
  // are 0,1 and F,0, giving "01:F0"; in "123:4" the 3 is dropped and the lone 4 is padded to "04".
  const Case cases[] = {
      {"aa:bb:cc:dd:ee:ff", "AA:BB:CC:DD:EE:FF"},
      {"0:1b:2:c:d:e", "00:1B:02:0C:0D:0E"},
      {"00:1B:2C:3D:4E:5F", "00:1B:2C:3D:4E:5F"},
      {"123:4", "12:04"},                              // two characters at most per piece
      {"1:2:3:4:5:6:7:8", "01:02:03:04:05:06:07:08"},  // the count of pieces is kept
      {"A", "0A"},
      {"zz:1", "00:01"},  // a non-hex character is a 0 digit
      {"g1:Fg", "01:F0"},
      {"::5", "00:00:05"},        // empty pieces are 0
      {"1B-2C", "1B"},            // one piece, read as "1B"
      {"00:00:00:00:00:00", ""},  // all zero: empty
      {"0:0:0:0:0:0", ""},
      {":", ""},
      {"x", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    // Starting from a non-zero address shows that setText replaces the old value even when the new
    // one is empty.
    VxMacaddress m(VxString("11:22"));
    m.setText(c.text);
    EXPECT_STREQ(m.text().value(), *c.value ? c.value : "00:00:00:00:00:00") << c.text;
    EXPECT_EQ(VxMacaddress(VxString(c.text)).isZero(), *c.value == '\0') << c.text;
    // What setText stores is what travels.
    m.toBuffer();
    EXPECT_EQ(bufferOf(m), bodyWithValue(c.value)) << c.text;
  }
}

TEST(VxMacaddressSetText, FromItsOwnText) {
  VxMacaddress m(VxString("a:b:c"));
  // text() returns a reference, so the argument can be the very string being replaced; setText
  // must finish reading it before it overwrites the value.
  m.setText(m.text());
  EXPECT_STREQ(m.text().value(), "0A:0B:0C");
  VxMacaddress zero;
  // Here the argument is the zero text, which has to become the empty value again and not be
  // stored literally.
  zero.setText(zero.text());
  EXPECT_TRUE(zero.isZero());
  m.toBuffer();
  zero.toBuffer();
  EXPECT_EQ(bufferOf(zero), hexBytes("00 00 00 01  00 01 00 03 00 00 00 00"));
}

TEST(VxMacaddressText, EmptyValueReadsAsTheSharedZeroText) {
  const VxMacaddress a;
  const VxMacaddress b(VxString("0:0:0:0:0:0"));
  EXPECT_STREQ(a.text().value(), "00:00:00:00:00:00");
  // The addresses are compared, not the characters: two empty values must hand out the same string
  // object.
  EXPECT_EQ(&a.text(), &b.text());
  EXPECT_TRUE(a.isZero());
  std::ostringstream os;
  os << a << ' ' << VxMacaddress(VxString("0:1b:2:c:d:e"));
  EXPECT_EQ(os.str(), "00:00:00:00:00:00 00:1B:02:0C:0D:0E");

  const std::string path = ::testing::TempDir() + "vx_macaddress_test.log";
  // The first line is what gets checked, so a file left by an earlier run must go first.
  std::remove(path.c_str());
  VxLogStream log;
  log.setFileName(path.c_str());
  log << a << ' ' << VxMacaddress(VxString("aa:b"));
  // The log is still open here, so what was streamed must already have reached the file.
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "00:00:00:00:00:00 AA:0B");
  std::remove(path.c_str());
}

TEST(VxMacaddressText, IsZeroOfReceivedValues) {
  // Received values are stored as they came, so isZero reads each piece by the setText rule.
  struct Case {
    const char* value;
    bool zero;
  };
  // Two characters count per piece: "0:100" is non-zero because its second piece reads as "10",
  // and "aa-bb" is one piece read as "aa".
  const Case cases[] = {
      {"00:00:00:00:00:00", true}, {"0:000:0", true},   {"0g:g0:zz", true}, {"::", true},
      {"00:00:01", false},         {"01:00:00", false}, {"0:100", false},   {"aa-bb", false},
  };
  for (const Case& c : cases) {
    const VxMacaddress m = received(c.value);
    EXPECT_STREQ(m.text().value(), c.value);
    EXPECT_EQ(m.isZero(), c.zero) << c.value;
  }
}

TEST(VxMacaddressSyntax, MacAddressTexts) {
  // Exactly six groups are needed, in either letter case, each worth at most ff; leading zeros may
  // be of any number.
  const char* accepted[] = {"00:1b:2C:3d:4E:5f", "000:1:2:3:4:ff", "AA:BB:CC:DD:EE:FF", "0:0:0:0:0:0",
                            "00000000000000000000000000ff:1:2:3:4:5"};
  for (const char* text : accepted) EXPECT_TRUE(isMacAddressText(text)) << text;

  const char* refused[] = {
      "", "00:1B:2C:3D:4E", "00:1B:2C:3D:4E:5F:", "00:1B:2C:3D:4E:5F:00", ":00:1B:2C:3D:4E:5F", "00::2C:3D:4E:5F",
      "00-1B-2C-3D-4E-5F", " 00:1B:2C:3D:4E:5F", "00:1B:2C:3D:4E:5F ", "00:1B:2C:3D:4E:100", "00:1B:2C:3D:4E:5G",
      "0x:1:2:3:4:5",
      // Long groups are too large, however their digits would wrap in a fixed-size number.
      "00:1B:2C:3D:4E:1000000ff",                  // 2^32 + ff
      "00:1B:2C:3D:4E:100000000000000ff",          // 2^64 + ff
      "123456789012345678901234567890:1:2:3:4:5",  // 30 digits
  };
  for (const char* text : refused) EXPECT_FALSE(isMacAddressText(text)) << text;
  // The length 18 takes in the NUL after the 17 visible characters, so a check that stopped at the
  // NUL would wrongly accept this text.
  EXPECT_FALSE(isMacAddressText(VxString("00:1B:2C:3D:4E:5F\0", 18)));
}

TEST(VxMacaddressPack, TaggedForm) {
  VxMacaddress m(VxString("aa:bb"));
  m.toBuffer();
  EXPECT_EQ(bufferOf(m), hexBytes("00 00 00 01  00 01 00 03 00 00 00 05 41 41 3a 42 42"));

  // Stored as received, without normalising.
  VxMacaddress r;
  EXPECT_EQ(readBytes(r, hexBytes("00 00 00 01  00 01 00 03 00 00 00 05 61 61 2d 62 62")), VX_BUFFER_OK);
  EXPECT_STREQ(r.text().value(), "aa-bb");
  // A zero-length string leaves the value as it was.
  EXPECT_EQ(readBytes(r, hexBytes("00 00 00 01  00 01 00 03 00 00 00 00")), VX_BUFFER_OK);
  // A zero address is sent with length 0, so reading it into a record that already holds an
  // address does not clear that address.
  EXPECT_STREQ(r.text().value(), "aa-bb");
  // Round trip.
  VxMacaddress back;
  EXPECT_EQ(readBytes(back, bufferOf(m)), VX_BUFFER_OK);
  EXPECT_STREQ(back.text().value(), "AA:BB");
}

TEST(VxMacaddressPack, TextForm) {
  VxMacaddress m(VxString("0:1b:2:c:d:e"));
  m.toText();
  const std::string doc =
      "<version>1</version>\n<object type = 'macaddress'>\n\t<value>00:1B:02:0C:0D:0E</value>\n</object>";
  EXPECT_EQ(textOf(m), doc);
  VxMacaddress back;
  EXPECT_EQ(readText(back, wrapped(doc)), VX_TEXT_OK);
  EXPECT_STREQ(back.text().value(), "00:1B:02:0C:0D:0E");

  // The empty value is written empty, never as the zero text.
  VxMacaddress zero;
  zero.toText();
  EXPECT_EQ(textOf(zero), "<version>1</version>\n<object type = 'macaddress'>\n\t<value></value>\n</object>");

  // The text form follows the same rule as the tagged one: "0:1b" is kept and not padded to
  // "00:1B".
  VxMacaddress r;
  EXPECT_EQ(readText(r, wrapped("<version>1</version>\n<object type = 'macaddress'>\n\t<value>0:1b</value>\n"
                                "</object>")),
            VX_TEXT_OK);
  EXPECT_STREQ(r.text().value(), "0:1b");
}

TEST(VxMacaddressCopy, CopiesTheValueTextUnchanged) {
  const VxMacaddress raw = received("aa:b");
  VxMacaddress a(raw);
  EXPECT_STREQ(a.text().value(), "aa:b");
  VxMacaddress b(VxString("1:2"));
  b = raw;
  EXPECT_STREQ(b.text().value(), "aa:b");
  // Copying an empty address does clear the target, unlike reading a zero-length string.
  b.copyFrom(VxMacaddress());
  EXPECT_TRUE(b.isZero());
  b.toBuffer();
  EXPECT_EQ(bufferOf(b), hexBytes("00 00 00 01  00 01 00 03 00 00 00 00"));
}

// A hardware address held by value in another record: one nested object of class 155.
class Sender : public VxRecord<Sender> {
 public:
  static constexpr int kClassId = 921;
  static constexpr const char* kTypeName = "sender";
  static const VxMembers<Sender>& members() {
    static const VxMembers<Sender> m = {vxMember<&Sender::mac>("mac", 2)};
    return m;
  }
  VxMacaddress mac;
};

TEST(VxMacaddressPack, NestedInARecord) {
  Sender s;
  s.mac.setText("0:1b");
  s.toBuffer();
  // Tag 2, type 4, class 0x9b = 155 and length 0x0d = 13: the inner string element takes 2 + 2 + 4
  // bytes of header and 5 of text.
  const Bytes bytes =
      hexBytes("00 00 00 01  00 02 00 04 00 00 00 9b 00 00 00 0d  00 01 00 03 00 00 00 05 30 30 3a 31 42");
  EXPECT_EQ(bufferOf(s), bytes);
  Sender t;
  EXPECT_EQ(readBytes(t, bytes), VX_BUFFER_OK);
  EXPECT_STREQ(t.mac.text().value(), "00:1B");
}

}  // namespace

}  // namespace vx_macaddress_test
