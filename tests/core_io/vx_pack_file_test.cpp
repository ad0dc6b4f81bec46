/*
 * Writes records to files in two forms, text and buffer, reads them back and compares values, byte
 * counts and raw bytes. A call returns a byte count on success and 0 on failure, and a failed read
 * leaves the record's value alone. One richly filled record drives the round trip, while the small
 * TestTime serves where exact bytes or sizes matter. The later tests try bad content, unwritable
 * places, a device that refuses bytes, and paths at the length limit.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vx_bytes.h"
#include "vx_device_node.h"
#include "vx_log_stream.h"
#include "vx_pack.h"
#include "vx_raw_file.h"
#include "vx_path_limit.h"
#include "vx_temp_folder.h"
#include "vx_test_records.h"

namespace vx_pack_file_test {

namespace {

namespace fs = std::filesystem;

// Filled with content that a form could lose: markup characters, quotes and a CR LF in the name, a
// negative number, an empty string between two others, UTF-8 bytes above 127, a backslash, and
// records nested in lists and maps.
TestRecord sampleRecord() {
  TestRecord r;
  r.name = "scene <1> & \"two\"\r\nend";
  r.count = -42;
  r.flag = true;
  r.sign = '-';
  r.when.value = 1204708023;
  r.words.appendOrDelete(new VxString("alpha"));
  r.words.appendOrDelete(new VxString(""));
  r.words.appendOrDelete(new VxString("\xc3\xa9t\xc3\xa9"));
  for (int v : {1, 2, 3}) {
    TestTime* t = new TestTime;
    t->value = v;
    r.times.appendOrDelete(t);
  }
  r.options.insert(new VxString("C:\\render"), VxString("out"));
  TestTime* t = new TestTime;
  t->value = 99;
  r.byName.insert(t, VxString("first"));
  r.numbers.insert(7, VxString("seven"));
  return r;
}

// Both forms of both records, byte for byte: equal members write equal forms.
void expectSameRecord(TestRecord& a, TestRecord& b) {
  a.toBuffer();
  b.toBuffer();
  EXPECT_EQ(bufferOf(a), bufferOf(b));
  a.toText();
  b.toText();
  EXPECT_EQ(textOf(a), textOf(b));
}

// Each test gets a folder of its own, so the device test can count the entries in it.
class VxPackFileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_pack")); }
  VxString path(const std::string& name) const { return VxString(folder_.path(name).c_str()); }

  VxTempFolder folder_;
};

TEST_F(VxPackFileTest, FilesHoldExactlyOneForm) {
  TestTime t;
  t.value = 7;
  EXPECT_EQ(t.writeBufferFile(path("t.bin")), 12);
  // The length is given because a plain C string would end at the first zero byte. Numbers are
  // big-endian: the version, 1, takes the first 4 bytes and the value, 7, the last 4.
  EXPECT_EQ(rawFile(path("t.bin").value()), std::string("\0\0\0\1\0\1\0\1\0\0\0\7", 12));
  const std::string text = "<version>1</version>\n<object type = 'time'>\n\t<value>7</value>\n</object>";
  EXPECT_EQ(t.writeTextFile(path("t.txt")), static_cast<int>(text.size()));
  EXPECT_EQ(rawFile(path("t.txt").value()), text);

  TestTime back;
  EXPECT_EQ(back.readBufferFile(path("t.bin")), 12);
  EXPECT_EQ(back.value, 7);
  // Cleared so that the 7 below can come only from the text file.
  back.value = 0;
  EXPECT_EQ(back.readTextFile(path("t.txt")), static_cast<int>(text.size()) + 15);  // "<pack>\n" ... "\n</pack>"
  EXPECT_EQ(back.value, 7);
}

TEST_F(VxPackFileTest, RecordsRoundTripInBothForms) {
  TestRecord original = sampleRecord();
  const int textBytes = original.writeTextFile(path("r.txt"));
  const int bufferBytes = original.writeBufferFile(path("r.bin"));
  ASSERT_GT(textBytes, 0);
  ASSERT_GT(bufferBytes, 0);
  EXPECT_EQ(static_cast<int>(fs::file_size(path("r.txt").value())), textBytes);
  EXPECT_EQ(static_cast<int>(fs::file_size(path("r.bin").value())), bufferBytes);

  TestRecord fromText;
  // This count also shows that the text form holds no raw CR LF pair: the reader would turn it
  // into LF and the count would fall short.
  EXPECT_EQ(fromText.readTextFile(path("r.txt")), textBytes + 15);
  EXPECT_STREQ(fromText.name.value(), "scene <1> & \"two\"\r\nend");  // the CR survives the text-mode read
  expectSameRecord(fromText, original);

  TestRecord fromBuffer;
  EXPECT_EQ(fromBuffer.readBufferFile(path("r.bin")), bufferBytes);
  expectSameRecord(fromBuffer, original);

  // Writing again replaces the file.
  TestTime small;
  // Shorter than the record it overwrites: without truncation the old tail would remain and the
  // size would not drop to 12.
  EXPECT_EQ(small.writeBufferFile(path("r.bin")), 12);
  EXPECT_EQ(fs::file_size(path("r.bin").value()), 12u);
}

TEST_F(VxPackFileTest, TextFilesWrittenOnWindowsOrEndingInALineFeed) {
  // The first text is 76 bytes with four CR LF ends; dropping the four CRs leaves 72, so both
  // cases return 87.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"CR LF line ends", "<version>1</version>\r\n<object type = 'time'>\r\n\t<value>9</value>\r\n</object>\r\n"},
      {"final line feed", "<version>1</version>\n<object type = 'time'>\n\t<value>9</value>\n</object>\n"},
  };
  for (const Case& c : cases) {
    writeRaw(path("w.txt").value(), c.file);
    TestTime t;
    EXPECT_EQ(t.readTextFile(path("w.txt")), 72 + 15) << c.what;  // 72 bytes once CR LF reads as LF
    EXPECT_EQ(t.value, 9) << c.what;
  }
}

TEST_F(VxPackFileTest, FailuresGiveZero) {
  struct Case {
    const char* what;
    const char* bytes;  // hex; null: no file
    bool text;          // read with readTextFile, else readBufferFile
  } cases[] = {
      {"missing text file", nullptr, true},
      {"missing buffer file", nullptr, false},
      {"version and nothing after it", "00 00 00 01", false},
      {"shorter than the version", "00 00 01", false},
      {"empty buffer file", "", false},
      {"version 2", "00 00 00 02 00 01 00 01 00 00 00 07", false},
      {"empty text file", "", true},
      {"text version 2", "3c76657273696f6e3e323c2f76657273696f6e3e", true},  // <version>2</version>
      {"not a document", "3c6f626a656374", true},                            // <object
  };
  for (const Case& c : cases) {
    const VxString file = path("f");
    // The cases share one name, so a null case placed after another would otherwise find that
    // one's file.
    fs::remove(file.value());
    if (c.bytes) {
      const Bytes b = hexBytes(c.bytes);
      writeRaw(file.value(), std::string(b.begin(), b.end()));
    }
    TestTime t;
    // A value that no case's file holds, so a reader that stored something before failing would
    // show.
    t.value = 5;
    EXPECT_EQ(c.text ? t.readTextFile(file) : t.readBufferFile(file), 0) << c.what;
    EXPECT_EQ(t.value, 5) << c.what;
  }

  // Files that cannot be written.
  TestTime t;
  EXPECT_EQ(t.writeTextFile(path("no/such/dir.txt")), 0);
  EXPECT_EQ(t.writeBufferFile(path("no/such/dir.bin")), 0);
  EXPECT_FALSE(fs::exists(folder_.path("no")));
  // A directory takes the place of the file. On Linux it can be opened for reading and fails only
  // when read, so a successful open proves nothing yet.
  EXPECT_EQ(t.writeTextFile(VxString(folder_.dir().c_str())), 0);
  EXPECT_EQ(t.readTextFile(VxString(folder_.dir().c_str())), 0);
  EXPECT_EQ(t.readBufferFile(VxString(folder_.dir().c_str())), 0);
}

// A device that refuses every byte (one of /dev/full's numbers, made in the test's folder) gives
// 0: a write that did not land is no success. The device is written where it is and stays the
// device it was.
TEST_F(VxPackFileTest, AWriteTheDeviceRefusesGivesZero) {
  const std::string full = folder_.path("full");
  if (!vxMakeMemoryDevice(full, VxMemoryDevice::kFull)) GTEST_SKIP() << kVxNoDeviceReason;
  struct stat before;
  ASSERT_EQ(lstat(full.c_str(), &before), 0);
  TestTime t;
  // Buffered output can accept this few bytes and report the error only at the flush or close, so
  // counting the bytes handed over would not be enough.
  EXPECT_EQ(t.writeTextFile(full.c_str()), 0);
  EXPECT_EQ(t.writeBufferFile(full.c_str()), 0);
  struct stat after;
  ASSERT_EQ(lstat(full.c_str(), &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, vxMemoryDeviceNumber(VxMemoryDevice::kFull));
  // The device number would also match a new node put in its place; the inode shows it is the same
  // one. The single folder entry then shows that no temporary file stayed behind.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.dir()), fs::directory_iterator()), 1);
}

// The process-wide log writes to standard output until a file is set; the warning is read there.
TEST_F(VxPackFileTest, PathsOfMaxPathAreRefusedWithAWarning) {
  ASSERT_EQ(logStream().currentFile().length(), 0) << "the process-wide log was sent to a file";
  const std::string prefix = folder_.dir() + "/";
  TestTime t;
  t.value = 9;
  for (const char* ext : {"t", "b"}) {
    // The 2 covers the dot and the extension. With a limit of 260 and a prefix of 20, 237 letters
    // make a path of 259 and 238 make 260. The prefix must leave room for this, since the
    // subtraction is unsigned and would wrap.
    const std::string shorter = prefix + std::string(VX_MAX_PATH - 1 - prefix.size() - 2, 's') + "." + ext;
    const std::string longest = prefix + std::string(VX_MAX_PATH - prefix.size() - 2, 'l') + "." + ext;
    ASSERT_EQ(shorter.size() + 1, longest.size());
    ASSERT_EQ(static_cast<int>(longest.size()), VX_MAX_PATH);
    const bool text = *ext == 't';
    ASSERT_GT(text ? t.writeTextFile(shorter.c_str()) : t.writeBufferFile(shorter.c_str()), 0) << ext;
    // The long path gets a valid file, so only its length can be the reason for the refusal.
    fs::copy_file(shorter, longest);

    // googletest allows one capture of standard output at a time, so this one must end before the
    // next begins.
    testing::internal::CaptureStdout();
    TestTime back;
    EXPECT_GT(text ? back.readTextFile(shorter.c_str()) : back.readBufferFile(shorter.c_str()), 0) << ext;
    EXPECT_EQ(back.value, 9) << ext;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << ext;

    testing::internal::CaptureStdout();
    TestTime refused;
    EXPECT_EQ(text ? refused.readTextFile(longest.c_str()) : refused.readBufferFile(longest.c_str()), 0) << ext;
    EXPECT_EQ(refused.value, 0) << ext;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: " + longest + " exceeds MAX_PATH.\n") << ext;
  }
}

}  // namespace

}  // namespace vx_pack_file_test
