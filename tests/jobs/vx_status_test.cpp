/*
 * Checks the mapping between numeric status codes and their words, and the predicates derived from
 * a code. One table of thirteen codes drives the main test in both directions; the other tests
 * cover words and numbers outside it, word matching, copying, packing and printing. The number is
 * what gets packed, so a code without a word survives both packed forms, while its printed word
 * falls back to none and loses it.
 */
#include "vx_status.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "vx_bytes.h"
#include "vx_log_stream.h"

namespace vx_status_test {

namespace {

using Predicate = bool (VxStatus::*)() const;

// One code with its expected word and classes; isDone is expected to be the negation of active, so
// it has no field.
struct CodeRow {
  int code;
  const char* word;
  bool active;
  bool assigned;
  Predicate own;  // the one-word predicate of the code
};

// In these rows active goes with bit 0x100 of the code, but assigned follows no single bit: it
// holds for 0x130, 0x143 and 0x150 and not for 0x140 or 0x145.
const CodeRow kCodes[] = {
    {0x0, "none", false, false, &VxStatus::isNone},           {0x5, "saved", false, false, &VxStatus::isSaved},
    {0x10, "complete", false, false, &VxStatus::isComplete},  {0x15, "warning", false, false, &VxStatus::isWarning},
    {0x20, "failed", false, false, &VxStatus::isFailed},      {0x30, "killed", false, false, &VxStatus::isKilled},
    {0x110, "blocked", true, false, &VxStatus::isBlocked},    {0x125, "paused", true, false, &VxStatus::isPaused},
    {0x130, "suspended", true, true, &VxStatus::isSuspended}, {0x140, "pending", true, false, &VxStatus::isPending},
    {0x143, "waiting", true, true, &VxStatus::isWaiting},     {0x145, "badlogin", true, false, &VxStatus::isBadlogin},
    {0x150, "running", true, true, &VxStatus::isRunning},
};

TEST(VxStatusWords, EveryCodeBothWaysWithItsPredicates) {
  for (const CodeRow& row : kCodes) {
    const VxStatus s(row.code);
    EXPECT_STREQ(s.toString().value(), row.word) << row.code;
    EXPECT_EQ(s.isActive(), row.active) << row.word;
    EXPECT_EQ(s.isDone(), !row.active) << row.word;
    EXPECT_EQ(s.isAssigned(), row.assigned) << row.word;
    // Exactly one one-word predicate holds: the code's own.
    for (const CodeRow& other : kCodes) EXPECT_EQ((s.*other.own)(), other.code == row.code) << row.word;

    // Presetting killed gives the none row a meaning: reading its word must really store 0.
    VxStatus parsed(VX_STATUS_KILLED);
    parsed.fromString(row.word);
    EXPECT_EQ(parsed.code(), row.code) << row.word;
    EXPECT_EQ(VxStatus(VxString(row.word)).code(), row.code) << row.word;
    VxStatus assigned(VX_STATUS_KILLED);
    assigned = VxString(row.word);
    EXPECT_EQ(assigned.code(), row.code) << row.word;
  }
  EXPECT_EQ(VxStatus().code(), VX_STATUS_NONE);
}

TEST(VxStatusWords, OnlyTheExactWordIsRead) {
  // The last two entries carry a NUL inside their given length. The first of them equals running
  // up to the NUL and has one byte more, so a comparison that stops at a NUL would accept it and
  // fail the test.
  const VxString words[] = {"Running",
                            " running",
                            "running ",
                            "RUNNING",
                            "runnin",
                            "runningx",
                            "",
                            "done",
                            "active",
                            "assigned",
                            VxString("running\0", 8),
                            VxString("runn\0ng", 7)};
  for (const VxString& word : words) {
    // An unknown word overwrites the running code with none instead of leaving it in place.
    VxStatus s(VX_STATUS_RUNNING);
    s.fromString(word);
    EXPECT_EQ(s.code(), VX_STATUS_NONE) << word.value();
  }
}

TEST(VxStatusWords, CodesOutsideTheTable) {
  for (int code : {7, -1, 0x100, 0x1FF, 0x151}) {
    const VxStatus s(code);
    EXPECT_STREQ(s.toString().value(), "none") << code;
    EXPECT_TRUE(s.matches("none")) << code;
    // Word and predicate part ways here: toString and matches fall back to none, while isNone is
    // false. Writing 7 as a word and reading that word back would thus give 0.
    EXPECT_FALSE(s.isNone()) << code;
    EXPECT_FALSE(s.isAssigned()) << code;
  }
  // Bit 0x100 decides: 0x1FF has it, 7 does not.
  EXPECT_TRUE(VxStatus(0x1FF).isActive());
  EXPECT_TRUE(VxStatus(7).isDone());
  EXPECT_TRUE(VxStatus(-1).isActive());  // every bit set, 0x100 among them
}

TEST(VxStatusMatches, OwnWordAndTheThreeClasses) {
  struct Case {
    int code;
    const char* word;
    bool matches;
  };
  // A code with bit 0x100 clear is done, even none, whose code is 0. Blocked, pending and paused
  // are active without being assigned, and a difference in case or a leading space prevents a
  // match.
  const Case cases[] = {
      {VX_STATUS_RUNNING, "running", true},    {VX_STATUS_RUNNING, "active", true},
      {VX_STATUS_RUNNING, "done", false},      {VX_STATUS_RUNNING, "assigned", true},
      {VX_STATUS_BLOCKED, "active", true},     {VX_STATUS_BLOCKED, "done", false},
      {VX_STATUS_BLOCKED, "assigned", false},  {VX_STATUS_COMPLETE, "active", false},
      {VX_STATUS_COMPLETE, "done", true},      {VX_STATUS_COMPLETE, "complete", true},
      {VX_STATUS_COMPLETE, "assigned", false}, {VX_STATUS_WAITING, "assigned", true},
      {VX_STATUS_PENDING, "assigned", false},  {VX_STATUS_PENDING, "active", true},
      {VX_STATUS_NONE, "none", true},          {VX_STATUS_NONE, "done", true},
      {VX_STATUS_RUNNING, "Running", false},   {VX_STATUS_RUNNING, "none", false},
      {VX_STATUS_RUNNING, "", false},          {VX_STATUS_COMPLETE, "Done", false},
      {VX_STATUS_COMPLETE, " done", false},    {VX_STATUS_FAILED, "killed", false},
      {VX_STATUS_PAUSED, "assigned", false},   {VX_STATUS_PAUSED, "paused", true},
  };
  for (const Case& c : cases) EXPECT_EQ(VxStatus(c.code).matches(c.word), c.matches) << c.code << " " << c.word;
}

TEST(VxStatusCopy, CopiesTheCode) {
  VxStatus a(VX_STATUS_WAITING);
  VxStatus b(a);
  EXPECT_EQ(b.code(), VX_STATUS_WAITING);
  VxStatus c;
  EXPECT_EQ(c.copyFrom(a).code(), VX_STATUS_WAITING);
  c.setCode(7);
  b = c;
  EXPECT_EQ(b.code(), 7);
  EXPECT_EQ(a.code(), VX_STATUS_WAITING);
}

TEST(VxStatusPack, BothFormsCarryTheCode) {
  VxStatus s(VX_STATUS_RUNNING);
  s.toBuffer();
  EXPECT_EQ(bufferOf(s), hexBytes("00 00 00 01  00 01 00 01 00 00 01 50"));
  s.toText();
  // The text form holds the same number in decimal: 0x150 is 256 + 80 = 336.
  EXPECT_EQ(textOf(s), "<version>1</version>\n<object type = 'status'>\n\t<value>336</value>\n</object>");
  EXPECT_EQ(s.classId(), 2);

  // A code outside the table travels unchanged.
  VxStatus odd(7);
  odd.toBuffer();
  EXPECT_EQ(bufferOf(odd), hexBytes("00 00 00 01  00 01 00 01 00 00 00 07"));
  VxStatus fromBytes;
  EXPECT_EQ(readBytes(fromBytes, bufferOf(odd)), VX_BUFFER_OK);
  EXPECT_EQ(fromBytes.code(), 7);
  odd.toText();
  VxStatus fromText(VX_STATUS_RUNNING);
  EXPECT_EQ(readText(fromText, wrapped(textOf(odd))), VX_TEXT_OK);
  EXPECT_EQ(fromText.code(), 7);
}

TEST(VxStatusPrint, WritesTheWord) {
  std::ostringstream os;
  os << VxStatus(VX_STATUS_SUSPENDED) << ' ' << VxStatus(7);
  EXPECT_EQ(os.str(), "suspended none");

  const std::string path = ::testing::TempDir() + "vx_status_test.log";
  // Only the first line is read back below, so a file left by an earlier run must go first.
  std::remove(path.c_str());
  {
    // The block destroys the log stream before the file is opened for reading.
    VxLogStream log;
    log.setFileName(path.c_str());
    log << VxStatus(VX_STATUS_RUNNING) << ' ' << VxStatus(VX_STATUS_BADLOGIN);
  }
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "running badlogin");
  std::remove(path.c_str());
}

}  // namespace

}  // namespace vx_status_test
