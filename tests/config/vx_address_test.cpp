#include "vx_address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "vx_bytes.h"
#include "vx_host_lookup.h"
#include "vx_log_stream.h"
#include "vx_record_forms.h"

namespace vx_address_test {

namespace {

// None of the accepted texts yields this value, so a parse that reports success without storing
// anything is noticed.
const int kPreset = 0x0A0B0C0D;  // 10.11.12.13

uint32_t bits(const VxAddress& a) { return static_cast<uint32_t>(a.value()); }

// The copy into a std::string makes EXPECT_EQ compare characters, and it outlives whatever text()
// returned.
std::string dotted(const VxAddress& a) { return a.text().value(); }

std::string hex(const VxAddress& a) { return a.hexText().value(); }

// A work item holds one address: its flag shares the record base's spare byte.
TEST(VxAddressSize, AnAddressTakesNoMoreRoomThanTheRecordBase) { EXPECT_EQ(sizeof(VxAddress), sizeof(VxPack)); }

TEST(VxAddressParse, AcceptedTexts) {
  struct Case {
    const char* text;
    uint32_t value;
  };
  const Case cases[] = {
      {"192.168.1.10", 0xC0A8010A},
      {"0.0.0.0", 0x00000000},
      {"255.255.255.255", 0xFFFFFFFF},
      {"010.001.1.1", 0x0A010101},       // leading zeros are decimal
      {"1-2-3-4", 0x01020304},           // any non-digit separates
      {"1..3.4", 0x01000304},            // an empty piece is 0
      {"300.1.1.1", 0x2C010101},         // each piece kept in 8 bits
      {"1.2.3.4294967297", 0x01020301},  // 2^32 + 1 -> 1
      {"1.2.3", 0x01020300},             // missing pieces are 0
      {"7", 0x07000000},
      {"", 0x00000000},
      {"a.b", 0x00000000},  // four empty pieces
  };
  for (const Case& c : cases) {
    VxAddress a(kPreset);
    EXPECT_TRUE(a.parse(c.text)) << c.text;
    EXPECT_EQ(bits(a), c.value) << c.text;
    EXPECT_FALSE(a.isUnset()) << c.text;

    // The same text on an unset address: success clears the flag even when the value stays 0, as
    // with the empty text.
    VxAddress unset;
    EXPECT_TRUE(unset.parse(c.text)) << c.text;
    EXPECT_FALSE(unset.isUnset()) << c.text;
    EXPECT_EQ(VxAddress(VxString(c.text)).value(), a.value()) << c.text;
  }
}

// The limit is three separators. "1.2.3.4." has a fourth, which opens a fifth, empty piece, and a
// leading space does the same at the front. "a.b" passes above with three non-digits, while
// "a.b.c" has five.
TEST(VxAddressParse, RefusedTextsLeaveTheAddressAlone) {
  const char* texts[] = {"1.2.3.4.5", "1.2.3.4.", " 1.2.3.4", "1.2.3.4 ", "1.2.3.4\n", "1 2 3 4 5", "....", "a.b.c"};
  for (const char* text : texts) {
    VxAddress set(kPreset);
    EXPECT_FALSE(set.parse(text)) << text;
    EXPECT_EQ(set.value(), kPreset) << text;
    EXPECT_FALSE(set.isUnset()) << text;

    VxAddress unset;
    EXPECT_FALSE(unset.parse(text)) << text;
    EXPECT_TRUE(unset.isUnset()) << text;

    // A constructor has no result to return, so a refused text shows only as value 0 with the flag
    // still unset.
    const VxAddress made{VxString(text)};
    EXPECT_EQ(made.value(), 0) << text;
    EXPECT_TRUE(made.isUnset()) << text;
  }
  // An embedded NUL is a separator like any other non-digit.
  VxAddress a;
  // The length is passed because a NUL would end a plain C string after "1". The literal is split
  // so that the 2 is not read as part of an octal escape.
  EXPECT_TRUE(
      a.parse(VxString("1\0"
                       "2.3.4",
                       7)));
  EXPECT_EQ(bits(a), 0x01020304u);
  // Length 8 counts the final NUL, which is a fourth separator and so is refused.
  EXPECT_FALSE(a.parse(VxString("1.2.3.4\0", 8)));
}

TEST(VxAddressText, DottedAndHexForms) {
  struct Case {
    uint32_t value;
    const char* dotted;
    const char* hex;
  };
  const Case cases[] = {
      {0xC0A8010A, "192.168.1.10", "C0.A8.01.0A"}, {0x0A000005, "10.0.0.5", "0A.00.00.05"},
      {0x00000000, "0.0.0.0", "00.00.00.00"},      {0xFFFFFFFF, "255.255.255.255", "FF.FF.FF.FF"},
      {0x7F000001, "127.0.0.1", "7F.00.00.01"},    {0x80FF0010, "128.255.0.16", "80.FF.00.10"},
  };
  for (const Case& c : cases) {
    const VxAddress a(static_cast<int>(c.value));
    // Building from an integer marks the address as set, even for the value 0.
    EXPECT_FALSE(a.isUnset());
    EXPECT_EQ(dotted(a), c.dotted);
    EXPECT_EQ(hex(a), c.hex);
    // Round trip through the parser.
    VxAddress back;
    EXPECT_TRUE(back.parse(c.dotted));
    EXPECT_EQ(bits(back), c.value) << c.dotted;
    std::ostringstream os;
    os << a;
    EXPECT_EQ(os.str(), c.dotted);
  }
  EXPECT_EQ(dotted(VxAddress()), "0.0.0.0");
}

TEST(VxAddressText, ToTheLogStream) {
  const std::string path = ::testing::TempDir() + "vx_address_test.log";
  std::remove(path.c_str());
  VxLogStream log;
  log.setFileName(path.c_str());
  log << VxAddress(0x0A000005) << ' ' << VxAddress();
  // The log is still open and no line end was written, so the text must have reached the file by
  // now without waiting for the log's destructor.
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "10.0.0.5 0.0.0.0");
  std::remove(path.c_str());
}

TEST(VxAddressSyntax, DottedQuads) {
  const char* accepted[] = {"1.2.3.4",         "010.001.1.1",  "0.0.0.0",
                            "255.255.255.255", "192.168.1.10", "0000000000000000000000000001.2.3.4"};
  for (const char* text : accepted) EXPECT_TRUE(isDottedQuad(text)) << text;

  const char* refused[] = {
      "",
      "300.1.1.1",
      "256.1.1.1",
      "1.2.3",
      "1.2.3.4 ",
      " 1.2.3.4",
      "1.2.3.4.",
      ".1.2.3",
      "1..2.3",
      "1.2.3.4.5",
      "1-2-3-4",
      "+1.2.3.4",
      "1.2.3.0x4",
      "1.2.3.a",
      "...",
      // Long groups are too large, however their digits would wrap in a fixed-size number.
      "1.2.3.4294967297",                      // 2^32 + 1
      "1.2.3.4294967296",                      // 2^32
      "1.2.3.18446744073709551617",            // 2^64 + 1
      "123456789012345678901234567890.1.1.1",  // 30 digits
      "1.2.3.256000000000000000000000000000",
  };
  for (const char* text : refused) EXPECT_FALSE(isDottedQuad(text)) << text;
  EXPECT_FALSE(isDottedQuad(VxString("1.2.3.4\0", 8)));
}

TEST(VxAddressCopy, ValueAndUnsetFlagTravelTogether) {
  VxAddress set(0x01020304);
  VxAddress unset;
  // Gives the address a real value first, so that reset has both a value and a flag to clear.
  ASSERT_TRUE(unset.parse("9.9.9.9"));
  unset.reset();
  EXPECT_EQ(unset.value(), 0);
  EXPECT_TRUE(unset.isUnset());

  // The target goes from unset to set and back, so each step has to carry over both the value and
  // the flag.
  VxAddress a(unset);
  a = set;
  EXPECT_EQ(a.value(), 0x01020304);
  EXPECT_FALSE(a.isUnset());
  a.copyFrom(unset);
  EXPECT_EQ(a.value(), 0);
  EXPECT_TRUE(a.isUnset());
  const VxAddress b(set);
  EXPECT_EQ(b.value(), 0x01020304);
  EXPECT_FALSE(b.isUnset());

  // The pack state stays each address's own.
  set.toBuffer();
  VxAddress c;
  c = set;
  EXPECT_EQ(c.bufferLength(), 0);
}

TEST(VxAddressPack, TaggedForm) {
  VxAddress a(0x01020304);
  a.toBuffer();
  // The value is the last four bytes, high byte first.
  EXPECT_EQ(bufferOf(a), hexBytes("00 00 00 01  00 01 00 01 01 02 03 04"));

  VxAddress none;
  none.toBuffer();
  // The flag is not packed: an unset address goes out as value 0.
  EXPECT_EQ(bufferOf(none), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));

