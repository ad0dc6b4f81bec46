#include "vx_pack_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vx_bytes.h"
#include "vx_error.h"
#include "vx_folders.h"
#include "vx_job_list.h"
#include "vx_raw_file.h"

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
  void SetUp() override {
    std::string pattern = std::string(temporaryDirectory().value()) + "/vx_packfiles_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  VxString path(const std::string& name) const { return VxString((dir_ + "/" + name).c_str()); }

  std::string dir_;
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
    original.agenda().append(new VxWork);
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
  list.append(new VxJob(namedJob("first", 10)));
  list.append(new VxJob(namedJob("second", 20)));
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
  list.append(new VxJob(namedJob("first", 10)));
  ASSERT_GT(vxWritePackFile(path("list.txt"), &list, 2), 0);
  VxError error(VxString("before"));
  vxReadPackFile(path("list.txt"), &error, 0);
  EXPECT_EQ(std::string(error.value().value()), "before");
}

}  // namespace
