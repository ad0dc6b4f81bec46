/*
 * Checks how an error object turns a number and a set of named values into a message, and how it
 * is copied, written and read back. The number picks a text and the values fill its placeholders
 * when message() is called, so either part can change without the other. A number with no text of
 * its own gives "general error", and a placeholder with no value gives nothing. The round trips
 * write an object in the tagged or the text form and read it into a fresh one. One test works on
 * the shared last error and puts its state back at the end.
 */
#include "vx_err.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "vx_bytes.h"

namespace vx_err_test {

namespace {

// Copies by length and not up to the first zero byte, so a stray zero byte inside a message makes
// a comparison fail instead of cutting the text short.
std::string messageOf(const VxErr& e) {
  const VxString m = e.message();
  return std::string(m.value(), static_cast<size_t>(m.length()));
}

// A new object starts with number 0, which has no text of its own, so its message is the general
// one. Its set of values exists from the start but is empty.
TEST(VxErr, Identity) {
  VxErr e;
  EXPECT_EQ(e.classId(), 175);
  EXPECT_STREQ(e.typeName().value(), "err");
  EXPECT_EQ(e.number(), 0);
  EXPECT_EQ(e.values().values().count(), 0);
  EXPECT_EQ(messageOf(e), "general error");
  EXPECT_EQ(VxErr(17).number(), 17);
}

// Every catalogue text, with ERROR = "broken pipe", VERSION = "12" and SIZE = "65536".
TEST(VxErr, CatalogueExpanded) {
  struct Case {
    int number;
    const char* text;
  } cases[] = {
      {1, "unable to establish key exchange"},
      {2, "openssl error: broken pipe"},
      {3, "couldn't use nonactive connection"},
      {4, "unable to compress input data"},
      {5, "tcp send socket timed out"},
      {6, "couldn't imprint connection"},
      {7, "couldn't write compressed length to header"},
      {8, "couldn't write length to header"},
      {9, "raw tcp send socket timed out"},
      {10, "couldn't open udp socket"},
      {11, "udp bind fail: broken pipe"},
      {12, "unable to resolve host name"},
      {13, "udp send fail: broken pipe"},
      {14, "unable to allocate memory for network connection"},
      {15, "tcp receive socket timed out"},
      {16, "blank message"},
      {17, "tcp receive fail: broken pipe"},
      {18, "tcp comm version doesn't match - version: 12"},
      {19, "couldn't read tcp comm length: broken pipe"},
      {20, "no data in comm"},
      {21, "unable to uncompress data"},
      {22, "openssl tcp send socket timed out"},
      {23, "openssl tcp receive fail: broken pipe"},
      {24, "openssl tcp comm version doesn't match - version: 12"},
      {25, "couldn't read openssl tcp comm length: broken pipe"},
      {26, "no data in comm"},
      {27, "couldn't allocate enough memory for udp buffer"},
      {28, "udp receive socket timed out"},
      {30, "blank message"},
      {31, "udp comm version doesn't match - version: 12"},
      {32, "host name unspecified"},
      {33, "unable to set send socket timeout"},
      {34, "unable to set receive socket timeout"},
      {35, "unable to connect to host"},
      {37, "unable to connect to host: broken pipe"},
      {38, "couldn't open tcp socket"},
      {39, "couldn't locate entry for udp protocol."},
      {40, "couldn't locate entry for tcp protocol."},
      {1039, "select fail: broken pipe"},
      {1040, "problem accepting connection"},
      {1041, "couldn't open udp socket"},
      {1042, "unable to determine local host name"},
      {1043, "couldn't open tcp socket"},
      {1044, "unable to set send socket timeout"},
      {1045, "unable to set receive socket timeout"},
      {1046, "unable to obtain socket info - broken pipe"},
      {1047, "unable to listen on socket"},
      {1048, "udp bind fail: broken pipe"},
      {1049, "openssl tcp bind fail: broken pipe"},
      {1050, "tcp bind fail: broken pipe"},
      {1051, "connection rejected - too many connections"},
      {2051, "unspecifed error"},
      {2052, "ERROR: data returned blank"},
      {2054, "access denied"},
      {3055, "message invalid"},
      {3056, "no jobs specifed to submit."},
      {3057, "supervisor not accepting jobs."},
      {3058, "job submission denied - no authorization."},
      {3059, "job submission denied - no password."},
      {3060, "job submission denied - broken pipe"},
      {3061, "couldn't find host(s)."},
      {3063, "couldn't find jobs(s)."},
      {3064, "job submission denied - must be administrator to use elite job flag."},
      {3065,
       "log file too large >65536 bytes and has been truncated. please refer to job log directory "
       "located on the supervisor for the entire file."},
      {4062, "Unable to launch job."},
      {4063, "Job data corrupt."},
      {4064, "Worker auto-mount disabled."},
      {4065, "Worker unable to satisfy requirements."},
      {4066, "Worker no cpus available."},
      {4067, "Account doesn't exist."},
      {4068, "Worker already processing new job."},
      {4069, "job not assigned."},
      {4070, "Unable to login to windows."},
      {4071, "Drive is already mounted on this host."},
      {100000, "broken pipe"},
  };
  // One object serves all the cases: the three values are set once and only the number changes. A
  // text takes just the values it names, so number 18 shows the 12 and ignores the other two.
  VxErr e;
  e.setValue("ERROR", "broken pipe");
  e.setValue("VERSION", "12");
  e.setValue("SIZE", "65536");
  for (const Case& c : cases) {
    e.setNumber(c.number);
    EXPECT_EQ(messageOf(e), c.text) << c.number;
  }
}

TEST(VxErr, NumbersWithoutATextOfTheirOwn) {
  VxErr e;
  e.setValue("ERROR", "broken pipe");
  // Most of these sit at the edges of unused stretches: 41 and 1038 enclose the one between 40 and
  // 1039, while 29 and 36 are single holes. ERROR is set all the same, which shows that the
  // general text takes no value.
  for (int number :
       {0, 29, 36, 41, 1038, 1052, 2050, 2053, 3062, 3066, 4061, 4072, 99999, 100001, -1, INT_MIN, INT_MAX}) {
    e.setNumber(number);
    EXPECT_EQ(messageOf(e), "general error") << number;
  }
}

// Only the placeholder goes; the text around it stays, spaces included. So 17 ends in the space
// after its colon, 3065 reads "> bytes", and 100000, whose text is nothing but the ERROR value,
// becomes empty.
TEST(VxErr, PlaceholdersWithoutValuesVanish) {
  struct Case {
    int number;
    const char* text;
  } cases[] = {
      {17, "tcp receive fail: "},
      {18, "tcp comm version doesn't match - version: "},
      {100000, ""},
      {3065,
       "log file too large > bytes and has been truncated. please refer to job log directory located on the "
       "supervisor for the entire file."},
  };
  for (const Case& c : cases) EXPECT_EQ(messageOf(VxErr(c.number)), c.text) << c.number;

  // Values of other names change nothing.
  VxErr e(17);
  e.setValue("VERSION", "3");
  EXPECT_EQ(messageOf(e), "tcp receive fail: ");
}

TEST(VxErr, PeerTextIsTheWholeMessage) {
  VxErr e;
  e.setNumber(VX_ERROR_PEER).setValue("ERROR", "job 12 not found: $ID (see log)");
  EXPECT_EQ(e.number(), 100000);
  // The value is inserted as it is; a '$' inside it is not expanded again.
  EXPECT_EQ(messageOf(e), "job 12 not found: $ID (see log)");
}

TEST(VxErr, NumbersAndValuesAreSetApart) {
  VxErr e;
  EXPECT_EQ(&e.setNumber(17), &e);
  e.setValue("ERROR", "first");
  // Setting a name again replaces its value, so the count at the end of the test is 1 and not 2.
  e.setValue("ERROR", "broken pipe");
  EXPECT_EQ(messageOf(e), "tcp receive fail: broken pipe");
  e.setNumber(1046);  // the values stay
  EXPECT_EQ(messageOf(e), "unable to obtain socket info - broken pipe");
  EXPECT_EQ(e.values().values().count(), 1);
}

TEST(VxErr, AssignCopiesNumberAndValues) {
  VxErr source(11);
  source.setValue("ERROR", "address in use");
  // Fills the source's buffer. The target's bufferLength() of 0 after the assignment then shows
  // that packed bytes do not travel with the number and the values.
  source.toBuffer();

  VxErr target(24);
  // This value has to be gone after the assignment: a count of 1 shows that the source's values
  // replace the target's and are not merged into them.
  target.setValue("VERSION", "9");
  target = source;
  EXPECT_EQ(target.number(), 11);
  EXPECT_EQ(target.values().values().count(), 1);
  EXPECT_EQ(messageOf(target), "udp bind fail: address in use");
  EXPECT_EQ(target.bufferLength(), 0);

  // Changing the target, and later the copy, must not alter what the source says; a values object
  // shared between them would fail here.
  target.setValue("ERROR", "changed");
  target.setNumber(13);
  EXPECT_EQ(messageOf(source), "udp bind fail: address in use");

  VxErr copy(source);
  copy.setValue("ERROR", "other");
  EXPECT_EQ(messageOf(copy), "udp bind fail: other");
  EXPECT_EQ(messageOf(source), "udp bind fail: address in use");
  // By now the target holds number 13 and ERROR = "changed", so the copy takes both and loses its
  // "other".
  EXPECT_EQ(&copy.assign(target), &copy);
  EXPECT_EQ(messageOf(copy), "udp send fail: changed");
}

TEST(VxErr, TaggedForm) {
  VxErr empty;
  // After the four version bytes, tag 1 carries the number and tag 2 the values, as one object
  // inside another. An object element has a 12-byte header: tag, type, class id and length. The
  // empty string hash holds just its 8-byte count, so its length is 8, and the object around it
  // has 12 + 8 = 20, or 0x14.
  empty.toBuffer();
  EXPECT_EQ(bufferOf(empty), hexBytes("00 00 00 01"
                                      "00 01 00 01 00 00 00 00"
                                      "00 02 00 04 00 00 00 62 00 00 00 14"
                                      "  00 01 00 04 00 00 00 38 00 00 00 08"
                                      "    00 01 00 01 00 00 00 00"));

  VxErr e(17);
  e.setValue("ERROR", "x");
  e.toBuffer();
  // With one pair the inner length is 8 for the count, 8 + 5 for the key ERROR and 8 + 1 for the
  // value x: 30, or 0x1e. The outer length adds the inner header: 30 + 12 = 42, or 0x2a. A longer
  // key or value therefore changes both lengths.
  const Bytes bytes = hexBytes(
      "00 00 00 01"
      "00 01 00 01 00 00 00 11"
      "00 02 00 04 00 00 00 62 00 00 00 2a"
      "  00 01 00 04 00 00 00 38 00 00 00 1e"
      "    00 01 00 01 00 00 00 01"
      "    00 0a 00 03 00 00 00 05 45 52 52 4f 52"
      "    00 1e 00 03 00 00 00 01 78");
  EXPECT_EQ(bufferOf(e), bytes);
  VxErr back;
  ASSERT_EQ(readBytes(back, bytes), VX_BUFFER_OK);
  EXPECT_EQ(back.number(), 17);
  EXPECT_EQ(messageOf(back), "tcp receive fail: x");
}

TEST(VxErr, TextForm) {
  VxErr e(17);
  e.setValue("ERROR", "x");
  // The text form nests as the tagged one does, with names in place of tags and class ids, and one
  // more tab for each level.
  e.toText();
  EXPECT_EQ(textOf(e),
            "<version>1</version>\n"
            "<object type = 'err'>\n"
            "\t<number>17</number>\n"
            "\t<values>\n"
            "\t\t<object type = 'macro'>\n"
            "\t\t\t<value>\n"
            "\t\t\t\t<object type = 'string_hash'>\n"
            "\t\t\t\t\t<key>ERROR</key>\n"
            "\t\t\t\t\t<element>x</element>\n"
            "\t\t\t\t</object>\n"
            "\t\t\t</value>\n"
            "\t\t</object>\n"
            "\t</values>\n"
            "</object>");
}

TEST(VxErr, RoundTripsKeepNumberAndValues) {
  VxErr e(3065);
  e.setValue("SIZE", "65536");
  e.setValue("ERROR", "a & <b>");
  // V0 = 0 to V29 = -29 join SIZE and ERROR, which makes the 32 values counted below. The ERROR
  // text holds characters that have a meaning in the text form, so it also tests their escaping.
  for (int i = 0; i < 30; ++i) e.setValue(("V" + std::to_string(i)).c_str(), std::to_string(-i).c_str());

  e.toBuffer();
  VxErr fromBytes;
  ASSERT_EQ(readBytes(fromBytes, bufferOf(e)), VX_BUFFER_OK);
  e.toText();
  VxErr fromText;
  ASSERT_EQ(readText(fromText, wrapped(textOf(e))), VX_TEXT_OK);

  for (const VxErr* back : {&fromBytes, &fromText}) {
    EXPECT_EQ(back->number(), 3065);
    EXPECT_EQ(back->values().values().count(), 32);
    EXPECT_EQ(back->message(), e.message());
    VxString out;
    EXPECT_STREQ(back->values().value("ERROR", out)->value(), "a & <b>");
    for (int i = 0; i < 30; ++i)
      EXPECT_STREQ(back->values().value(("V" + std::to_string(i)).c_str(), out)->value(), std::to_string(-i).c_str());
  }
}

TEST(VxErr, LastError) {
  VxErr& last = vxLastError();
  EXPECT_EQ(&vxLastError(), &last);
  // The object is shared, so its state is saved here and put back on the last line. The checks in
  // between are EXPECT, which carries on after a failure, so the restore is still reached.
  const VxErr saved(last);

  // This text has no placeholder, so values that earlier code left in the shared object cannot
  // change it.
  last.setNumber(VX_ERROR_ACCESS_DENIED);
  EXPECT_EQ(vxLastError().number(), 2054);
  EXPECT_EQ(messageOf(vxLastError()), "access denied");

  VxErr fromConnection(37);
  fromConnection.setValue("ERROR", "connection refused");
  vxLastError() = fromConnection;
  EXPECT_EQ(messageOf(vxLastError()), "unable to connect to host: connection refused");
  // Only the number changes; the ERROR value assigned above stays and becomes the whole message.
  vxLastError().setNumber(VX_ERROR_PEER);
  EXPECT_EQ(messageOf(vxLastError()), "connection refused");

  last = saved;
}

// EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The pattern
// is matched against the child's error stream, and ^ and $ make it cover the whole output, newline
// included.
TEST(VxErrDeathTest, ErrorExit) {
  EXPECT_EXIT(errorExit(42), testing::ExitedWithCode(1), "^Error: 42\n$");
  EXPECT_EXIT(errorExit(-7), testing::ExitedWithCode(1), "^Error: -7\n$");
}

TEST(VxErrDeathTest, OldError) {
  EXPECT_EXIT(oldError("disk on fire"), testing::ExitedWithCode(1), "^OldError: disk on fire\n$");
  EXPECT_EXIT(oldError(VxString("from a string")), testing::ExitedWithCode(1), "^OldError: from a string\n$");
  // A null pointer counts as an empty text: the prefix and the newline are still written.
  EXPECT_EXIT(oldError(static_cast<const char*>(nullptr)), testing::ExitedWithCode(1), "^OldError: \n$");
}

}  // namespace

}  // namespace vx_err_test