  // Reading assigns the value only: an unset address stays unset, a set one stays set.
  VxAddress unset;
  EXPECT_EQ(readBytes(unset, hexBytes("00 00 00 01  00 01 00 01 c0 a8 01 0a")), VX_BUFFER_OK);
  EXPECT_EQ(bits(unset), 0xC0A8010Au);
  EXPECT_TRUE(unset.isUnset());
  VxAddress set(7);
  EXPECT_EQ(readBytes(set, bufferOf(a)), VX_BUFFER_OK);
  EXPECT_EQ(set.value(), 0x01020304);
  EXPECT_FALSE(set.isUnset());
  // An element under another tag is skipped.
  EXPECT_EQ(readBytes(set, hexBytes("00 00 00 01  00 02 00 01 00 00 00 09")), VX_BUFFER_OK);
  EXPECT_EQ(set.value(), 0x01020304);
}

TEST(VxAddressPack, TextForm) {
  VxAddress a(static_cast<int>(0xC0A8010Au));  // 3232235786 - 2^32
  a.toText();
  // The text form writes the signed value, so addresses with the top bit set appear as negative
  // numbers and must be read back with their sign.
  const std::string doc = "<version>1</version>\n<object type = 'address'>\n\t<value>-1062731510</value>\n</object>";
  EXPECT_EQ(textOf(a), doc);

  VxAddress back;
  EXPECT_EQ(readText(back, wrapped(doc)), VX_TEXT_OK);
  EXPECT_EQ(bits(back), 0xC0A8010Au);
  EXPECT_TRUE(back.isUnset());

  VxAddress set(5);
  EXPECT_EQ(readText(set, wrapped("<version>1</version>\n<object type = 'address'>\n\t<value>16909060</value>\n"
                                  "</object>")),
            VX_TEXT_OK);
  // 16909060 = 1 * 2^24 + 2 * 2^16 + 3 * 2^8 + 4.
  EXPECT_EQ(set.value(), 0x01020304);
  EXPECT_FALSE(set.isUnset());
}

