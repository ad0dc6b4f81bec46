// Writing all of a text to a descriptor, and reading a whole file, which never hands back a text
// with a part missing.
#include "vx_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "vx_address_limit.h"
#include "vx_child_run.h"
#include "vx_raw_file.h"
#include "vx_sanitizer.h"
#include "vx_temp_folder.h"

namespace vx_files_test {

namespace {

class VxFilesTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_files")); }
  VxTempFolder folder_;
};

// Every byte goes through a pipe, however many writes that takes; a write that cannot go on
// fails, the bytes written before it staying written.
TEST(VxFilesWriteAll, WritesOnUntilEveryByteIsOutOrAWriteFails) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  const int capacity = fcntl(ends[1], F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  const std::string text = std::string("a\0b", 3) + std::string(capacity - 4, 'x') + "z";
  EXPECT_TRUE(writeAllBytes(ends[1], text.data(), static_cast<int>(text.size())));
  EXPECT_TRUE(writeAllBytes(ends[1], "more", 0));
  EXPECT_FALSE(writeAllBytes(ends[1], "y", 1));  // the pipe is full and does not wait
  EXPECT_EQ(errno, EAGAIN);
  std::string read(text.size() + 1, '\0');
  EXPECT_EQ(::read(ends[0], &read[0], read.size()), static_cast<ssize_t>(text.size()));
  read.resize(text.size());
  EXPECT_EQ(read, text);

  ASSERT_EQ(::read(ends[0], &read[0], 1), -1);  // nothing more: the failed byte was never written
  close(ends[0]);
  close(ends[1]);
  EXPECT_FALSE(writeAllBytes(ends[1], "x", 1));
  EXPECT_EQ(errno, EBADF);
}

// A file whose text cannot be held (under an address-space limit, in a child) is no text: both
// reads fail with ENOMEM and leave the output as it was, never a text with a part missing.
TEST_F(VxFilesTest, AFileTooLargeToHoldIsNoText) {
  if (kVxAddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves its shadow memory in the address space";
  const std::string path = folder_.path("large");
  writeRaw(path, std::string(16 << 20, 'l'));
  const VxChildRun run = runInChild([&] {
    if (!limitAddressSpace(8 << 20)) return 2;
    VxString text("before");
    int error = 0;
    if (readFileTextMode(path.c_str(), text, &error) || error != ENOMEM) return 3;
    error = 0;
    if (readFileBytes(path.c_str(), text, &error) || error != ENOMEM) return 4;
    return std::string(text.value()) == "before" ? 0 : 5;
  });
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace

}  // namespace vx_files_test
