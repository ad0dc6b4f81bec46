/*
 * Exercises the file helpers against real files on disk and compares return values, file contents,
 * permission bits and log output with expected ones. The fixtures supply a private directory, and
 * the second also requires that log output still reach standard output, so that warnings can be
 * captured. Several tests walk a table of cases in order, and some rows depend on what earlier
 * rows left on disk. Expected contents are written and checked as raw bytes, which exposes the
 * line-end conversion that the reading helpers perform. The tests of base, directory and temporary
 * names need no fixture because they work on strings alone.
 */
#include "vx_file_system.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vx_files.h"
#include "vx_log_stream.h"
#include "vx_raw_file.h"
#include "vx_temp_folder.h"

namespace vx_file_system_test {

namespace {

namespace fs = std::filesystem;

// Builds from pointer and length, so bytes after an embedded NUL take part in comparisons.
std::string bytesOf(const VxString& s) { return std::string(s.value(), static_cast<size_t>(s.length())); }
// The explicit length carries an embedded NUL into the VxString, which passing a plain C string
// could not do.
VxString str(const std::string& bytes) { return VxString(bytes.data(), static_cast<int>(bytes.size())); }

// Gives -1 when the path cannot be examined. Masked with 0777 that is 0777, so a missing directory
// still fails a comparison with 0700.
int modeOf(const std::string& path) {
  VxFileStatus status;
  return statPath(path.c_str(), status) ? status.mode : -1;
}

// Each test gets a fresh directory under the temporary directory, removed afterwards.
class VxFileSystemTest : public testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so no test runs without its
  // directory.
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_fs")); }
  std::string path(const std::string& name) const { return folder_.path(name); }

