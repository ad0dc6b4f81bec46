/*
 * Checks a tally of eleven status counters: how a code picks its counter, what the derived sums
 * include, and how the values travel as plain text, tagged bytes and a text document. One fixed
 * order, running first and badlogin last, underlies the plain text, the tags 0 to 10 and the
 * document's members, so moving a counter breaks literals in several tests at once. The packing
 * tests fill a form with toBuffer or toText, compare it, then read it into a second tally.
 */
#include "vx_status_tally.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "vx_bytes.h"
#include "vx_status.h"

namespace vx_status_tally_test {

namespace {

std::string textOfTally(const VxStatusTally& t) { return t.toString().value(); }

// Every counter different: counter of tag k holds 2^k (running 1, blocked 2 ... badlogin 1024).
VxStatusTally powersOfTwo() {
  // Distinct powers of two let a sum name its own terms: 612 can only be 4 + 32 + 64 + 512. No
  // counter is zero, so the reading tests can see whether a value was overwritten or kept.
  VxStatusTally t;
  t.setRunning(1);
  t.setBlocked(2);
  t.setComplete(4);
  t.setPending(8);
  t.setSuspended(16);
  t.setFailed(32);
  t.setKilled(64);
  t.setWaiting(128);
  t.setUnknown(256);
  t.setWarning(512);
  t.setBadlogin(1024);
  return t;
}

void expectSame(const VxStatusTally& a, const VxStatusTally& b) { EXPECT_EQ(textOfTally(a), textOfTally(b)); }

TEST(VxStatusTallyCount, EachCodeCountsUnderItsCounter) {
  struct Case {
    int code;
    const char* text;  // the tally after adding 3 for the code
  };
  // The codes none, saved and paused have no counter of their own and land in unknown, the ninth
  // position, together with numbers that match no code, here 7 and -1.
  const Case cases[] = {
      {VX_STATUS_RUNNING, "3 0 0 0 0 0 0 0 0 0 0"},
      {VX_STATUS_BLOCKED, "0 3 0 0 0 0 0 0 0 0 0"},
      {VX_STATUS_COMPLETE, "0 0 3 0 0 0 0 0 0 0 0"},
      {VX_STATUS_PENDING, "0 0 0 3 0 0 0 0 0 0 0"},
      {VX_STATUS_SUSPENDED, "0 0 0 0 3 0 0 0 0 0 0"},
      {VX_STATUS_FAILED, "0 0 0 0 0 3 0 0 0 0 0"},
      {VX_STATUS_KILLED, "0 0 0 0 0 0 3 0 0 0 0"},
      {VX_STATUS_WAITING, "0 0 0 0 0 0 0 3 0 0 0"},
      {VX_STATUS_NONE, "0 0 0 0 0 0 0 0 3 0 0"},
      {VX_STATUS_SAVED, "0 0 0 0 0 0 0 0 3 0 0"},
      {VX_STATUS_PAUSED, "0 0 0 0 0 0 0 0 3 0 0"},
      {7, "0 0 0 0 0 0 0 0 3 0 0"},
      {-1, "0 0 0 0 0 0 0 0 3 0 0"},
      {VX_STATUS_WARNING, "0 0 0 0 0 0 0 0 0 3 0"},
      {VX_STATUS_BADLOGIN, "0 0 0 0 0 0 0 0 0 0 3"},
  };
  for (const Case& c : cases) {
    VxStatusTally t;
    t.addCount(c.code, 3);
    EXPECT_EQ(textOfTally(t), c.text) << c.code;
    EXPECT_EQ(t.countOf(c.code), 3) << c.code;
    // Counts may go below zero: 3 - 5 leaves -2, with no clamping.
    t.addCount(c.code, -5);
    EXPECT_EQ(t.countOf(c.code), -2) << c.code;
  }
}

TEST(VxStatusTallyCount, TalliesAStatusColumn) {
  const int codes[] = {VX_STATUS_RUNNING, VX_STATUS_RUNNING, VX_STATUS_COMPLETE, VX_STATUS_COMPLETE, VX_STATUS_COMPLETE,
                       VX_STATUS_PAUSED,  VX_STATUS_WAITING, VX_STATUS_BADLOGIN, VX_STATUS_FAILED,   VX_STATUS_NONE};
  VxStatusTally t;
  for (int code : codes) t.addCount(code, 1);
  EXPECT_EQ(textOfTally(t), "2 0 3 0 0 1 0 1 2 0 1");
  // The ten entries split into 4 done (three complete, one failed), 3 active (two running, one
  // waiting), 2 unknown (paused, none) and 1 badlogin; the last two groups enter total alone.
  EXPECT_EQ(t.doneCount(), 4);
  EXPECT_EQ(t.activeCount(), 3);
  EXPECT_EQ(t.assignedCount(), 3);
  EXPECT_EQ(t.total(), 10);
  EXPECT_EQ(t.running(), 2);
  EXPECT_EQ(t.complete(), 3);
  EXPECT_EQ(t.unknown(), 2);
  EXPECT_EQ(t.badlogin(), 1);
}

TEST(VxStatusTallySums, EachSumTakesExactlyItsCounters) {
  const VxStatusTally t = powersOfTwo();
  EXPECT_EQ(t.doneCount(), 4 + 32 + 64 + 512);       // complete failed killed warning
  // Badlogin is left out here although VxStatus treats its code 0x145 as active. With unknown
  // outside both sums too, 612 + 155 + 256 + 1024 gives the total of 2047.
  EXPECT_EQ(t.activeCount(), 1 + 2 + 8 + 16 + 128);  // running blocked pending suspended waiting
  EXPECT_EQ(t.assignedCount(), 1 + 16 + 128);        // running suspended waiting
  EXPECT_EQ(t.total(), 2047);
  EXPECT_EQ(textOfTally(t), "1 2 4 8 16 32 64 128 256 512 1024");
}

TEST(VxStatusTallyArithmetic, AddClearCopyAndWrap) {
  VxStatusTally t = powersOfTwo();
  t.add(powersOfTwo());
  EXPECT_EQ(textOfTally(t), "2 4 8 16 32 64 128 256 512 1024 2048");

  VxStatusTally copy(t);
  expectSame(copy, t);
  VxStatusTally other;
  // copyFrom returns its target, so the chained clear empties other, while t still totals 2 * 2047
  // = 4094.
  other.copyFrom(t).clear();
  EXPECT_EQ(textOfTally(other), "0 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(t.total(), 4094);
  other = t;
  expectSame(other, t);

  // Counting past the int limits wraps instead of overflowing.
  VxStatusTally edge;
  edge.setRunning(INT_MAX);
  edge.addCount(VX_STATUS_RUNNING, 1);
  EXPECT_EQ(edge.running(), INT_MIN);
  // Running is INT_MIN at this point, so the two add up to -2^32, which wraps to 0 in 32 bits.
  edge.setWaiting(INT_MIN);
  EXPECT_EQ(edge.assignedCount(), 0);
}

TEST(VxStatusTallyText, ReadsTheCountersInTagOrder) {
  struct Case {
    const char* text;
    const char* counters;  // toString after reading
  };
  // Reading ends at the first character that fits neither a number nor a space, and counters not
  // reached become 0: "3 x 4" loses the 4. A leading space ends an empty first number, so " 3 4"
  // leaves running at 0 and puts 3 in blocked, whereas extra spaces after a number are skipped. A
  // twelfth number is ignored.
  const Case cases[] = {
      {"2 0 5 0 0 0 0 0 0 0 0", "2 0 5 0 0 0 0 0 0 0 0"},
      {"3 4", "3 4 0 0 0 0 0 0 0 0 0"},
      {"3 x 4", "3 0 0 0 0 0 0 0 0 0 0"},
      {"3   4   ", "3 4 0 0 0 0 0 0 0 0 0"},
      {"1 2 3 4 5 6 7 8 9 10 11 12", "1 2 3 4 5 6 7 8 9 10 11"},
      {"", "0 0 0 0 0 0 0 0 0 0 0"},
      {" 3 4", "0 3 4 0 0 0 0 0 0 0 0"},  // the first number starts at the first character
      {"007 08", "7 8 0 0 0 0 0 0 0 0 0"},
      {"3\t4", "3 0 0 0 0 0 0 0 0 0 0"},  // only the space is a blank
      // Negative counters read back as written.
      {"-1 2", "-1 2 0 0 0 0 0 0 0 0 0"},
      {"5 -3 -0", "5 -3 0 0 0 0 0 0 0 0 0"},
      {"-2147483648 2147483647", "-2147483648 2147483647 0 0 0 0 0 0 0 0 0"},
      // A minus sign that does not start a number ends the reading like any other character.
      {"3-4 5", "3 0 0 0 0 0 0 0 0 0 0"},
      {"3 - 4", "3 0 0 0 0 0 0 0 0 0 0"},
      {"3 --4", "3 0 0 0 0 0 0 0 0 0 0"},
      {"-", "0 0 0 0 0 0 0 0 0 0 0"},
      // Runs beyond the int range saturate.
      {"99999999999999999999 -99999999999999999999 2147483648", "2147483647 -2147483648 2147483647 0 0 0 0 0 0 0 0"},
  };
  for (const Case& c : cases) {
    // Starting from non-zero counters proves that fromString resets what the text does not
    // mention; a new tally would hide a leftover.
    VxStatusTally t = powersOfTwo();
    t.fromString(c.text);
    EXPECT_EQ(textOfTally(t), c.counters) << '"' << c.text << '"';
  }
}

TEST(VxStatusTallyText, NegativeCountersRoundTrip) {
  VxStatusTally t;
  t.setRunning(-1);
  t.setComplete(5);
  t.setUnknown(INT_MIN);
  t.setBadlogin(INT_MAX);
  t.setWaiting(-40);
  const VxString text = t.toString();
  EXPECT_STREQ(text.value(), "-1 0 5 0 0 0 0 -40 -2147483648 0 2147483647");
  VxStatusTally back = powersOfTwo();
  back.fromString(text);
  expectSame(back, t);
}

TEST(VxStatusTallyPack, TaggedFormStartsAtTagZero) {
  VxStatusTally t;
  t.setRunning(2);
  t.setComplete(5);
  t.setBadlogin(-1);
  t.toBuffer();
  // After the leading four bytes each counter takes eight, tag, 00 01 and a big-endian value, so
  // the body has 4 + 11 * 8 = 92 bytes. Zero counters are written as well.
  const Bytes bytes = hexBytes(
      "00 00 00 01"
      " 00 00 00 01 00 00 00 02"    // running
      " 00 01 00 01 00 00 00 00"    // blocked
      " 00 02 00 01 00 00 00 05"    // complete
      " 00 03 00 01 00 00 00 00"    // pending
      " 00 04 00 01 00 00 00 00"    // suspended
      " 00 05 00 01 00 00 00 00"    // failed
      " 00 06 00 01 00 00 00 00"    // killed
      " 00 07 00 01 00 00 00 00"    // waiting
      " 00 08 00 01 00 00 00 00"    // unknown
      " 00 09 00 01 00 00 00 00"    // warning
      " 00 0a 00 01 ff ff ff ff");  // badlogin
  EXPECT_EQ(bufferOf(t), bytes);
  EXPECT_EQ(t.classId(), 32);

  VxStatusTally back = powersOfTwo();
  EXPECT_EQ(readBytes(back, bytes), VX_BUFFER_OK);
  expectSame(back, t);

  // Elements in any order; a counter the input lacks keeps its value.
  VxStatusTally some = powersOfTwo();
  // Tag 10 comes first and sets badlogin to 9, then tag 0 sets running to ff ff ff fd, which is
  // -3. Unlike fromString, reading bytes does not reset the other nine counters.
  EXPECT_EQ(readBytes(some, hexBytes("00 00 00 01  00 0a 00 01 00 00 00 09  00 00 00 01 ff ff ff fd")), VX_BUFFER_OK);
  EXPECT_EQ(textOfTally(some), "-3 2 4 8 16 32 64 128 256 512 9");
}

TEST(VxStatusTallyPack, TextFormInTagOrder) {
  VxStatusTally t = powersOfTwo();
  t.setKilled(-64);
  t.toText();
  const std::string doc =
      "<version>1</version>\n"
      "<object type = 'status_tally'>\n"
      "\t<running>1</running>\n"
      "\t<blocked>2</blocked>\n"
      "\t<complete>4</complete>\n"
      "\t<pending>8</pending>\n"
      "\t<suspended>16</suspended>\n"
      "\t<failed>32</failed>\n"
      "\t<killed>-64</killed>\n"
      "\t<waiting>128</waiting>\n"
      "\t<unknown>256</unknown>\n"
      "\t<warning>512</warning>\n"
      "\t<badlogin>1024</badlogin>\n"
      "</object>";
  EXPECT_EQ(textOf(t), doc);
  VxStatusTally back;
  EXPECT_EQ(readText(back, wrapped(doc)), VX_TEXT_OK);
  expectSame(back, t);
}

}  // namespace

}  // namespace vx_status_tally_test