// An address held by value in another record: one nested object of class 13.
class Peer : public VxRecord<Peer> {
 public:
  static constexpr int kClassId = 920;
  static constexpr const char* kTypeName = "peer";
  static const VxMembers<Peer>& members() {
    static const VxMembers<Peer> m = {vxMember<&Peer::address>("address", 3)};
    return m;
  }
  VxAddress address;
};

TEST(VxAddressPack, NestedInARecord) {
  Peer p;
  p.address = VxAddress(0x7F000001);
  p.toBuffer();
  // 00 03 is the tag given in members(), 0d is class 13 and 08 is the length of the nested bytes.
  // The nested address has no leading 00 00 00 01 of its own.
  const Bytes bytes = hexBytes("00 00 00 01  00 03 00 04 00 00 00 0d 00 00 00 08  00 01 00 01 7f 00 00 01");
  EXPECT_EQ(bufferOf(p), bytes);
  Peer q;
  EXPECT_EQ(readBytes(q, bytes), VX_BUFFER_OK);
  EXPECT_EQ(q.address.value(), 0x7F000001);
  EXPECT_TRUE(q.address.isUnset());

  p.toText();
  EXPECT_EQ(textOf(p),
            "<version>1</version>\n"
            "<object type = 'peer'>\n"
            "\t<address>\n"
            "\t\t<object type = 'address'>\n"
            "\t\t\t<value>2130706433</value>\n"
            "\t\t</object>\n"
            "\t</address>\n"
            "</object>");
  Peer r;
  EXPECT_EQ(readText(r, wrapped(textOf(p))), VX_TEXT_OK);
  EXPECT_EQ(r.address.value(), 0x7F000001);
}

