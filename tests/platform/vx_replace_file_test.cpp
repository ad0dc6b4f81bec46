// Writing a file's whole content: a new file renamed over the old one keeps all the old one had
// but its bytes, and is renamed only over the file opened; the old content survives every failure
// of room whole, nothing is left beside it, and what killed writes of this user left is removed;
// the files a new file cannot stand in for are written where they are, as are the descriptors
// /proc's links stand for.
#include "vx_replace_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <ctime>
#include <functional>
#include <thread>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "vx_bytes.h"
#include "vx_child_run.h"
#include "vx_raw_file.h"
#include "vx_temp_folder.h"
#include "vx_unprivileged.h"

namespace vx_replace_file_test {

namespace {

namespace fs = std::filesystem;

void writeAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

int entries(const std::string& dir) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    (void)entry;
    ++n;
  }
  return n;
}

// A user and a group that are neither root's nor the unprivileged user's; they need no name.
constexpr uid_t kOtherUser = 4242;
constexpr gid_t kOtherGroup = 4242;

class VxReplaceFileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_replace_file")); }
  VxTempFolder folder_;
};

TEST_F(VxReplaceFileTest, ReplacingKeepsTheModeAndALinkAndWritesTheWholeText) {
  const std::string path = folder_.path("vx.conf");
  writeAll(path, "old text that is longer than the new one\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const std::string text = std::string("new\n\0binary\n", 12);
  ASSERT_TRUE(replaceFile(path.c_str(), text.data(), static_cast<int>(text.size())));
  EXPECT_EQ(rawFile(path), text);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(folder_.dir()), 1);

  // Through a link the target is replaced and the link stays.
  const std::string link = folder_.path("link.conf");
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  ASSERT_TRUE(replaceFile(link.c_str(), "linked", 6));
  EXPECT_EQ(rawFile(path), "linked");
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // A file that did not exist is made; an empty text gives an empty file.
  const std::string fresh = folder_.path("fresh");
  ASSERT_TRUE(replaceFile(fresh.c_str(), "", 0));
  EXPECT_TRUE(fs::is_regular_file(fresh));
  EXPECT_EQ(rawFile(fresh), "");
  EXPECT_EQ(entries(folder_.dir()), 3);

  // Root may give the new file any owner: another user's setuid and setgid file keeps its owner,
  // group and mode (the owner given first, as giving it clears those bits).
  if (geteuid() != 0) return vxNoteRowsNeedingRoot({"others.conf"});
  const std::string others = folder_.path("others.conf");
  writeAll(others, "old");
  ASSERT_EQ(chown(others.c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(chmod(others.c_str(), 06750), 0);
  ASSERT_EQ(stat(others.c_str(), &st), 0);
  const ino_t before = st.st_ino;
  ASSERT_TRUE(replaceFile(others.c_str(), "new", 3));
  EXPECT_EQ(rawFile(others), "new");
  ASSERT_EQ(stat(others.c_str(), &st), 0);
  EXPECT_NE(st.st_ino, before);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  EXPECT_EQ(st.st_mode & 07777, 06750u);
}

// Failures that hold for root as well: a parent that is a regular file, and a write cut short by
// the file-size limit (in a child, which alone gets the limit). The old file keeps every byte.
TEST_F(VxReplaceFileTest, AFailedReplaceLeavesTheOldFileWhole) {
  const std::string blocker = folder_.path("blocker");
  writeAll(blocker, "a regular file\n");
  int error = 0;
  EXPECT_FALSE(replaceFile((blocker + "/vx.conf").c_str(), "x", 1, &error));
  EXPECT_EQ(error, ENOTDIR);
  EXPECT_EQ(rawFile(blocker), "a regular file\n");

  const std::string path = folder_.path("vx.conf");
  const std::string old = "client_timeout = 5000\nworker_port = 50011\n";
  writeAll(path, old);
  const std::string text(4096, 'n');
  const VxChildRun run = runInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {16, 16};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    int failure = 0;
    if (replaceFile(path.c_str(), text.data(), static_cast<int>(text.size()), &failure)) return 3;
    return failure == EFBIG ? 0 : 4;
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(rawFile(path), old);
  EXPECT_EQ(entries(folder_.dir()), 2);  // the blocker and the old file, no new file beside them
  EXPECT_FALSE(replaceFile("", "x", 1, &error));
  EXPECT_EQ(error, EINVAL);
}

// A path that is no regular file is written where it is: a pipe without a reader fails at once
// instead of waiting for one, and stays a pipe. A name that leaves no room for the new file's
// suffix within NAME_MAX is replaced all the same.
TEST_F(VxReplaceFileTest, PipesAreWrittenInPlaceAndLongNamesAreReplaced) {
  const std::string pipe = folder_.path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  int error = 0;
  EXPECT_FALSE(replaceFile(pipe.c_str(), "x", 1, &error));
  EXPECT_EQ(error, ENXIO);
  struct stat st;
  ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  const std::string longest = folder_.path(std::string(NAME_MAX, 'n'));
  writeAll(longest, "old");
  ASSERT_TRUE(replaceFile(longest.c_str(), "new", 3, &error)) << error;
  EXPECT_EQ(rawFile(longest), "new");
  EXPECT_EQ(entries(folder_.dir()), 2);
}

// A path that is a symbolic link whose target is missing makes the target, in the target's own
// folder, and stays a link; links are followed one by one, a relative one from its own folder, up
// to the system's limit of 40.
TEST_F(VxReplaceFileTest, ALinkWhoseTargetIsMissingMakesTheTarget) {
  ASSERT_EQ(mkdir(folder_.path("sub").c_str(), 0700), 0);
  ASSERT_EQ(symlink("a.target", folder_.path("a.link").c_str()), 0);
  ASSERT_EQ(symlink(folder_.path("b.target").c_str(), folder_.path("b.link").c_str()), 0);
  ASSERT_EQ(symlink("sub/c.middle", folder_.path("c.link").c_str()), 0);
  ASSERT_EQ(symlink("../c.target", folder_.path("sub/c.middle").c_str()), 0);
  ASSERT_EQ(symlink("no/such/folder/d.target", folder_.path("d.link").c_str()), 0);
  ASSERT_EQ(symlink("e2.link", folder_.path("e1.link").c_str()), 0);
  ASSERT_EQ(symlink("e1.link", folder_.path("e2.link").c_str()), 0);
  // chain40.0 -> chain40.1 -> ... -> chain40.39 -> chain40.target: 40 links; chain41 has 41.
  for (int links : {40, 41}) {
    const std::string stem = "chain" + std::to_string(links) + ".";
    for (int i = 0; i < links; ++i) {
      const std::string next = i + 1 == links ? stem + "target" : stem + std::to_string(i + 1);
      ASSERT_EQ(symlink(next.c_str(), folder_.path(stem + std::to_string(i)).c_str()), 0);
    }
  }
  const mode_t mask = umask(022);
  umask(mask);

  struct Case {
    const char* link;
    const char* target;  // made by the write; null when the write fails
    int error;
  };
  const Case cases[] = {
      {"a.link", "a.target", 0},           // relative
      {"b.link", "b.target", 0},           // absolute
      {"c.link", "c.target", 0},           // through a link in a subfolder, read from there
      {"chain40.0", "chain40.target", 0},  // the longest chain followed
      {"chain41.0", nullptr, ELOOP},      {"e1.link", nullptr, ELOOP},  // a circle
      {"d.link", nullptr, ENOENT},                                      // the target's folder is missing
  };
  for (const Case& c : cases) {
    const std::string link = folder_.path(c.link);
    int error = 0;
    EXPECT_EQ(replaceFile(link.c_str(), "made\n", 5, &error), c.target != nullptr) << c.link;
    EXPECT_EQ(error, c.error) << c.link;
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0) << c.link;
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.link;
    if (c.target == nullptr) continue;
    const std::string target = folder_.path(c.target);
    ASSERT_EQ(lstat(target.c_str(), &st), 0) << c.link;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << c.link;
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << c.link;
    EXPECT_EQ(rawFile(target), "made\n") << c.link;
  }
  // Nothing beside the links and the files made: sub, the links a to d, e1 and e2, the 81 links of
  // the chains and the four targets.
  EXPECT_EQ(entries(folder_.dir()), 1 + 4 + 2 + 81 + 4);
  EXPECT_EQ(entries(folder_.path("sub")), 1);
}

// A new file left behind by a write killed part way: `target` followed by ".vxnew." and `random`.
std::string leftover(const std::string& target, const std::string& random) {
  writeAll(target + ".vxnew." + random, "the first part of a write that was killed");
  return target + ".vxnew." + random;
}

// The leftovers of killed writes are removed by the next write of the same file: regular files
// named as its new files are, ".vxnew." and six letters or digits after the name (cut as a long
// name is cut). Whatever only looks alike stays: another name, five or seven characters, a
// character outside that set, the user's own files of a dot and six letters after the name, a
// directory, a link (and the file it leads to), a pipe.
TEST_F(VxReplaceFileTest, AWriteRemovesTheLeftoversOfKilledWritesOfTheSameFile) {
  const std::string path = folder_.path("t.conf");
  writeAll(path, "old");
  const std::string removed[] = {leftover(path, "AbC123"), leftover(path, "zzzzzz"), leftover(path, "000000")};
  const std::string kept[] = {
      leftover(path, "AbC12"),
      leftover(path, "AbC1234"),
      leftover(path, "AbC12_"),
      leftover(path, "AbC12."),
      leftover(path, ".AbC12"),
      leftover(folder_.path("u.conf"), "AbC123"),
      leftover(folder_.path("xt.conf"), "AbC123"),
      leftover(folder_.path("t.con"), "fAbC12"),
      leftover(folder_.path("t"), "conf.A"),
      folder_.path("t.conf.backup"),
      folder_.path("t.conf.vxnew-AbC123"),
      folder_.path("t.conf.vxnew.Dir123"),
      folder_.path("t.conf.vxnew.Lnk123"),
      folder_.path("t.conf.vxnew.Fifo12"),
      folder_.path("kept"),
  };
  writeAll(folder_.path("t.conf.backup"), "the user's own copy");
  writeAll(folder_.path("t.conf.vxnew-AbC123"), "a look-alike");
  ASSERT_EQ(mkdir(folder_.path("t.conf.vxnew.Dir123").c_str(), 0700), 0);
  writeAll(folder_.path("kept"), "a link's target");
  ASSERT_EQ(symlink("kept", folder_.path("t.conf.vxnew.Lnk123").c_str()), 0);
  ASSERT_EQ(mkfifo(folder_.path("t.conf.vxnew.Fifo12").c_str(), 0600), 0);

  ASSERT_TRUE(replaceFile(path.c_str(), "new", 3));
  EXPECT_EQ(rawFile(path), "new");
  for (const std::string& name : removed) EXPECT_FALSE(fs::exists(fs::symlink_status(name))) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(name))) << name;
  EXPECT_EQ(rawFile(folder_.path("kept")), "a link's target");
  EXPECT_EQ(entries(folder_.dir()), 1 + static_cast<int>(std::size(kept)));

  // A name too long for the suffix is cut for the new files, and so for their leftovers.
  const std::string longest = folder_.path(std::string(NAME_MAX, 'n'));
  const std::string cut = folder_.path(std::string(NAME_MAX - 13, 'n'));
  const std::string longLeftover = leftover(cut, "Q1w2E3");
  ASSERT_TRUE(replaceFile(longest.c_str(), "long", 4));
  EXPECT_FALSE(fs::exists(longLeftover));
  EXPECT_EQ(rawFile(longest), "long");
}

