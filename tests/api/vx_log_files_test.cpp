#include "vx_log_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "vx_temp_folder.h"
#include "vx_test_text.h"

namespace vx_log_files_test {

namespace {

class VxLogFilesTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_logs")); }

  VxString write(const std::string& bytes) const { return VxString(folder_.write("12_0.out", bytes).c_str()); }

  VxTempFolder folder_;
};

TEST_F(VxLogFilesTest, ReadsFromTheOffsetToTheEnd) {
  const std::string bytes("frame 1\r\nframe 2\nend", 20);
  const VxString path = write(bytes);
  const struct {
    int offset;
    int next;
    const char* text;
  } cases[] = {
      {0, 20, "frame 1\r\nframe 2\nend"},
      {9, 20, "frame 2\nend"},
      {19, 20, "d"},
      {20, 20, ""},  // at the end: the same offset, nothing read
      {25, 25, ""},  // past the end
      {-1, -1, ""},
  };
  for (const auto& c : cases) {
    VxString text("left over");
    EXPECT_EQ(vxReadLogFile(path, c.offset, text), c.next) << c.offset;
    EXPECT_EQ(str(text), c.text) << c.offset;
  }
  VxString text("left over");
  EXPECT_EQ(vxReadLogFile(VxString(folder_.path("13_0.out").c_str()), 0, text), -1);
  EXPECT_EQ(str(text), "");
  EXPECT_EQ(vxReadLogFile(VxString(folder_.dir().c_str()), 0, text), -1);
}

// A caller that tails the log reads again from the offset it was given back: NUL bytes never hold
// it, and what a writer appends later arrives.
TEST_F(VxLogFilesTest, ATailingCallerGetsPastNulBytes) {
  const VxString path = write(std::string("ab\0\0cd\0", 7));
  VxString text;
  int offset = vxReadLogFile(path, 0, text);
  EXPECT_EQ(offset, 7);
  EXPECT_EQ(str(text), "abcd");
  EXPECT_EQ(vxReadLogFile(path, 2, text), 7);
  EXPECT_EQ(str(text), "cd");

  std::ofstream(std::string(path.value()), std::ios::binary | std::ios::app) << std::string("\0ef", 3);
  offset = vxReadLogFile(path, offset, text);
  EXPECT_EQ(offset, 10);
  EXPECT_EQ(str(text), "ef");
  EXPECT_EQ(vxReadLogFile(path, offset, text), 10);
  EXPECT_EQ(str(text), "");
}

}  // namespace

}  // namespace vx_log_files_test
