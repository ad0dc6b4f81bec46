// Replacing a file's content by a new file renamed over it: the old content survives every
// failure whole, nothing is left beside it, and what killed writes left is removed; the files
// written where they are instead. Writing all of a text to a descriptor.
#include "vx_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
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

#include "vx_address_limit.h"
#include "vx_bytes.h"
#include "vx_child_run.h"
#include "vx_raw_file.h"
#include "vx_sanitizer.h"
#include "vx_temp_folder.h"
#include "vx_unprivileged.h"

namespace vx_files_test {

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

class VxFilesTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_files")); }
  VxTempFolder folder_;
};

TEST_F(VxFilesTest, ReplacingKeepsTheModeAndALinkAndWritesTheWholeText) {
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
  if (geteuid() != 0) return;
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
TEST_F(VxFilesTest, AFailedReplaceLeavesTheOldFileWhole) {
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
TEST_F(VxFilesTest, PipesAreWrittenInPlaceAndLongNamesAreReplaced) {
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
TEST_F(VxFilesTest, ALinkWhoseTargetIsMissingMakesTheTarget) {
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
TEST_F(VxFilesTest, AWriteRemovesTheLeftoversOfKilledWritesOfTheSameFile) {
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
TEST_F(VxFilesTest, ALiveWritersNewFileStaysAndAKilledOnesGoes) {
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
TEST_F(VxFilesTest, AFolderThatTakesNoNewFileHasItsFilesWrittenWhereTheyAre) {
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

// Writes the new text into each file as the unprivileged user, in a child, and checks it
// afterwards: the answer; the new text where the write succeeded, else the old; the owner, group
// and mode it had (less the bits cleared); a new inode or the same. False when the child cannot become that user.
bool writeAsTheUser(std::vector<WrittenFile>& files, const std::string& folder) {
  for (WrittenFile& file : files) EXPECT_EQ(lstat(file.path.c_str(), &file.before), 0) << file.path;
  const VxChildRun run = runInChild([&] {
    if (!vxBecomeUnprivileged() || !vxCanSearch(folder)) return kVxNoUnprivilegedUser;
    for (const WrittenFile& file : files) std::cout << file.path << ": " << outcome(file.path, kNewText);
    return 0;
  });
  if (run.exitCode == kVxNoUnprivilegedUser) return false;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::string expected;
  for (const WrittenFile& file : files) expected += file.path + ": " + file.outcome + "\n";
  EXPECT_EQ(run.out, expected);
  for (const WrittenFile& file : files) {
    const bool written = std::strcmp(file.outcome, "ok") == 0;
    EXPECT_EQ(rawFile(file.path), written ? kNewText : kOldText) << file.path;
    struct stat after;
    if (lstat(file.path.c_str(), &after) != 0) {
      ADD_FAILURE() << file.path << " is gone";
      continue;
    }
    EXPECT_EQ(after.st_ino != file.before.st_ino, file.replaced) << file.path;
    EXPECT_EQ(after.st_uid, file.before.st_uid) << file.path;
    EXPECT_EQ(after.st_gid, file.before.st_gid) << file.path;
    EXPECT_EQ(after.st_mode & 07777, file.before.st_mode & 07777 & ~file.cleared) << file.path;
  }
  return true;
}

// A write replaces only a file the user may open for writing, whatever its folder allows, and the
// replacement keeps the owner, group and whole mode. Where it cannot (the system refuses the owner
// or group, or drops a mode bit without a word), and for a file of several hard links, the file is
// written where it is. The folder is one that all may write.
TEST_F(VxFilesTest, AReplacementKeepsOwnerGroupAndModeOrTheFileIsWrittenWhereItIs) {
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
  for (const Row& row : rows) {
    if (row.root && !root) continue;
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

  if (!writeAsTheUser(files, open)) GTEST_SKIP() << kVxNoUnprivilegedReason;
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
// are set on the new file, and an ACL it got of its own from a default ACL of the folder is
// removed. An attribute the user may not set (a file capability) has the file written where it is,
// which clears the capability as any write does. One the user cannot list (trusted.*) is not seen,
// and the replacement lacks it.
TEST_F(VxFilesTest, AReplacementCarriesTheAttributesOrTheFileIsWrittenWhereItIs) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  const std::string open = folder_.path("open");
  const std::string inherits = open + "/inherits";
  for (const std::string& dir : {open, inherits}) {
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  }
  const bool root = geteuid() == 0;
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
      {"capability.conf", true, "security.capability", kCapability, false, false},
      {"unlisted.conf", true, "trusted.vx.origin", Bytes(farm.begin(), farm.end()), false, true},
  };
  std::vector<WrittenFile> files;
  std::vector<const Row*> made;
  for (const Row& row : rows) {
    if (row.root && !root) continue;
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

  if (!writeAsTheUser(files, open)) GTEST_SKIP() << kVxNoUnprivilegedReason;
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(attribute(files[i].path, made[i]->attribute), made[i]->kept ? made[i]->value : Bytes()) << files[i].path;
  }
  EXPECT_EQ(entries(open), static_cast<int>(files.size()));  // the folder in place of its file
}

// Where no new file can be made for any other reason than permission, here a file system out of
// inodes (a small one of the child's own, in a mount namespace of its own), the write fails and
// the old file keeps every byte: writing it in place could lose it half way.
TEST_F(VxFilesTest, AFileSystemWithoutRoomForANewFileFailsTheWriteAndKeepsTheFile) {
  const std::string full = folder_.path("full");
  ASSERT_EQ(mkdir(full.c_str(), 0700), 0);
  constexpr int kNoMount = 77;
  const VxChildRun run = runInChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("vx_files_test", full.c_str(), "tmpfs", 0, "size=64k,nr_inodes=4") != 0) {
      return kNoMount;
    }
    const std::string path = full + "/vx.conf";
    writeAll(path, "old text\n");
    for (int i = 0; i < 8; ++i) {  // uses up the inodes left
      const int fd = open((full + "/filler" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
      if (fd < 0) break;
      close(fd);
    }
    const std::string result = outcome(path, "new\n");
    std::cout << result << rawFile(path);
    return 0;
  });
  if (run.exitCode == kNoMount) GTEST_SKIP() << "a child cannot mount a file system of its own here";
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "ENOSPC\nold text\n");
}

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
  writeAll(path, std::string(16 << 20, 'l'));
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