// The write end of the pipe through which a stopped writer tells that it stopped.
int stoppedWriterPipe = -1;

// Tells the parent, then waits to be killed: the writer stays inside its write.
void stopTheWriter(int) {
  const char stopped = 's';
  if (::write(stoppedWriterPipe, &stopped, 1) == 1) {
    for (;;) pause();
  }
  _exit(3);
}

// A child process that replaces `target` and is stopped inside the write, its new file part
// written: the file-size limit stops the write after kWritten bytes, and the signal that tells it
// so waits there for ever. The child holds its new file as any writer does until its rename.
class VxStoppedWriter {
 public:
  static constexpr rlim_t kWritten = 4096;

  explicit VxStoppedWriter(const std::string& target) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ends[0]);
      stoppedWriterPipe = ends[1];
      std::signal(SIGXFSZ, stopTheWriter);
      const struct rlimit limit = {kWritten, kWritten};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
      const std::string text(4 * kWritten, 'w');
      replaceFile(target.c_str(), text.data(), static_cast<int>(text.size()));
      _exit(1);
    }
    close(ends[1]);
    char stopped = 0;
    stopped_ = child_ > 0 && ::read(ends[0], &stopped, 1) == 1;
    close(ends[0]);
  }
  VxStoppedWriter(const VxStoppedWriter&) = delete;
  VxStoppedWriter& operator=(const VxStoppedWriter&) = delete;
  ~VxStoppedWriter() { kill(); }

  // Whether the child stopped inside its write.
  bool stopped() const { return stopped_; }

  // Kills the child (SIGKILL) and waits for it: its lock goes with it, its new file stays.
  void kill() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
  }

 private:
  pid_t child_ = -1;
  bool stopped_ = false;
};

