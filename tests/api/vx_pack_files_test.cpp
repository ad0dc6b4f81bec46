#include "vx_pack_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vx_bytes.h"
#include "vx_child_run.h"
#include "vx_device_node.h"
#include "vx_error.h"
#include "vx_job.h"
#include "vx_raw_file.h"
#include "vx_temp_folder.h"
#include "vx_unprivileged.h"

namespace vx_pack_files_test {

namespace {

namespace fs = std::filesystem;

// The tagged form of an error record holding "ab", and its text form, worked out by hand.
const std::string kErrorBytes(
    "\0\0\0\1"
    "\0\1\0\3"
    "\0\0\0\2"
    "ab",
    14);
const std::string kErrorText = "<version>1</version>\n<object type = 'error'>\n\t<value>ab</value>\n</object>";

VxJob namedJob(const char* name, int priority) {
  VxJob job;
  job.setName(name);
  job.setPriority(priority);
  job.setData("(scene=a.lws)");
  return job;
}

// Both forms of two jobs, byte for byte.
void expectSameJob(VxJob& a, VxJob& b) {
  a.toBuffer();
  b.toBuffer();
  EXPECT_EQ(bufferOf(a), bufferOf(b));
}

class VxPackFilesTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_packfiles")); }
  VxString path(const std::string& name) const { return VxString(folder_.path(name).c_str()); }

  int entries() const {
    return static_cast<int>(std::distance(fs::directory_iterator(folder_.dir()), fs::directory_iterator()));
  }

