/*
 * Pins down the tagged form, the text form and the disk behaviour of a record made of three byte
 * strings, and of a list of such records. For a single record the expected output is spelled out
 * by hand and then read into a fresh record, so an error shared by writer and reader cannot cancel
 * out. The disk test loads a file, passes the record through the tagged form and saves the
 * received copy under another name.
 */
#include "vx_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "vx_bytes.h"
#include "vx_temp_folder.h"

namespace vx_file_test {

namespace {

// The length is passed along because data may hold a NUL, where a plain C string would end early.
std::string bytesOf(const VxString& s) { return std::string(s.value(), static_cast<size_t>(s.length())); }
VxString str(const std::string& bytes) { return VxString(bytes.data(), static_cast<int>(bytes.size())); }

VxFile fileOf(const std::string& name, const std::string& source, const std::string& data) {
  VxFile f;
  f.name() = str(name);
  f.source() = str(source);
  f.data() = str(data);
  return f;
}

void expectSame(const VxFile& a, const VxFile& b) {
  EXPECT_EQ(bytesOf(a.name()), bytesOf(b.name()));
  EXPECT_EQ(bytesOf(a.source()), bytesOf(b.source()));
  EXPECT_EQ(bytesOf(a.data()), bytesOf(b.data()));
}

TEST(VxFileRecord, TaggedFormWritesTags0Then2Then1) {
  VxFile f = fileOf("a.txt", "/x/a.txt", std::string("hi\0\xff", 4));
  EXPECT_EQ(f.classId(), 105);
  EXPECT_STREQ(f.typeName().value(), "file");
  f.toBuffer();
  // After the leading 32-bit 1, a string is a 16-bit tag, the 16-bit type 3, a 32-bit big-endian
  // length and the bytes: 00 00, 00 03, 00 00 00 05, then "a.txt".
  const Bytes expected = hexBytes(
      "00 00 00 01"
      "00 00 00 03 00 00 00 05 61 2e 74 78 74"
      "00 02 00 03 00 00 00 08 2f 78 2f 61 2e 74 78 74"
      "00 01 00 03 00 00 00 04 68 69 00 ff");
  EXPECT_EQ(bufferOf(f), expected);
  VxFile back;
  EXPECT_EQ(readBytes(back, expected), VX_BUFFER_OK);
  expectSame(back, f);
}

TEST(VxFileRecord, TextForm) {
  VxFile f = fileOf("a.txt", "C:\\x\\a.txt", "1 < 2\r\n");
  f.toText();
  // The CR is written as a character reference because XML readers turn a raw CR LF into a lone
  // LF.
  const std::string expected =
      "<version>1</version>\n"
      "<object type = 'file'>\n"
      "\t<name>a.txt</name>\n"
      "\t<source>C:\\x\\a.txt</source>\n"
      "\t<data>1 &lt; 2&#13;\n</data>\n"
      "</object>";
  EXPECT_EQ(textOf(f), expected);
  VxFile back;
  EXPECT_EQ(readText(back, wrapped(expected)), VX_TEXT_OK);
  expectSame(back, f);
}

TEST(VxFileRecord, FileList) {
  VxFileList empty;
  EXPECT_EQ(empty.classId(), 119);
  EXPECT_STREQ(empty.typeName().value(), "file_list");
  empty.toBuffer();
  EXPECT_EQ(bufferOf(empty), hexBytes("00 00 00 01  00 01 00 01 00 00 00 00"));
  empty.toText();
  EXPECT_EQ(textOf(empty), "<version>1</version>\n<object type = 'file_list'>\n</object>");

  VxFileList list;
  list.appendOrDelete(new VxFile(fileOf("a", "b", "c")));
  list.toBuffer();
  // Count 1, then tag 10, type 4, class 0x69 = 105 and length 0x1b = 27, which is three strings of
  // 2 + 2 + 4 + 1 = 9 bytes. The nested record has no leading 1 of its own.
  EXPECT_EQ(bufferOf(list), hexBytes("00 00 00 01  00 01 00 01 00 00 00 01"
                                     "00 0a 00 04 00 00 00 69 00 00 00 1b"
                                     "00 00 00 03 00 00 00 01 61"
                                     "00 02 00 03 00 00 00 01 62"
                                     "00 01 00 03 00 00 00 01 63"));

  list.appendOrDelete(new VxFile(fileOf("second", "/s", "two\r\n")));
  VxFileList tagged;
  list.toBuffer();
  ASSERT_EQ(readBytes(tagged, bufferOf(list)), VX_BUFFER_OK);
  VxFileList named;
  list.toText();
  ASSERT_EQ(readText(named, wrapped(textOf(list))), VX_TEXT_OK);
  for (const VxFileList* read : {&tagged, &named}) {
    ASSERT_EQ(read->count(), 2);
    expectSame(*read->get(0), *list.get(0));
    expectSame(*read->get(1), *list.get(1));
  }
}

class VxFileOnDisk : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_file")); }
  std::string path(const std::string& name) const { return folder_.path(name); }

  VxTempFolder folder_;
};

TEST_F(VxFileOnDisk, LoadAndSave) {
  {
    // The inner block closes the stream, so the 15 bytes are written out before load opens the
    // file.
    std::ofstream out(path("job.conf"), std::ios::binary);
    out << std::string("a = 1\r\nb = \xff\0\r\n", 15);
  }
  VxFile f(path("job.conf").c_str());
  EXPECT_EQ(bytesOf(f.name()), "job.conf");
  EXPECT_EQ(bytesOf(f.source()), path("job.conf"));
  // Both CRs are dropped, 15 - 2 = 13, while the 0xff and the NUL stay.
  EXPECT_EQ(bytesOf(f.data()), std::string("a = 1\nb = \xff\0\n", 13));  // read in text mode

  // A file that cannot be read changes nothing.
  EXPECT_FALSE(f.load(path("missing").c_str()));
  EXPECT_FALSE(f.load(folder_.dir().c_str()));
  EXPECT_EQ(bytesOf(f.name()), "job.conf");

  // The record travels and is saved elsewhere byte for byte.
  f.toBuffer();
  VxFile received;
  ASSERT_EQ(readBytes(received, bufferOf(f)), VX_BUFFER_OK);
  received.save(path("copy.conf").c_str());
  std::ifstream in(path("copy.conf"), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), std::string("a = 1\nb = \xff\0\n", 13));
  // A successful load replaces the name with the last component of the new path.
  EXPECT_TRUE(received.load(path("copy.conf").c_str()));
  EXPECT_EQ(bytesOf(received.name()), "copy.conf");
}

}  // namespace

}  // namespace vx_file_test