// A live writer's new file is never taken for a leftover: the writer holds it locked until the
// rename. Once the writer is killed its lock has gone with it, and the next write removes the file.
TEST_F(VxReplaceFileTest, ALiveWritersNewFileStaysAndAKilledOnesGoes) {
  const std::string path = folder_.path("job.txt");
  writeAll(path, "old");
  VxStoppedWriter writer(path);
  ASSERT_TRUE(writer.stopped());
  std::string leftover;
  for (const auto& entry : fs::directory_iterator(folder_.dir())) {
    if (entry.path() != path) leftover = entry.path();
  }
  ASSERT_EQ(fs::file_size(leftover), VxStoppedWriter::kWritten);
  ASSERT_EQ(leftover.substr(0, path.size() + 7), path + ".vxnew.");

  ASSERT_TRUE(replaceFile(path.c_str(), "first", 5));
  EXPECT_EQ(rawFile(path), "first");
  EXPECT_TRUE(fs::exists(leftover));
  EXPECT_EQ(entries(folder_.dir()), 2);

  writer.kill();
  EXPECT_TRUE(fs::exists(leftover));
  ASSERT_TRUE(replaceFile(path.c_str(), "second", 6));
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(rawFile(path), "second");
  EXPECT_EQ(entries(folder_.dir()), 1);
}

// What replaceFile answered, as a line: "ok" or the error's name.
std::string outcome(const std::string& path, const char* text) {
  int error = 0;
  if (replaceFile(path.c_str(), text, static_cast<int>(std::strlen(text)), &error)) return "ok\n";
  return std::string(strerrorname_np(error) ? strerrorname_np(error) : "?") + "\n";
}