  VxTempFolder folder_;
};

TEST_F(VxPackFilesTest, WriteTextForForm2AndTheTaggedFormForEveryOther) {
  struct Case {
    int form;
    const std::string* contents;
  };
  const Case cases[] = {{2, &kErrorText}, {1, &kErrorBytes}, {0, &kErrorBytes}, {3, &kErrorBytes}, {-1, &kErrorBytes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    VxError error(VxString("ab"));
    const VxString file = path("e" + std::to_string(c.form));
    EXPECT_EQ(vxWritePackFile(file, &error, c.form), static_cast<int>(c.contents->size()));
    EXPECT_EQ(rawFile(file.value()), *c.contents);
  }
  VxError error(VxString("ab"));
  EXPECT_EQ(vxWritePackFile(path("no/such/dir"), &error, 1), 0);
  EXPECT_EQ(vxWritePackFile(path("no/such/dir"), &error, 2), 0);
  EXPECT_EQ(vxWritePackFile(path("null"), nullptr, 1), 0);
  EXPECT_FALSE(fs::exists(path("null").value()));
}

TEST_F(VxPackFilesTest, ReadEachForm) {
  std::ofstream(path("e.bin").value(), std::ios::binary) << kErrorBytes;
  std::ofstream(path("e.txt").value(), std::ios::binary) << kErrorText;
  const int textRead = static_cast<int>(kErrorText.size()) + 15;  // the document as the reader wraps it
  struct Case {
    const char* file;
    int form;
    int read;  // 0: the record stays "before"
  };
  const Case cases[] = {
      {"e.bin", 1, 14},       {"e.bin", 0, 14},       {"e.bin", 9, 14},  {"e.bin", 2, 0},
      {"e.txt", 2, textRead}, {"e.txt", 0, textRead}, {"e.txt", 1, 0},   {"e.txt", 7, 0},
      {"missing", 0, 0},      {"missing", 1, 0},      {"missing", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " " << c.form);
    VxError error(VxString("before"));
    EXPECT_EQ(vxReadPackFile(path(c.file), &error, c.form), c.read);
    EXPECT_EQ(std::string(error.value().value()), c.read ? "ab" : "before");
  }
  EXPECT_EQ(vxReadPackFile(path("e.bin"), nullptr, 0), 0);
}

TEST_F(VxPackFilesTest, JobsRoundTripInBothForms) {
  for (int form : {1, 2}) {
    SCOPED_TRACE(form);
    VxJob original = namedJob("shot", 40);
    original.agenda().appendOrDelete(new VxWork);
    const VxString file = path("job" + std::to_string(form));
    const int written = vxWritePackFile(file, &original, form);
    ASSERT_GT(written, 0);
    VxJob back;
    EXPECT_EQ(vxReadPackFile(file, &back, form), form == 1 ? written : written + 15);
    expectSameJob(back, original);
    VxJob any;
    EXPECT_EQ(vxReadPackFile(file, &any, 0), form == 1 ? written : written + 15);
    expectSameJob(any, original);
  }
}

TEST_F(VxPackFilesTest, Form0TakesTheFirstJobOfAJobListText) {
  VxJobList list;
  list.appendOrDelete(new VxJob(namedJob("first", 10)));
  list.appendOrDelete(new VxJob(namedJob("second", 20)));
  const int written = vxWritePackFile(path("list.txt"), &list, 2);
  ASSERT_GT(written, 0);

  VxJob job;
  EXPECT_EQ(vxReadPackFile(path("list.txt"), &job, 0), written + 15);
  VxJob first = namedJob("first", 10);
  expectSameJob(job, first);

  // A record that is not a job reads the file in its own text form.
  VxJobList whole;
  EXPECT_EQ(vxReadPackFile(path("list.txt"), &whole, 0), written + 15);
  ASSERT_EQ(whole.count(), 2);
  EXPECT_EQ(std::string(whole.get(1)->name().value()), "second");
}

TEST_F(VxPackFilesTest, Form0OnAnEmptyJobListLeavesTheJobAlone) {
  VxJobList empty;
  const int written = vxWritePackFile(path("empty.txt"), &empty, 2);
  ASSERT_GT(written, 0);
  VxJob job = namedJob("mine", 5);
  vxReadPackFile(path("empty.txt"), &job, 0);
  VxJob mine = namedJob("mine", 5);
  expectSameJob(job, mine);
}

TEST_F(VxPackFilesTest, Form0OnAJobListIntoAnotherRecordDoesNotTakeAJob) {
  VxJobList list;
  list.appendOrDelete(new VxJob(namedJob("first", 10)));
  ASSERT_GT(vxWritePackFile(path("list.txt"), &list, 2), 0);
  VxError error(VxString("before"));
  vxReadPackFile(path("list.txt"), &error, 0);
  EXPECT_EQ(std::string(error.value().value()), "before");
}

// A write cut short part of the way (by the file-size limit, in a child that alone gets it) once
// left a truncated file holding the first 4 KiB of the new record, which then read as a record.
// Now the old file keeps every byte and still reads, in both forms, and nothing is left beside it.
TEST_F(VxPackFilesTest, AWriteThatFailsPartWayLeavesTheOldFileByteForByte) {
  for (int form : {VX_PACK_FILE_BINARY, VX_PACK_FILE_TEXT}) {
    SCOPED_TRACE(form);
    const VxString file = path("job" + std::to_string(form));
    VxJob old = namedJob("old", 10);
    ASSERT_GT(vxWritePackFile(file, &old, form), 0);
    const std::string before = rawFile(file.value());
    VxJob large = namedJob("large", 20);
    large.setData(std::string(16384, 'd').c_str());

    const VxChildRun run = runInChild([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit limit = {4096, 4096};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
      return vxWritePackFile(file, &large, form) == 0 ? 0 : 3;
    });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string after = rawFile(file.value());
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before) << "the old file's bytes changed";
    EXPECT_EQ(entries(), 1);
    VxJob back;
    EXPECT_GT(vxReadPackFile(file, &back, form), 0);
    EXPECT_EQ(std::string(back.name().value()), "old");
    fs::remove(file.value());
  }
}

// A write replaces the file: through a symbolic link the link stays and its target gets the
// record, with the old file's mode.
TEST_F(VxPackFilesTest, AWriteKeepsTheModeAndASymbolicLink) {
  for (int form : {VX_PACK_FILE_BINARY, VX_PACK_FILE_TEXT}) {
    SCOPED_TRACE(form);
    const std::string file = folder_.path("e" + std::to_string(form));
    const std::string link = file + ".link";
    writeRaw(file, "an older and longer record than the new one, which the write replaces whole");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    VxError error(VxString("ab"));
    const std::string& expected = form == VX_PACK_FILE_TEXT ? kErrorText : kErrorBytes;
    EXPECT_EQ(vxWritePackFile(link.c_str(), &error, form), static_cast<int>(expected.size()));
    EXPECT_EQ(rawFile(file), expected);
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  EXPECT_EQ(entries(), 4);  // two files, two links, no new file left beside them
}

// A pipe and a device are written where they are, never replaced by a file: each stays the node
// it was, the same inode. The pipe's reader gets the record whole; the device (one of /dev/null's
// numbers, made in the test's folder, so that a fault here cannot replace the machine's own)
// takes it all.
TEST_F(VxPackFilesTest, APipeOrADeviceIsWrittenWhereItIs) {
  const std::string pipe = folder_.path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  struct stat before;
  ASSERT_EQ(lstat(pipe.c_str(), &before), 0);
  VxError error(VxString("ab"));
  EXPECT_EQ(vxWritePackFile(pipe.c_str(), &error, VX_PACK_FILE_BINARY), static_cast<int>(kErrorBytes.size()));
  std::string read(kErrorBytes.size() + 1, '\0');
  const ssize_t n = ::read(reader, &read[0], read.size());
  close(reader);
  read.resize(n < 0 ? 0 : static_cast<size_t>(n));
  EXPECT_EQ(read, kErrorBytes);
  struct stat after;
  ASSERT_EQ(lstat(pipe.c_str(), &after), 0);
  EXPECT_TRUE(S_ISFIFO(after.st_mode));
  EXPECT_EQ(after.st_ino, before.st_ino);

  const std::string null = folder_.path("null");
  if (!vxMakeMemoryDevice(null, VxMemoryDevice::kNull)) GTEST_SKIP() << kVxNoDeviceReason;
  ASSERT_EQ(lstat(null.c_str(), &before), 0);
  for (int form : {VX_PACK_FILE_BINARY, VX_PACK_FILE_TEXT}) {
    const std::string& expected = form == VX_PACK_FILE_TEXT ? kErrorText : kErrorBytes;
    EXPECT_EQ(vxWritePackFile(null.c_str(), &error, form), static_cast<int>(expected.size())) << form;
    ASSERT_EQ(lstat(null.c_str(), &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode)) << form;
    EXPECT_EQ(after.st_rdev, vxMemoryDeviceNumber(VxMemoryDevice::kNull)) << form;
    EXPECT_EQ(after.st_ino, before.st_ino) << form;
  }
  EXPECT_EQ(entries(), 2);  // the pipe and the device, no new file beside them
}

// A record file that the user may write, in a folder where the user may make no file, is written
// where it is, in both forms, and reads back. The user is an ordinary one (nobody, in a child,
// when the tests run as root), which meets the folder's permissions.
TEST_F(VxPackFilesTest, AFileInAFolderThatTakesNoNewFileIsWritten) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  const std::string closed = folder_.path("closed");
  ASSERT_EQ(mkdir(closed.c_str(), 0755), 0);
  const std::string files[] = {closed + "/e.bin", closed + "/e.txt"};
  for (const std::string& file : files) {
    writeRaw(file, "an older and longer record than the new one, which the write replaces whole");
    ASSERT_EQ(chown(file.c_str(), vxUnprivilegedUser(), vxUnprivilegedGroup()), 0);
  }
  ASSERT_EQ(chmod(closed.c_str(), 0555), 0);
  const VxChildRun run = runInChild([&] {
    if (!vxBecomeUnprivileged() || !vxCanSearch(closed)) return kVxNoUnprivilegedUser;
    VxError error(VxString("ab"));
    if (vxWritePackFile(files[0].c_str(), &error, VX_PACK_FILE_BINARY) != static_cast<int>(kErrorBytes.size()))
      return 1;
    if (vxWritePackFile(files[1].c_str(), &error, VX_PACK_FILE_TEXT) != static_cast<int>(kErrorText.size())) return 2;
    return 0;
  });
  ASSERT_EQ(chmod(closed.c_str(), 0755), 0);  // so that the folder can be removed
  if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
  EXPECT_EQ(run.exitCode, 0) << "1: the binary form, 2: the text form";
  EXPECT_EQ(rawFile(files[0]), kErrorBytes);
  EXPECT_EQ(rawFile(files[1]), kErrorText);
  VxError back;
  EXPECT_EQ(vxReadPackFile(files[1].c_str(), &back, VX_PACK_FILE_TEXT), static_cast<int>(kErrorText.size()) + 15);
  EXPECT_EQ(std::string(back.value().value()), "ab");
}

}  // namespace

}  // namespace vx_pack_files_test