  VxTempFolder folder_;
};

// The process-wide log writes to standard output until a file is set; these tests read it there.
class VxFileSystemLogTest : public VxFileSystemTest {
 protected:
  void SetUp() override {
    VxFileSystemTest::SetUp();
    // Captured text would be empty if the log went to a file, and the warning checks would then
    // fail for a misleading reason.
    ASSERT_EQ(logStream().currentFile().length(), 0) << "the process-wide log was sent to a file";
  }
};

TEST_F(VxFileSystemLogTest, PathsOf260CharactersAreRefusedWithAWarning) {
  // Both files exist; only the one of 259 characters may be examined.
  const std::string prefix = folder_.dir() + "/";
  // Pads the last component to reach the exact total: a prefix of 21 characters takes 238 more.
  // The prefix must be shorter than 259, or the unsigned subtraction goes wrong, and long enough
  // to keep the file name within the usual 255-byte limit.
  const std::string short259 = prefix + std::string(259 - prefix.size(), 's');
  const std::string long260 = prefix + std::string(260 - prefix.size(), 'l');
  ASSERT_EQ(short259.size(), 259u);
  ASSERT_EQ(long260.size(), 260u);
  writeRaw(short259, "short");
  writeRaw(long260, "long");
  // Shows that the refusals below come from the length of the path and not from a missing file.
  ASSERT_TRUE(fs::exists(long260));

  testing::internal::CaptureStdout();
  EXPECT_TRUE(fileExists(short259.c_str()));
  EXPECT_TRUE(pathExists(short259.c_str()));
  EXPECT_FALSE(isDirectory(short259.c_str()));
  EXPECT_EQ(bytesOf(readFileText(short259.c_str())), "short");
  // At 259 characters the helpers must succeed without logging anything.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  testing::internal::CaptureStdout();
  EXPECT_FALSE(fileExists(long260.c_str()));
  EXPECT_FALSE(pathExists(long260.c_str()));
  EXPECT_FALSE(isDirectory(long260.c_str()));
  EXPECT_FALSE(fileIsHidden(long260.c_str()));
  EXPECT_FALSE(clearFileHidden(long260.c_str()));
  EXPECT_EQ(readFileText(long260.c_str()).length(), 0);
  // Preloaded so that a refused read can be seen to leave the output alone.
  VxString out("kept");
  EXPECT_EQ(readFileRange(long260.c_str(), 0, 0, out), -1);
  EXPECT_EQ(bytesOf(out), "kept");
  const std::string line = "WARNING: " + long260 + " exceeds MAX_PATH.\n";
  // One warning for each of the seven calls above, so a helper that checked the length twice or
  // skipped the check would change this text.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), line + line + line + line + line + line + line);

  // A directory of 259 characters is one.
  fs::remove(short259);
  // Reuses the 259-character name, which is why the regular file had to be removed first.
  fs::create_directory(short259);
  EXPECT_TRUE(isDirectory(short259.c_str()));
}

TEST_F(VxFileSystemTest, AttributeTests) {
  writeRaw(path("file"), "x");
  fs::create_directory(path("dir"));
  fs::create_symlink(path("dir"), path("to_dir"));
  // The target is never created, so following this link finds nothing and the link counts as
  // missing.
  fs::create_symlink(path("gone"), path("dangling"));
  struct Case {
    std::string path;
    bool exists;
    bool directory;
  } cases[] = {
      {path("file"), true, false},
      {path("dir"), true, true},
      {path("dir/"), true, true},
      {path("to_dir"), true, true},  // links are followed
      {path("dangling"), false, false},
      {path("missing"), false, false},
      {std::string(path("file")) + std::string(1, '\0') + "x", false, false},  // a NUL ends no path early
      {"", false, false},
  };
  // In the NUL row the part before the NUL names an existing file. A helper that stopped there
  // would answer true, and the row expects false.
  for (const Case& c : cases) {
    // Directories count here too, so fileExists and pathExists share one expectation and
    // isDirectory alone tells the kinds apart.
    EXPECT_EQ(fileExists(str(c.path)), c.exists) << c.path;
    EXPECT_EQ(pathExists(str(c.path)), c.exists) << c.path;
    EXPECT_EQ(isDirectory(str(c.path)), c.directory) << c.path;
  }
}

// Linux keeps no hidden attribute: nothing is hidden, and clearing succeeds wherever the path can
// be examined, so the two always agree.
TEST_F(VxFileSystemTest, TheHiddenAttribute) {
  writeRaw(path("file"), "x");
  // A leading dot is a naming convention and must not be reported as hidden.
  writeRaw(path(".dotted"), "x");
  fs::create_directory(path("dir"));
  const struct {
    std::string path;
    bool clears;
  } cases[] = {
      {path("file"), true}, {path(".dotted"), true}, {path("dir"), true}, {path("missing"), false}, {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(fileIsHidden(str(c.path))) << c.path;
    EXPECT_EQ(clearFileHidden(str(c.path)), c.clears) << c.path;
    // Asked again because clearing must not change the answer, whether it succeeded or failed.
    EXPECT_FALSE(fileIsHidden(str(c.path))) << c.path;
  }
}

TEST_F(VxFileSystemTest, TextModeReads) {
  // Cut so that one CR LF pair straddles the 1024-byte reads.
  const std::string head(1023, 'h');
  // With head, the CR is byte 1023, the last of the first read, and the LF is byte 1024, the first
  // of the second. The reader must therefore remember a trailing CR until it sees the next byte.
  // The whole file is 2048 bytes, so it also ends exactly on a read boundary.
  const std::string tail(1023, 't');
  // A CR is dropped when an LF directly follows it, in a single pass: CR CR LF becomes CR LF and
  // is not reduced again. The row of mixed bytes gives its length of 7 because its first byte is
  // NUL.
  struct Case {
    const char* what;
    std::string onDisk;
    std::string read;
  } cases[] = {
      {"CR LF pairs", "a\r\nb\r\n", "a\nb\n"},
      {"lone CR", "a\rb\r", "a\rb\r"},
      {"CR before CR LF", "\r\r\n", "\r\n"},
      {"LF CR", "\n\r", "\n\r"},
      {"every other byte", std::string("\0\x7f\x80\xff\x1a z", 7), std::string("\0\x7f\x80\xff\x1a z", 7)},
      {"empty", "", ""},
      {"2048 bytes", std::string(2048, 'q'), std::string(2048, 'q')},
      {"CR LF across two reads", head + "\r\n" + tail, head + "\n" + tail},
      {"CR ending a read", head + "\rx", head + "\rx"},
  };
  for (const Case& c : cases) {
    writeRaw(path("t"), c.onDisk);
    EXPECT_EQ(bytesOf(readFileText(path("t").c_str())), c.read) << c.what;
    // The old text must be replaced, unlike in readFileRange, which appends.
    VxString whole("old");
    EXPECT_TRUE(readWholeFile(path("t").c_str(), whole)) << c.what;
    EXPECT_EQ(bytesOf(whole), c.read) << c.what;
  }
  VxString untouched("old");
  EXPECT_FALSE(readWholeFile(path("missing").c_str(), untouched));
  EXPECT_EQ(bytesOf(untouched), "old");
  EXPECT_EQ(readFileText(path("missing").c_str()).length(), 0);
  // A directory exists but has no text to read, so it must fail like a missing file and leave the
  // output as it was.
  EXPECT_FALSE(readWholeFile(folder_.dir().c_str(), untouched));
  EXPECT_EQ(bytesOf(untouched), "old");
  EXPECT_EQ(readFileText(folder_.dir().c_str()).length(), 0);
}

TEST_F(VxFileSystemTest, WritesAndAppendsKeepEveryByte) {
  // The length of 10 counts the NUL in the middle. Writing keeps the CR, although readFileText
  // would drop it on the way back.
  const std::string first("one\r\n\0two\n", 10);
  writeFileText(path("w").c_str(), str(first));
  EXPECT_EQ(rawFile(path("w")), first);
  appendFileText(path("w").c_str(), "three");
  EXPECT_EQ(rawFile(path("w")), first + "three");
  writeFileText(path("w").c_str(), "new");  // truncates
  EXPECT_EQ(rawFile(path("w")), "new");
  appendFileText(path("created").c_str(), "a");
  EXPECT_EQ(rawFile(path("created")), "a");
  // Writing no bytes must still create the file.
  writeFileText(path("empty").c_str(), "");
  EXPECT_TRUE(fs::exists(path("empty")));

  // Nothing happens where the file cannot be opened.
  writeFileText(path("no/such/dir").c_str(), "x");
  appendFileText(path("no/such/dir").c_str(), "x");
  // The path must be refused whole; cutting it at the NUL would create the file checked for below.
  writeFileText(str(path("cut") + std::string(1, '\0') + "x"), "x");
  EXPECT_FALSE(fs::exists(path("no")));
  EXPECT_FALSE(fs::exists(path("cut")));
}

TEST_F(VxFileSystemTest, RangeReads) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += static_cast<char>(i);
  // As a signed char, 0xff equals -1, the usual end-of-file value, so a reader that mixed them up
  // would stop at this byte. The other values include NUL, LF at 10 and CR at 13, but no CR is
  // followed by LF, so no conversion shifts the offsets.
  hundred[12] = static_cast<char>(0xff);
  writeRaw(path("r"), hundred);
  struct Case {
    int offset;
    int maximum;
    // The next offset if the maximum was reached, otherwise -1. Offset 95 with maximum 5 returns
    // 100 even though the file ends there; offset 98 with maximum 5 appends two bytes and returns
    // -1. A maximum of zero or less reads to the end, and a negative offset reads nothing.
    int result;
    int from;  // the bytes appended are hundred[from, to)
    int to;
  } cases[] = {
      {10, 5, 15, 10, 15},   {10, 0, -1, 10, 100}, {10, -3, -1, 10, 100}, {0, 100, 100, 0, 100},
      {95, 5, 100, 95, 100}, {98, 5, -1, 98, 100}, {99, 1, 100, 99, 100}, {100, 5, -1, 0, 0},
      {150, 5, -1, 0, 0},    {-1, 5, -1, 0, 0},    {-1, 0, -1, 0, 0},     {0, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    // The marker must survive in front, which proves that the bytes are appended.
    VxString out("<");
    EXPECT_EQ(readFileRange(path("r").c_str(), c.offset, c.maximum, out), c.result) << c.offset << "," << c.maximum;
    EXPECT_EQ(bytesOf(out), "<" + hundred.substr(c.from, c.to - c.from)) << c.offset << "," << c.maximum;
  }
  VxString from;
  // Reads to the end, so the last three bytes arrive together with -1.
  EXPECT_EQ(readFileFrom(path("r").c_str(), 97, from), -1);
  EXPECT_EQ(bytesOf(from), hundred.substr(97));

  VxString untouched("kept");
  EXPECT_EQ(readFileRange(path("missing").c_str(), 0, 5, untouched), -1);
  EXPECT_EQ(readFileFrom(path("missing").c_str(), 0, untouched), -1);
  EXPECT_EQ(bytesOf(untouched), "kept");
}

TEST_F(VxFileSystemTest, RangeReadsCountFileBytesAcrossCrLf) {
  writeRaw(path("log"), "ab\r\ncd\r\n");
  struct Case {
    int offset;
    // Counts bytes after conversion, while offset and result count bytes in the file.
    int maximum;
    const char* read;
    int result;
  } cases[] = {
      {0, 3, "ab\n", 4},  // the pair is one byte read and two bytes of file
      {0, 2, "ab", 2},    {2, 1, "\n", 4},        {3, 0, "\ncd\n", -1},  // from between CR and LF
      {4, 0, "cd\n", -1}, {0, 0, "ab\ncd\n", -1},
  };
  for (const Case& c : cases) {
    VxString out;
    EXPECT_EQ(readFileRange(path("log").c_str(), c.offset, c.maximum, out), c.result) << c.offset << "," << c.maximum;
    EXPECT_EQ(bytesOf(out), c.read) << c.offset << "," << c.maximum;
  }
  // Reading on from each result gives the file once, in order.
  VxString all;
  // The offsets run 0, 2, 5, 8: "ab", then LF and "c", then "d" and LF, and the read at 8 finds
  // the end and returns -1. Adding the number of bytes received to the offset instead would drift
  // by one at each CR LF.
  int at = 0;
  while (at >= 0) at = readFileRange(path("log").c_str(), at, 2, all);
  EXPECT_EQ(bytesOf(all), "ab\ncd\n");
}

// The path is split at the last separator of either kind, and that separator belongs to neither
// part. A trailing separator thus gives an empty base name, and a name directly under the root
// gives an empty directory.
TEST(VxFileNames, BaseAndDirectoryNames) {
  struct Case {
    const char* path;
    const char* base;
    const char* dir;
  } cases[] = {
      {"C:\\a\\b.txt", "b.txt", "C:\\a"},
      {"/usr/lib/x.so", "x.so", "/usr/lib"},
      {"mixed\\a/b", "b", "mixed\\a"},
      {"\\\\server\\share", "share", "\\\\server"},
      {"name", "name", ""},
      {"dir/", "", "dir"},
      {"/top", "top", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(baseName(c.path).value(), c.base) << c.path;
    EXPECT_STREQ(dirName(c.path).value(), c.dir) << c.path;
  }
}

TEST(VxFileNames, TemporaryNamesCountUp) {
  const std::string first = tempFileName().value();
  ASSERT_EQ(first.rfind("vexau", 0), 0u);
  // Skips the five letters of the prefix; atoi stops at the dot. The start value is read, not
  // assumed, because earlier calls in the process may have advanced the count.
  const int n = std::atoi(first.c_str() + 5);
  // Rebuilding the name also rules out zero padding: "vexau007.tmp" would give 7 and fail to
  // match.
  EXPECT_EQ(first, "vexau" + std::to_string(n) + ".tmp");
  EXPECT_EQ(std::string(tempFileName().value()), "vexau" + std::to_string(n + 1) + ".tmp");
  EXPECT_EQ(std::string(tempFileName().value()), "vexau" + std::to_string(n + 2) + ".tmp");
}

TEST_F(VxFileSystemTest, MakeDirectoriesCreatesEveryMissingComponent) {
  writeRaw(path("file"), "x");
  struct Case {
    std::string path;
    bool result;
    std::string made;  // a directory that exists afterwards
  } cases[] = {
      {path("a/b/c"), true, path("a/b/c")},
      {path("a/b/c"), true, path("a/b/c")},           // already there
      {folder_.dir() + "\\w\\x", true, path("w/x")},  // '\' separates too
      {folder_.dir() + "//p///q/", true, path("p/q")},
      {path("file/sub"), false, ""},
      {"", false, ""},
      {"/", true, "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(makeDirectories(str(c.path)), c.result) << c.path;
    // Failing rows leave this empty because there is no directory to look for.
    if (!c.made.empty()) {
      EXPECT_TRUE(fs::is_directory(c.made)) << c.path;
    }
  }
  // Owner read, write and search: a nested path needs the search bit of each parent.
  for (const char* made : {"a", "a/b", "a/b/c", "w", "w/x"}) EXPECT_EQ(modeOf(path(made)) & 0777, 0700) << made;

  // A relative path starts in the working directory.
  const fs::path before = fs::current_path();
  // The working directory belongs to the whole process, so it is restored before anything else is
  // checked. The creation in between uses EXPECT, since a fatal failure there would return without
  // restoring it.
  ASSERT_EQ(changeDirectory(folder_.dir().c_str()), 0);
  EXPECT_TRUE(makeDirectories("rel/sub"));
  ASSERT_EQ(changeDirectory(before.c_str()), 0);
  EXPECT_TRUE(fs::is_directory(path("rel/sub")));
  EXPECT_EQ(changeDirectory(path("missing").c_str()), -1);
}

TEST_F(VxFileSystemTest, CreateDirectoryReportsFailure) {
  writeRaw(path("file"), "x");
  EXPECT_TRUE(createDirectory(path("d").c_str()));
  EXPECT_EQ(modeOf(path("d")) & 0777, 0700);
  EXPECT_TRUE(createDirectory(path("d/e").c_str()));
  // A mode different from the 0700 given at creation, so the next call would be caught if it reset
  // the permissions of an existing directory.
  ASSERT_TRUE(changeMode(path("d").c_str(), 0755));
  EXPECT_TRUE(createDirectory(path("d").c_str()));  // left as it is
  EXPECT_EQ(modeOf(path("d")), 0755);
  // Something already exists here, but success requires that it be a directory.
  EXPECT_FALSE(createDirectory(path("file").c_str()));
  EXPECT_FALSE(createDirectory(path("file/sub").c_str()));
  // Creates one level only; makeDirectories is the helper that fills in missing parents.
  EXPECT_FALSE(createDirectory(path("no/such").c_str()));
  EXPECT_FALSE(createDirectory(""));
}

TEST_F(VxFileSystemLogTest, EveryoneHasAccessReadsTheOtherBits) {
  writeRaw(path("f"), "x");
  struct Case {
    int mode;
    // Needs read, write and execute for others together: 0776 lacks execute, 0775 lacks write and
    // 0773 lacks read. The owner and group bits do not matter, as 0007 shows.
    bool access;
  } cases[] = {
      {0777, true}, {0007, true}, {0707, true}, {0776, false}, {0775, false}, {0773, false}, {0770, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(changeMode(path("f").c_str(), c.mode));
    EXPECT_EQ(everyoneHasAccess(path("f").c_str()), c.access) << std::oct << c.mode;
  }
  fs::create_symlink(path("f"), path("link"));
  // On Linux a symbolic link itself shows mode 0777, so examining the link instead of its target
  // would wrongly give true.
  EXPECT_FALSE(everyoneHasAccess(path("link").c_str()));  // the target's bits (0770 now) decide
  ASSERT_TRUE(changeMode(path("f").c_str(), 0777));
  EXPECT_TRUE(everyoneHasAccess(path("link").c_str()));

  testing::internal::CaptureStdout();
  EXPECT_FALSE(everyoneHasAccess(path("missing").c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: unable to get file security DACL [2]\n");
}

TEST_F(VxFileSystemTest, SmallFileOperations) {
  // Modification times, past 2038 included.
  writeRaw(path("t"), "x");
  // The second value exceeds 2147483647, so a time squeezed into 32 signed bits would not compare
  // equal.
  for (int64_t when : {int64_t{1204708023}, int64_t{4102444800}}) {
    struct utimbuf times = {static_cast<time_t>(when), static_cast<time_t>(when)};
    ASSERT_EQ(utime(path("t").c_str(), &times), 0);
    EXPECT_EQ(fileModTime(path("t").c_str()), when);
  }
  // Zero stands for failure, so a caller cannot tell it from a file dated at the epoch.
  EXPECT_EQ(fileModTime(path("missing").c_str()), 0);

  // touchFile creates an empty file and leaves an existing one alone.
  EXPECT_TRUE(touchFile(path("new").c_str()));
  EXPECT_EQ(rawFile(path("new")), "");
  EXPECT_TRUE(touchFile(path("t").c_str()));
  EXPECT_EQ(rawFile(path("t")), "x");
  EXPECT_FALSE(touchFile(path("no/such").c_str()));

  EXPECT_TRUE(canAppendFile(path("appendable").c_str()));
  // The check has a side effect: a missing file is created by asking.
  EXPECT_TRUE(fs::exists(path("appendable")));
  EXPECT_FALSE(canAppendFile(path("no/such").c_str()));
  EXPECT_FALSE(canAppendFile(folder_.dir().c_str()));

  // removeFile deletes a link, never its target.
  fs::create_symlink(path("t"), path("link"));
  EXPECT_TRUE(removeFile(path("link").c_str()));
  // This test follows links and the target still exists, so false means that the link itself is
  // gone.
  EXPECT_FALSE(fs::exists(path("link")));
  EXPECT_EQ(rawFile(path("t")), "x");
  EXPECT_TRUE(removeFile(path("t").c_str()));
  EXPECT_FALSE(removeFile(path("t").c_str()));
}

}  // namespace

}  // namespace vx_file_system_test