// A file the user may write, in a folder where it may make no file (or, in a sticky folder,
// replace no file of another user's), is written where it is, as no new file can be renamed over
// it. Its inode, owner and mode stay. A missing file there is not made, and a file the user may
// not write stays as it was. The user is an ordinary one (nobody, in a child, when the tests run
// as root), which meets the folder's permissions.
TEST_F(VxReplaceFileTest, AFolderThatTakesNoNewFileHasItsFilesWrittenWhereTheyAre) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  const std::string closed = folder_.path("closed");
  ASSERT_EQ(mkdir(closed.c_str(), 0755), 0);
  const std::string mine = folder_.path("closed/mine.conf");
  const std::string readOnly = folder_.path("closed/read-only.conf");
  writeAll(mine, "an old text longer than the new one\n");
  writeAll(readOnly, "old\n");
  for (const auto& [file, mode] : {std::pair{mine, 0640}, std::pair{readOnly, 0440}}) {
    ASSERT_EQ(chown(file.c_str(), vxUnprivilegedUser(), vxUnprivilegedGroup()), 0);
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
  }
  ASSERT_EQ(chmod(closed.c_str(), 0555), 0);
  // A sticky folder that all may write, holding a file of root's that all may write.
  const bool root = geteuid() == 0;
  const std::string sticky = folder_.path("sticky");
  const std::string shared = folder_.path("sticky/shared.conf");
  ASSERT_EQ(mkdir(sticky.c_str(), 0755), 0);
  writeAll(shared, "old\n");
  ASSERT_EQ(chmod(shared.c_str(), 0666), 0);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  struct stat before;
  ASSERT_EQ(stat(mine.c_str(), &before), 0);

  const VxChildRun run = runInChild([&] {
    if (!vxBecomeUnprivileged() || !vxCanSearch(closed) || !vxCanSearch(sticky)) return kVxNoUnprivilegedUser;
    std::cout << "mine: " << outcome(mine, "new\n") << "read-only: " << outcome(readOnly, "new\n")
              << "missing: " << outcome(folder_.path("closed/missing.conf"), "new\n");
    if (root) std::cout << "shared: " << outcome(shared, "new\n");
    return 0;
  });
  ASSERT_EQ(chmod(closed.c_str(), 0755), 0);  // so that the folder can be removed
  if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  if (!root) vxNoteRowsNeedingRoot({"shared"});
  EXPECT_EQ(run.out, std::string("mine: ok\nread-only: EACCES\nmissing: EACCES\n") + (root ? "shared: ok\n" : ""));
  EXPECT_EQ(rawFile(mine), "new\n");
  struct stat after;
  ASSERT_EQ(stat(mine.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, vxUnprivilegedUser());
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(rawFile(readOnly), "old\n");
  EXPECT_EQ(entries(closed), 2);
  if (root) {
    EXPECT_EQ(rawFile(shared), "new\n");
    ASSERT_EQ(stat(shared.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(entries(sticky), 1);
  }
}

constexpr char kOldText[] = "an old text longer than the new one\n";
constexpr char kNewText[] = "new\n";

// A file of the tables below, made with the old text, which the unprivileged user then writes.
struct WrittenFile {
  std::string path;
  const char* outcome;  // what the write answers: "ok" or the error's name
  bool replaced;        // a new inode afterwards, else the same
  mode_t cleared;       // the mode bits the write clears (a write where the file is may)
  struct stat before = {};
};

// The file's bytes, also where this process may not read it but owns it (a file of mode 0200): it
// may then read for a moment.
std::string readableBytes(const std::string& path) {
  struct stat st;
  if (access(path.c_str(), R_OK) == 0 || stat(path.c_str(), &st) != 0 || chmod(path.c_str(), st.st_mode | 0400) != 0) {
    return rawFile(path);
  }
  const std::string bytes = rawFile(path);
  chmod(path.c_str(), st.st_mode & 07777);
  return bytes;
}

// Whether a row of a table runs here: one that needs root does not without it, and joins
// `notRun`, which the test then notes (vxNoteRowsNeedingRoot).
bool runsHere(bool needsRoot, const char* name, std::vector<std::string>& notRun) {
  if (!needsRoot || geteuid() == 0) return true;
  notRun.push_back(name);
  return false;
}

// Who writes a file in the tests below: this process's user (root, where the tests run as root),
// or the ordinary user, nobody under root.
enum class Writer { kThisUser, kOrdinaryUser };

const char* writerName(Writer writer) { return writer == Writer::kThisUser ? "this user" : "the ordinary user"; }

// The writers a test runs as: both where the tests run as root, else this user, who is an ordinary
// one.
std::vector<Writer> writers() {
  if (geteuid() == 0) return {Writer::kThisUser, Writer::kOrdinaryUser};
  return {Writer::kOrdinaryUser};
}

// In a child: becomes the writer. False when it cannot.
bool become(Writer writer) { return writer == Writer::kThisUser || vxBecomeUnprivileged(); }

// Writes the new text into each file as the writer, in a child, and checks it afterwards: the
// answer; the new text where the write succeeded, else the old; the owner, group and mode it had
// (less the bits cleared); a new inode or the same. False when the child cannot become the writer.
bool writeAs(Writer writer, std::vector<WrittenFile>& files, const std::string& folder) {
  for (WrittenFile& file : files) EXPECT_EQ(lstat(file.path.c_str(), &file.before), 0) << file.path;
  const VxChildRun run = runInChild([&] {
    if (!become(writer) || !vxCanSearch(folder)) return kVxNoUnprivilegedUser;
    for (const WrittenFile& file : files) std::cout << file.path << ": " << outcome(file.path, kNewText);
    return 0;
  });
  if (run.exitCode == kVxNoUnprivilegedUser) return false;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::string expected;
  for (const WrittenFile& file : files) expected += file.path + ": " + file.outcome + "\n";
  EXPECT_EQ(run.out, expected);
  for (const WrittenFile& file : files) {
    struct stat after;
    if (lstat(file.path.c_str(), &after) != 0) {
      ADD_FAILURE() << file.path << " is gone";
      continue;
    }
    EXPECT_EQ(after.st_ino != file.before.st_ino, file.replaced) << file.path;
    EXPECT_EQ(after.st_uid, file.before.st_uid) << file.path;
    EXPECT_EQ(after.st_gid, file.before.st_gid) << file.path;
    EXPECT_EQ(after.st_mode & 07777, file.before.st_mode & 07777 & ~file.cleared) << file.path;
    const bool written = std::strcmp(file.outcome, "ok") == 0;
    EXPECT_EQ(readableBytes(file.path), written ? kNewText : kOldText) << file.path;
  }
  return true;
}

// A write replaces only a file the user may open for writing, whatever its folder allows, and the
// replacement keeps the owner, group and whole mode. Where it cannot (the system refuses the owner
// or group, or drops a mode bit without a word), and for a file of several hard links, the file is
// written where it is. The folder is one that all may write.
TEST_F(VxReplaceFileTest, AReplacementKeepsOwnerGroupAndModeOrTheFileIsWrittenWhereItIs) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  const std::string open = folder_.path("open");
  ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  const bool root = geteuid() == 0;
  if (root) {  // a setgid folder of a group the user is not in gives its new files that group
    ASSERT_EQ(mkdir((open + "/setgid").c_str(), 0777), 0);
    ASSERT_EQ(chown((open + "/setgid").c_str(), 0, kOtherGroup), 0);
    ASSERT_EQ(chmod((open + "/setgid").c_str(), 02777), 0);
  }
  const uid_t user = vxUnprivilegedUser();
  const gid_t group = vxUnprivilegedGroup();
  struct Row {
    const char* name;
    bool root;  // only root can make it
    uid_t owner;
    gid_t group;
    mode_t mode;
    const char* outcome;
    bool replaced;
    mode_t cleared;
  };
  const Row rows[] = {
      {"plain.conf", false, user, group, 0640, "ok", true, 0},
      {"read-only.conf", false, user, group, 0444, "EACCES", false, 0},
      {"write-only.conf", false, user, group, 0200, "ok", true, 0},  // may be written, not read
      {"roots.conf", true, 0, 0, 0644, "EACCES", false, 0},
      {"others.conf", true, kOtherUser, kOtherGroup, 0666, "ok", false, 0},  // owner refused
      {"other-group.conf", true, user, kOtherGroup, 0664, "ok", false, 0},   // group refused
      {"setuid.conf", false, user, group, 04755, "ok", true, 0},
      {"setgid.conf", false, user, group, 02755, "ok", true, 0},
      {"sticky.conf", false, user, group, 01644, "ok", true, 0},
      {"all-bits.conf", false, user, group, 07777, "ok", true, 0},
      // The system drops the setgid bit of the new file, as the user is not in its group; the write
      // where the file is clears it too, as any write of this user's does.
      {"setgid/dropped.conf", true, user, kOtherGroup, 02644, "ok", false, 02000},
      {"linked.conf", false, user, group, 0644, "ok", false, 0},  // two hard links
  };
  std::vector<WrittenFile> files;
  std::vector<std::string> notRun;
  for (const Row& row : rows) {
    if (!runsHere(row.root, row.name, notRun)) continue;
    const std::string path = open + "/" + row.name;
    writeAll(path, kOldText);
    ASSERT_EQ(chown(path.c_str(), row.owner, row.group), 0) << row.name;
    ASSERT_EQ(chmod(path.c_str(), row.mode), 0) << row.name;  // after chown, which clears setuid
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0) << row.name;
    ASSERT_EQ(st.st_mode & 07777, row.mode) << row.name;
    files.push_back({path, row.outcome, row.replaced, row.cleared});
  }
  const std::string other = open + "/linked.other";
  ASSERT_EQ(link((open + "/linked.conf").c_str(), other.c_str()), 0);

  if (!writeAs(Writer::kOrdinaryUser, files, open)) GTEST_SKIP() << kVxNoUnprivilegedReason;
  vxNoteRowsNeedingRoot(notRun);
  EXPECT_EQ(rawFile(other), kNewText);
  struct stat st;
  ASSERT_EQ(stat(other.c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 2u);
  // No new file left beside them: in the folder the files, the second link and, for root, the
  // setgid folder in place of its one file.
  EXPECT_EQ(entries(open), static_cast<int>(files.size()) + 1);
}

// An ACL as the system keeps it (system.posix_acl_access), little-endian: version 2, then one
// entry of tag, permissions and id each, in the order of their tags. The mode's group bits show
// the mask: a file with it has the mode 0660.
const Bytes kAcl = hexBytes(
    "02 00 00 00"                // version 2
    "01 00 06 00 ff ff ff ff"    // the owner: rw-
    "02 00 04 00 92 10 00 00"    // user 4242: r--
    "04 00 04 00 ff ff ff ff"    // the owning group: r--
    "10 00 06 00 ff ff ff ff"    // the mask: rw-
    "20 00 00 00 ff ff ff ff");  // others: ---
// The ACL a file made with mode 0600 in a folder whose default ACL is kAcl gets, the mask and the
// others cut to what that mode allows, but for one permission: user 4242 may write too. Its mode is
// 0600.
const Bytes kAclOnePermissionApart = hexBytes(
    "02 00 00 00"                // version 2
    "01 00 06 00 ff ff ff ff"    // the owner: rw-
    "02 00 06 00 92 10 00 00"    // user 4242: rw- (inherited: r--)
    "04 00 04 00 ff ff ff ff"    // the owning group: r--
    "10 00 00 00 ff ff ff ff"    // the mask: ---
    "20 00 00 00 ff ff ff ff");  // others: ---
// A file capability (security.capability), revision 2, little-endian: CAP_NET_BIND_SERVICE
// permitted, nothing inheritable, not effective.
const Bytes kCapability = hexBytes(
    "00 00 00 02"                // revision 2, no flags
    "00 04 00 00 00 00 00 00"    // permitted, inheritable: bit 10
    "00 00 00 00 00 00 00 00");  // the capabilities above 31: none

// The value of the file's extended attribute `name`; empty when it has none.
Bytes attribute(const std::string& path, const char* name) {
  Bytes value(1 << 16);
  const ssize_t n = lgetxattr(path.c_str(), name, value.data(), value.size());
  value.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return value;
}

// A replacement carries the extended attributes the user can list: a user.* attribute and an ACL
// are set on the new file, also one that differs from the ACL the new file inherits in a single
// permission only, and an ACL it got of its own from a default ACL of the folder is removed. An attribute the user may
// not set (a file capability) has the file written where it is, which clears the capability as any write does. One the
// user cannot list (trusted.*) is not seen, and the replacement lacks it.
TEST_F(VxReplaceFileTest, AReplacementCarriesTheAttributesOrTheFileIsWrittenWhereItIs) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  const std::string open = folder_.path("open");
  const std::string inherits = open + "/inherits";
  for (const std::string& dir : {open, inherits}) {
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  }
  struct Row {
    const char* name;
    bool root;              // only root can set the attribute
    const char* attribute;  // its name
    Bytes value;            // set before the write; none when empty
    bool kept;              // the file has it afterwards, else it has none
    bool replaced;
  };
  const std::string farm = "farm";
  const Row rows[] = {
      {"user.conf", false, "user.vx.origin", Bytes(farm.begin(), farm.end()), true, true},
      {"acl.conf", false, "system.posix_acl_access", kAcl, true, true},
      {"inherits/plain.conf", false, "system.posix_acl_access", {}, false, true},
      // The same size as the ACL the new file inherits, one permission apart.
      {"inherits/one-apart.conf", false, "system.posix_acl_access", kAclOnePermissionApart, true, true},
      {"capability.conf", true, "security.capability", kCapability, false, false},
      {"unlisted.conf", true, "trusted.vx.origin", Bytes(farm.begin(), farm.end()), false, true},
  };
  std::vector<WrittenFile> files;
  std::vector<const Row*> made;
  std::vector<std::string> notRun;
  for (const Row& row : rows) {
    if (!runsHere(row.root, row.name, notRun)) continue;
    const std::string path = open + "/" + row.name;
    writeAll(path, kOldText);
    ASSERT_EQ(chown(path.c_str(), vxUnprivilegedUser(), vxUnprivilegedGroup()), 0) << row.name;
    ASSERT_EQ(chmod(path.c_str(), 0640), 0) << row.name;
    if (!row.value.empty() && lsetxattr(path.c_str(), row.attribute, row.value.data(), row.value.size(), 0) != 0) {
      if (errno == ENOTSUP) GTEST_SKIP() << "the temporary folder's file system keeps no " << row.attribute;
      FAIL() << row.name << ": " << std::strerror(errno);
    }
    ASSERT_EQ(attribute(path, row.attribute), row.value) << row.name;
    files.push_back({path, "ok", row.replaced, 0});
    made.push_back(&row);
  }
  // A default ACL of the folder, set after its file was made, gives each new file an ACL.
  if (lsetxattr(inherits.c_str(), "system.posix_acl_default", kAcl.data(), kAcl.size(), 0) != 0) {
    ASSERT_EQ(errno, ENOTSUP);
    GTEST_SKIP() << "the temporary folder's file system keeps no ACLs";
  }

  if (!writeAs(Writer::kOrdinaryUser, files, open)) GTEST_SKIP() << kVxNoUnprivilegedReason;
  vxNoteRowsNeedingRoot(notRun);
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(attribute(files[i].path, made[i]->attribute), made[i]->kept ? made[i]->value : Bytes()) << files[i].path;
  }
  EXPECT_EQ(entries(open), static_cast<int>(files.size()) - 1);  // the folder in place of its two files
  EXPECT_EQ(entries(inherits), 2);
}