// Replaces the host lookup for one test and records what reached it.
struct FakeLookup {
  // lookup is a static function with no object to hold its state, so the state is static and
  // outlives each test; the constructor therefore clears it.
  static inline int calls = 0;
  static inline std::string lastName;
  static inline bool answers = true;
  static bool lookup(const char* name, uint32_t& address) {
    ++calls;
    lastName = name;
    if (answers) address = 0x7F000005;
    return answers;
  }
  FakeLookup() {
    calls = 0;
    lastName.clear();
    answers = true;
    previous = setHostLookup(lookup);
  }
  // Runs even when a test leaves early, so the fake does not stay installed for later tests.
  ~FakeLookup() { setHostLookup(previous); }
  VxHostLookup previous;
};

TEST(VxAddressResolve, DottedQuadsNeverReachTheLookup) {
  FakeLookup fake;
  const struct {
    const char* text;
    uint32_t value;
  } cases[] = {{"010.001.1.1", 0x0A010101}, {"127.0.0.1", 0x7F000001}, {"0.0.0.0", 0}};
  // The first case must be read as decimal. C library address routines such as inet_aton take a
  // leading 0 as octal and would turn 010 into 8.
  for (const auto& c : cases) {
    const VxAddress a = resolveHostAddress(c.text);
    EXPECT_EQ(bits(a), c.value) << c.text;
    EXPECT_FALSE(a.isUnset()) << c.text;
  }
  EXPECT_EQ(FakeLookup::calls, 0);
}

TEST(VxAddressResolve, NamesGoToTheLookup) {
  FakeLookup fake;
  VxAddress a = resolveHostAddress("render-node");
  EXPECT_EQ(FakeLookup::lastName, "render-node");
  EXPECT_EQ(bits(a), 0x7F000005u);
  EXPECT_FALSE(a.isUnset());
  // Not a dotted quad, so not read by the parser either.
  resolveHostAddress("300.1.1.1");
  EXPECT_EQ(FakeLookup::lastName, "300.1.1.1");
  EXPECT_EQ(FakeLookup::calls, 2);

  FakeLookup::answers = false;
  a = resolveHostAddress("render-node");
  EXPECT_EQ(a.value(), 0);
  EXPECT_TRUE(a.isUnset());
  // Names that cannot be asked for as they stand are not asked for.
  EXPECT_TRUE(resolveHostAddress("").isUnset());
  // As a C string this name would end at the NUL and ask for "local" instead. The count stays at
  // 3: two answered names and one that failed.
  EXPECT_TRUE(resolveHostAddress(VxString("local\0host", 10)).isUnset());
  EXPECT_EQ(FakeLookup::calls, 3);
}

TEST(VxAddressResolve, SystemLookupOfLocalhost) {
  const VxAddress a = resolveHostAddress("localhost");
  ASSERT_FALSE(a.isUnset());
  // Any 127.x.x.x address passes, since the machine's own host table decides which one it gives.
  EXPECT_EQ(a.value() >> 24, 127);
  uint32_t found = 0;
  EXPECT_TRUE(systemHostLookup("127.0.0.1", found));
  EXPECT_EQ(found, 0x7F000001u);
  // The 9 is a marker: a failed lookup must leave the caller's variable untouched.
  found = 9;
  EXPECT_FALSE(systemHostLookup("", found));
  EXPECT_EQ(found, 9u);
}

}  // namespace

}  // namespace vx_address_test