// Root gives the new file the old one's owner where only the owner differs from its own, its group
// where only the group does, and both where both do: each file is replaced, never written where it
// is for want of an owner or a group given.
TEST_F(VxReplaceFileTest, RootGivesTheNewFileAnOwnerAloneOrAGroupAlone) {
  if (geteuid() != 0) {
    vxNoteRowsNeedingRoot({"owner alone", "group alone", "both"});
    GTEST_SKIP() << "only root may give a file another owner";
  }
  struct Row {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
  };
  const Row rows[] = {
      {"owner-alone.conf", kOtherUser, 0, 0640},
      {"group-alone.conf", 0, kOtherGroup, 0640},
      {"both.conf", kOtherUser, kOtherGroup, 02750},
  };
  std::vector<WrittenFile> files;
  for (const Row& row : rows) {
    const std::string path = folder_.path(row.name);
    writeAll(path, kOldText);
    ASSERT_EQ(chown(path.c_str(), row.owner, row.group), 0) << row.name;
    ASSERT_EQ(chmod(path.c_str(), row.mode), 0) << row.name;
    files.push_back({path, "ok", true, 0});
  }
  ASSERT_TRUE(writeAs(Writer::kThisUser, files, folder_.dir()));
  EXPECT_EQ(entries(folder_.dir()), static_cast<int>(std::size(rows)));
}

// Swaps two entries of a folder (renameat2 with RENAME_EXCHANGE) over and over, as the ordinary
// user in a child of its own, until stopped: what a user who owns a folder of a path may do at any
// moment of another user's write.
class VxEntrySwapper {
 public:
  static constexpr int kSwapperLimitSeconds = 60;

  VxEntrySwapper(const std::string& a, const std::string& b) {
    child_ = fork();
    if (child_ != 0) return;
    // After the user is changed, which clears the parent-death signal.
    if (!vxBecomeUnprivileged() || prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) _exit(kVxNoUnprivilegedUser);
    const time_t until = time(nullptr) + kSwapperLimitSeconds;
    for (long swaps = 0;; ++swaps) {
      if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) _exit(3);
      if (swaps % 1024 == 0 && time(nullptr) > until) _exit(4);
    }
  }
  VxEntrySwapper(const VxEntrySwapper&) = delete;
  VxEntrySwapper& operator=(const VxEntrySwapper&) = delete;
  ~VxEntrySwapper() { stop(); }

  // Stops the child. True when it was swapping until then; else its exit code says why not.
  bool stop() {
    if (child_ <= 0) return stopped_;
    kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    stopped_ = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return stopped_;
  }
  int exitCode() const { return exitCode_; }

 private:
  pid_t child_ = -1;
  bool stopped_ = false;
  int exitCode_ = -1;
};

// The names in the folder but `name`: what a write left beside its file.
std::vector<std::string> namesBeside(const std::string& dir, const std::string& name) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename() != name) names.push_back(entry.path().filename());
  }
  return names;
}

// The file replaced is the file opened. The writer writes Y/sub/secret again and again while the
// ordinary user, who owns Y, swaps Y/sub with a link to the writer's own folder X, which holds a
// secret of the writer's (mode 0600). Each write lands in the folder it opened: the secret in X
// keeps its owner and mode, the one in sub keeps the ordinary user's owner and its mode, and no new
// file stays in either. As root and as the ordinary user.
TEST_F(VxReplaceFileTest, AFolderSwappedForALinkMeanwhileTakesNoOtherFoldersFile) {
  constexpr int kWrites = 300;
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  const uid_t user = vxUnprivilegedUser();
  const gid_t group = vxUnprivilegedGroup();
  for (const Writer writer : writers()) {
    const std::string top = folder_.path(writer == Writer::kThisUser ? "this" : "ordinary");
    const std::string y = top + "/Y";
    const std::string x = top + "/X";
    ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
    for (const std::string& dir : {y, y + "/sub"}) {
      ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
      ASSERT_EQ(chown(dir.c_str(), user, group), 0);
    }
    const uid_t writerUser = writer == Writer::kThisUser ? geteuid() : user;
    const gid_t writerGroup = writer == Writer::kThisUser ? getegid() : group;
    const mode_t subMode = writer == Writer::kThisUser ? 0644 : 0666;
    ASSERT_EQ(mkdir(x.c_str(), 0755), 0);
    ASSERT_EQ(chown(x.c_str(), writerUser, writerGroup), 0);
    const std::string subSecret = y + "/sub/secret";
    const std::string xSecret = x + "/secret";
    writeAll(subSecret, "sub\n");
    writeAll(xSecret, "X\n");
    ASSERT_EQ(chown(subSecret.c_str(), user, group), 0);
    ASSERT_EQ(chmod(subSecret.c_str(), subMode), 0);
    ASSERT_EQ(chown(xSecret.c_str(), writerUser, writerGroup), 0);
    ASSERT_EQ(chmod(xSecret.c_str(), 0600), 0);
    const std::string link = y + "/link";
    ASSERT_EQ(symlink(x.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), user, group), 0);

    VxEntrySwapper swapper(y + "/sub", link);
    const VxChildRun run = runInChild([&] {
      if (!become(writer)) return kVxNoUnprivilegedUser;
      for (int i = 0; i < kWrites; ++i) {
        const std::string text = "write " + std::to_string(i) + "\n";
        const std::string answer = outcome(subSecret, text.c_str());
        if (answer != "ok\n") std::cout << "write " << i << ": " << answer;
      }
      return 0;
    });
    ASSERT_TRUE(swapper.stop()) << writerName(writer) << ": the swapper stopped with " << swapper.exitCode();
    if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "") << writerName(writer);

    struct stat st;
    const std::string sub = fs::is_symlink(y + "/sub") ? link : y + "/sub";  // where the folder is now
    ASSERT_EQ(lstat(xSecret.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, writerUser) << writerName(writer);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << writerName(writer);
    ASSERT_EQ(lstat((sub + "/secret").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, user) << writerName(writer);
    EXPECT_EQ(st.st_mode & 07777, subMode) << writerName(writer);
    EXPECT_EQ(namesBeside(x, "secret"), std::vector<std::string>()) << writerName(writer);
    EXPECT_EQ(namesBeside(sub, "secret"), std::vector<std::string>()) << writerName(writer);
  }
}

// Writers that replace one file at the same time all succeed, and every read of the file
// meanwhile finds one writer's text whole: a writer whose file another writer replaced meanwhile
// takes up the file it finds and replaces it in turn.
TEST_F(VxReplaceFileTest, WritersOfOneFileAtOnceEachReplaceItWhole) {
  constexpr int kWriters = 4;
  constexpr int kWrites = 25;
  constexpr size_t kLength = 16 << 10;
  const std::string path = folder_.path("shared.txt");
  writeAll(path, std::string(kLength, '0'));
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  std::atomic<int> failures{0};
  std::atomic<bool> writing{true};
  std::atomic<int> mixed{0};
  std::thread reader([&] {
    while (writing) {
      const std::string text = rawFile(path);
      if (text.size() != kLength || text.find_first_not_of(text[0]) != std::string::npos) ++mixed;
    }
  });
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      const std::string text(kLength, static_cast<char>('a' + w));
      for (int i = 0; i < kWrites; ++i) {
        if (!replaceFile(path.c_str(), text.data(), static_cast<int>(text.size()))) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  writing = false;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(mixed, 0);
  const std::string text = rawFile(path);
  EXPECT_EQ(text.size(), kLength);
  EXPECT_TRUE(text[0] >= 'a' && text[0] < 'a' + kWriters);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(folder_.dir()), 1);
}

// Runs `body` in a child with a mount namespace of its own, in which nothing it mounts reaches the
// machine. kNoMount where the child cannot have one.
constexpr int kNoMount = 78;
constexpr const char* kNoMountReason = "a child cannot mount a file system of its own here";

VxChildRun runWithMounts(const std::function<int()>& body) {
  return runInChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kNoMount;
    return body();
  });
}

// The number of descriptors the process has open.
int openDescriptors() { return entries("/proc/self/fd"); }

// Where the new file cannot be made or filled for lack of room (a small file system of the child's
// own, out of inodes or out of bytes), the write fails, the old file keeps every byte, no new file
// stays beside it, and every descriptor the write opened is closed again: ten failed writes leave
// the process the descriptors it had. A write where the file is could have lost it part way. As
// root and as the ordinary user.
TEST_F(VxReplaceFileTest, AFileSystemWithoutRoomFailsTheWriteAndKeepsTheFile) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  struct Row {
    const char* label;
    const char* options;  // the file system's
    size_t length;        // of the new text
    int fillers;          // files made to use up the inodes
  };
  const Row rows[] = {
      {"out of inodes", "size=1m,nr_inodes=4", 4, 8},
      {"out of bytes", "size=64k", 256 << 10, 0},
  };
  for (const Writer writer : writers()) {
    for (const Row& row : rows) {
      const std::string full = folder_.path(
          std::string("full-") + (writer == Writer::kThisUser ? "this-" : "ordinary-") + std::to_string(&row - rows));
      ASSERT_EQ(mkdir(full.c_str(), 0755), 0);
      const VxChildRun run = runWithMounts([&] {
        if (mount("vx_replace_file_test", full.c_str(), "tmpfs", 0, row.options) != 0) return kNoMount;
        const std::string path = full + "/vx.conf";
        writeAll(path, "old text\n");
        if (writer == Writer::kOrdinaryUser &&
            (chown(full.c_str(), vxUnprivilegedUser(), vxUnprivilegedGroup()) != 0 ||
             chown(path.c_str(), vxUnprivilegedUser(), vxUnprivilegedGroup()) != 0)) {
          return 2;
        }
        int fillers = 0;
        for (; fillers < row.fillers; ++fillers) {  // uses up the inodes left
          const int fd =
              open((full + "/filler" + std::to_string(fillers)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
          if (fd < 0) break;
          close(fd);
        }
        if (!become(writer)) return kVxNoUnprivilegedUser;
        const std::string text(row.length, 'n');
        const int before = openDescriptors();
        std::vector<std::string> answers;
        for (int i = 0; i < 10; ++i) answers.push_back(outcome(path, text.c_str()));
        const bool same = std::count(answers.begin(), answers.end(), answers[0]) == 10;
        std::cout << answers[0] << "the same ten times: " << same << "\n"
                  << "descriptors left open: " << openDescriptors() - before << "\n"
                  << rawFile(path) << "new files: " << namesBeside(full, "vx.conf").size() - fillers << "\n";
        return 0;
      });
      if (run.exitCode == kNoMount) GTEST_SKIP() << kNoMountReason;
      if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.out, "ENOSPC\nthe same ten times: 1\ndescriptors left open: 0\nold text\nnew files: 0\n")
          << row.label << ", " << writerName(writer);
    }
  }
}

// A file bind-mounted over another (a configuration file given to a container, say) cannot be
// renamed over (EBUSY): it is written where it is, so the file it shows takes the bytes and the
// file under the mount keeps its own. As root and as the ordinary user, in a mount namespace of the
// child's own.
TEST_F(VxReplaceFileTest, AFileBindMountedOverIsWrittenWhereItIs) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  for (const Writer writer : writers()) {
    const std::string dir = folder_.path(writer == Writer::kThisUser ? "this" : "ordinary");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string shown = dir + "/shown.conf";
    const std::string mountPoint = dir + "/vx.conf";
    writeAll(shown, "old\n");
    writeAll(mountPoint, "under the mount\n");
    if (writer == Writer::kOrdinaryUser) {
      for (const std::string& path : {dir, shown, mountPoint}) {
        ASSERT_EQ(chown(path.c_str(), vxUnprivilegedUser(), vxUnprivilegedGroup()), 0);
      }
    }
    const VxChildRun run = runWithMounts([&] {
      if (mount(shown.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) return kNoMount;
      if (!become(writer)) return kVxNoUnprivilegedUser;
      std::cout << outcome(mountPoint, "new\n") << rawFile(mountPoint);
      return 0;
    });
    if (run.exitCode == kNoMount) GTEST_SKIP() << kNoMountReason;
    if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ok\nnew\n") << writerName(writer);
    EXPECT_EQ(rawFile(shown), "new\n") << writerName(writer);
    EXPECT_EQ(rawFile(mountPoint), "under the mount\n") << writerName(writer);
    EXPECT_EQ(entries(dir), 2) << writerName(writer);
  }
}

// What a child's standard output is, for the paths of /proc that stand for it.
enum class Output { kPipe, kFile, kDeletedFile };

// A path that names a descriptor in /proc is written through the descriptor, as an ordinary open
// of it would: a pipe gets the bytes, a file (opened to append) is truncated and written, and
// what the process writes to it afterwards follows in the same file, and a deleted file is
// written, with no file made for it. The paths are /proc/self/fd/1 itself and links of the test's
// own that lead there as /dev/stdout and /dev/fd do, so that nothing under the machine's /dev is
// named. As root and as the ordinary user.
TEST_F(VxReplaceFileTest, APathOfADescriptorIsWrittenThroughIt) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  struct Row {
    const char* label;
    Output output;
  };
  const Row outputs[] = {{"pipe", Output::kPipe}, {"file", Output::kFile}, {"deleted file", Output::kDeletedFile}};
  for (const Writer writer : writers()) {
    const std::string dir = folder_.path(writer == Writer::kThisUser ? "this" : "ordinary");
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(symlink("/proc/self/fd/1", (dir + "/stdout").c_str()), 0);  // as /dev/stdout
    ASSERT_EQ(symlink("/proc/self/fd", (dir + "/fd").c_str()), 0);        // as /dev/fd
    const std::string paths[] = {"/proc/self/fd/1", dir + "/stdout", dir + "/fd/1"};
    for (const Row& row : outputs) {
      for (const std::string& path : paths) {
        const std::string label = std::string(row.label) + " through " + path + ", " + writerName(writer);
        const std::string file = dir + "/out";
        const VxChildRun run = runInChild([&] {
          if (!become(writer)) return kVxNoUnprivilegedUser;
          const int report = dup(STDOUT_FILENO);
          int readEnd = -1;
          int output = -1;
          if (row.output == Output::kPipe) {
            int ends[2];
            if (pipe(ends) != 0) return 2;
            readEnd = ends[0];
            output = ends[1];
          } else {
            output = open(file.c_str(), O_CREAT | O_RDWR | O_APPEND | O_TRUNC, 0644);
            if (row.output == Output::kDeletedFile) unlink(file.c_str());
          }
          struct stat before;
          if (output < 0 || fstat(output, &before) != 0 || dup2(output, STDOUT_FILENO) < 0) return 3;
          const std::string answer = outcome(path, "new\n");
          if (::write(STDOUT_FILENO, "after\n", 6) != 6) return 4;
          std::string seen(64, '\0');
          ssize_t n = 0;
          if (row.output == Output::kPipe) {
            close(STDOUT_FILENO);
            close(output);
            n = read(readEnd, &seen[0], seen.size());
          } else {
            n = pread(output, &seen[0], seen.size(), 0);
          }
          seen.resize(n < 0 ? 0 : static_cast<size_t>(n));
          struct stat named;
          const bool sameFile =
              row.output != Output::kFile || (stat(file.c_str(), &named) == 0 && named.st_ino == before.st_ino);
          const std::string result = answer + seen + (sameFile ? "" : "another file\n");
          return ::write(report, result.data(), result.size()) == static_cast<ssize_t>(result.size()) ? 0 : 5;
        });
        if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
        EXPECT_EQ(run.exitCode, 0) << label << ": " << run.err;
        EXPECT_EQ(run.out, "ok\nnew\nafter\n") << label;
        // Nothing beside the two links and, for a file not deleted, the file.
        EXPECT_EQ(entries(dir), row.output == Output::kFile ? 3 : 2) << label;
        unlink(file.c_str());
      }
    }
  }
}

// A file made anew is made as any new file is, exactly as a file made by open with O_CREAT beside
// it: with 0666 less the umask, or, in a folder with a default ACL, with the ACL that folder gives
// every new file, its mask rw- as the mode asked for. As root and as the ordinary user.
TEST_F(VxReplaceFileTest, AFileMadeAnewIsMadeAsAnyNewFileIs) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  const std::string plain = folder_.path("plain");
  const std::string inherits = folder_.path("inherits");
  for (const std::string& dir : {plain, inherits}) {
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  }
  if (lsetxattr(inherits.c_str(), "system.posix_acl_default", kAcl.data(), kAcl.size(), 0) != 0) {
    ASSERT_EQ(errno, ENOTSUP);
    GTEST_SKIP() << "the temporary folder's file system keeps no ACLs";
  }
  for (const Writer writer : writers()) {
    const std::string suffix = writer == Writer::kThisUser ? ".this" : ".ordinary";
    const VxChildRun run = runInChild([&] {
      if (!become(writer)) return kVxNoUnprivilegedUser;
      umask(027);
      for (const std::string& dir : {plain, inherits}) {
        const int fd = open((dir + "/ordinary" + suffix).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0) return 2;
        close(fd);
        std::cout << outcome(dir + "/made" + suffix, "new\n");
      }
      return 0;
    });
    if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ok\nok\n") << writerName(writer);
    for (const std::string& dir : {plain, inherits}) {
      const std::string label = dir + ", " + writerName(writer);
      const std::string made = dir + "/made" + suffix;
      const std::string ordinary = dir + "/ordinary" + suffix;
      struct stat madeStatus;
      struct stat ordinaryStatus;
      ASSERT_EQ(stat(made.c_str(), &madeStatus), 0) << label;
      ASSERT_EQ(stat(ordinary.c_str(), &ordinaryStatus), 0) << label;
      EXPECT_EQ(madeStatus.st_mode & 07777, ordinaryStatus.st_mode & 07777) << label;
      EXPECT_EQ(madeStatus.st_mode & 07777, dir == plain ? 0640u : 0660u) << label;
      EXPECT_EQ(attribute(made, "system.posix_acl_access"), attribute(ordinary, "system.posix_acl_access")) << label;
      EXPECT_EQ(rawFile(made), "new\n") << label;
    }
  }
}

// A write removes the leftovers of its own user only. In a sticky folder that all may write, files
// shaped as leftovers of the file (".vxnew." and six letters or digits after its name, or after
// its name cut for a long one) that another user owns stay, whoever writes; the writer's own go.
TEST_F(VxReplaceFileTest, AWriteRemovesTheLeftoversOfItsOwnUserOnly) {
  if (geteuid() != 0) {
    vxNoteRowsNeedingRoot({"another user's leftovers"});
    GTEST_SKIP() << "only root may make files of two users";
  }
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  const std::string shared = folder_.path("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  for (const Writer writer : writers()) {
    const char letter = writer == Writer::kThisUser ? 't' : 'o';
    const uid_t own = writer == Writer::kThisUser ? 0 : vxUnprivilegedUser();
    const uid_t other = writer == Writer::kThisUser ? vxUnprivilegedUser() : kOtherUser;
    const std::string report = shared + "/report." + letter;
    const std::string longName = shared + "/" + std::string(NAME_MAX, letter);
    const std::string cut = shared + "/" + std::string(NAME_MAX - 13, letter);
    const std::string others[] = {report + ".vxnew.backup", report + ".vxnew.final1", cut + ".vxnew.zzzzzz"};
    const std::string owns[] = {report + ".vxnew.Ab12Cd", cut + ".vxnew.Q1w2E3"};
    for (const std::string& path : {report, longName}) {
      writeAll(path, "old");
      ASSERT_EQ(chown(path.c_str(), own, own), 0);
    }
    for (const std::string& path : others) {
      writeAll(path, "another user's own file");
      ASSERT_EQ(chown(path.c_str(), other, other), 0);
    }
    for (const std::string& path : owns) {
      writeAll(path, "the first part of a write that was killed");
      ASSERT_EQ(chown(path.c_str(), own, own), 0);
    }
    const VxChildRun run = runInChild([&] {
      if (!become(writer)) return kVxNoUnprivilegedUser;
      std::cout << outcome(report, "new\n") << outcome(longName, "new\n");
      return 0;
    });
    if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ok\nok\n") << writerName(writer);
    for (const std::string& path : others) EXPECT_EQ(rawFile(path), "another user's own file") << path;
    for (const std::string& path : owns) EXPECT_FALSE(fs::exists(path)) << path;
  }
}

// The inode flags of a file (FS_IOC_GETFLAGS), or -1 where it has none to tell.
int inodeFlags(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  int flags = -1;
  if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = -1;
  if (fd >= 0) close(fd);
  return flags;
}

// Sets the inode flags of a file or folder; false where the system refuses.
bool setInodeFlags(const std::string& path, int flags) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  const bool set = fd >= 0 && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) close(fd);
  return set;
}

// A replacement keeps the old file's inode flags, here no dump and no access time, which a file's
// owner may set on every file system that keeps flags; and it takes none of the new file's own,
// which a folder gives every new file in it (here no access time, set on the folder after the file
// was made). As root and as the ordinary user.
TEST_F(VxReplaceFileTest, AReplacementKeepsTheInodeFlags) {
  constexpr int kKept = FS_NODUMP_FL | FS_NOATIME_FL;
  const std::string probe = folder_.path("probe");
  writeAll(probe, "");
  if (inodeFlags(probe) < 0 || !setInodeFlags(probe, inodeFlags(probe) | kKept)) {
    GTEST_SKIP() << "the temporary folder's file system keeps no inode flags";
  }
  ASSERT_EQ(unlink(probe.c_str()), 0);
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  for (const Writer writer : writers()) {
    const std::string open = folder_.path(writer == Writer::kThisUser ? "this" : "ordinary");
    const std::string inherits = open + "/inherits";
    for (const std::string& dir : {open, inherits}) {
      ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
      ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    }
    const std::string flagged = open + "/flagged.conf";
    const std::string plain = inherits + "/plain.conf";
    std::vector<WrittenFile> files;
    for (const std::string& path : {flagged, plain}) {
      writeAll(path, kOldText);
      if (writer == Writer::kOrdinaryUser) {
        ASSERT_EQ(chown(path.c_str(), vxUnprivilegedUser(), vxUnprivilegedGroup()), 0);
      }
      files.push_back({path, "ok", true, 0});
    }
    ASSERT_TRUE(setInodeFlags(flagged, inodeFlags(flagged) | kKept));
    ASSERT_TRUE(setInodeFlags(inherits, inodeFlags(inherits) | FS_NOATIME_FL));
    ASSERT_EQ(inodeFlags(plain) & kKept, 0);
    if (!writeAs(writer, files, open)) GTEST_SKIP() << kVxNoUnprivilegedReason;
    EXPECT_EQ(inodeFlags(flagged) & kKept, kKept) << writerName(writer);
    EXPECT_EQ(inodeFlags(plain) & kKept, 0) << writerName(writer);
  }
}

}  // namespace

}  // namespace vx_replace_file_test
