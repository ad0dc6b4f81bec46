// Writing a file's whole content: in a folder the writer holds alone, its own plain file is
// replaced by a new one that keeps all the old one had but its bytes, and a missing one is made
// whole before it has a name; everywhere else the file is written exactly as a plain open with
// create and truncate writes it, which the tests hold each case up against. The old content
// survives every failure of room whole, nothing is left beside the file, and nothing is removed
// that the write did not name.
#include "vx_replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <stddef.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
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

int entries(const std::string& dir) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    (void)entry;
    ++n;
  }
  return n;
}

// The names in the folder, sorted.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The names in the folder but `name`: what a write left beside its file.
std::vector<std::string> namesBeside(const std::string& dir, const std::string& name) {
  std::vector<std::string> names;
  for (const std::string& entry : namesIn(dir)) {
    if (entry != name) names.push_back(entry);
  }
  return names;
}

struct stat statusOf(const std::string& path) {
  struct stat st = {};
  if (lstat(path.c_str(), &st) != 0) st.st_ino = 0;
  return st;
}

// A user and a group that are neither root's nor the unprivileged user's; they need no name.
constexpr uid_t kOtherUser = 4242;
constexpr gid_t kOtherGroup = 4242;

// The name of an error number, or "ok" for none.
std::string errorName(int error) {
  if (error == 0) return "ok";
  const char* name = strerrorname_np(error);
  return name ? name : "?";
}

// What replaceFile answered, as a line: "ok" or the error's name.
std::string outcome(const std::string& path, const std::string& text) {
  int error = 0;
  if (replaceFile(path.c_str(), text.data(), static_cast<int>(text.size()), &error)) return "ok\n";
  return errorName(error) + "\n";
}

// What a plain write of the path answers, as a line: opened with create and truncate, without
// waiting for a pipe's reader, then written. The twin every case of the library is held up against.
std::string plainWrite(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return errorName(errno) + "\n";
  int failure = 0;
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
      ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    failure = errno;
  }
  close(fd);
  return errorName(failure) + "\n";
}

// Makes a folder with the owner, group and mode given (the mode set after the owner, which may
// clear bits). False where the system refuses.
bool makeFolder(const std::string& path, uid_t owner, gid_t group, mode_t mode) {
  return mkdir(path.c_str(), 0700) == 0 && chown(path.c_str(), owner, group) == 0 && chmod(path.c_str(), mode) == 0;
}

// Makes a file of the old text with the owner, group and mode given. False where the system refuses.
bool makeFile(const std::string& path, uid_t owner, gid_t group, mode_t mode, const std::string& text) {
  writeRaw(path, text);
  return chown(path.c_str(), owner, group) == 0 && chmod(path.c_str(), mode) == 0;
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

uid_t userOf(Writer writer) { return writer == Writer::kThisUser ? geteuid() : vxUnprivilegedUser(); }
gid_t groupOf(Writer writer) { return writer == Writer::kThisUser ? getegid() : vxUnprivilegedGroup(); }

// In a child: becomes the writer. False when it cannot.
bool become(Writer writer) { return writer == Writer::kThisUser || vxBecomeUnprivileged(); }

// Whether a row of a table runs here: one that needs root does not without it, and joins
// `notRun`, which the test then notes (vxNoteRowsNeedingRoot).
bool runsHere(bool needsRoot, const std::string& name, std::vector<std::string>& notRun) {
  if (!needsRoot || geteuid() == 0) return true;
  notRun.push_back(name);
  return false;
}

// The number of descriptors the process has open.
int openDescriptors() { return entries("/proc/self/fd"); }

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

// In a child of runWithMounts: mounts a file system in memory at `dir` (mode 0755, owned by the
// writer), where a write costs no wait for a disk. False where it cannot.
bool mountInMemory(const std::string& dir, Writer writer, const char* options = "size=64m") {
  return mount("vx_replace_file_test", dir.c_str(), "tmpfs", 0, options) == 0 &&
         chown(dir.c_str(), userOf(writer), groupOf(writer)) == 0 && chmod(dir.c_str(), 0755) == 0;
}

// Runs `body` in a child with `dir`, made by the caller, as a file system in memory of the
// writer's, or, where the child cannot mount one, as it is on the temporary folder's disk.
VxChildRun runInMemoryOrOnDisk(const std::string& dir, Writer writer, const std::function<int()>& body) {
  const VxChildRun run = runWithMounts([&] { return mountInMemory(dir, writer) ? body() : kNoMount; });
  return run.exitCode == kNoMount ? runInChild(body) : run;
}

constexpr char kOldText[] = "an old text longer than the new one\n";
constexpr char kNewText[] = "new\n";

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

// The value of the file's extended attribute `name`; empty when it has none.
Bytes attribute(const std::string& path, const char* name) {
  Bytes value(1 << 16);
  const ssize_t n = lgetxattr(path.c_str(), name, value.data(), value.size());
  value.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return value;
}

// The inode flags of a file or folder (FS_IOC_GETFLAGS), or -1 where it has none to tell.
int inodeFlags(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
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
// A folder's ACL that lets user 4242 make, rename and remove its files: the mode shows 0775.
const Bytes kFolderAclFor4242 = hexBytes(
    "02 00 00 00"                // version 2
    "01 00 07 00 ff ff ff ff"    // the owner: rwx
    "02 00 07 00 92 10 00 00"    // user 4242: rwx
    "04 00 05 00 ff ff ff ff"    // the owning group: r-x
    "10 00 07 00 ff ff ff ff"    // the mask: rwx
    "20 00 05 00 ff ff ff ff");  // others: r-x
// A file's ACL that lets user 4242 write it: the mode shows 0664.
const Bytes kFileAclFor4242 = hexBytes(
    "02 00 00 00"                // version 2
    "01 00 06 00 ff ff ff ff"    // the owner: rw-
    "02 00 06 00 92 10 00 00"    // user 4242: rw-
    "04 00 04 00 ff ff ff ff"    // the owning group: r--
    "10 00 06 00 ff ff ff ff"    // the mask: rw-
    "20 00 04 00 ff ff ff ff");  // others: r--
// A file capability (security.capability), revision 2, little-endian: CAP_NET_BIND_SERVICE
// permitted, nothing inheritable, not effective.
const Bytes kCapability = hexBytes(
    "00 00 00 02"                // revision 2, no flags
    "00 04 00 00 00 00 00 00"    // permitted, inheritable: bit 10
    "00 00 00 00 00 00 00 00");  // the capabilities above 31: none

// Makes the system answer `error` to every call `number` of this process (and its children) whose
// argument `argument` has one of the `bits`, as a file system or kernel that lacks what it asks for
// answers. x86-64 only; false elsewhere and where the system refuses the filter.
bool refuseCalls(int number, int argument, uint32_t bits, int error) {
#if defined(__x86_64__)
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(number), 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
               static_cast<uint32_t>(offsetof(struct seccomp_data, args) + 8 * argument)),  // the low half
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, bits, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<uint32_t>(error)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
#else
  (void)number, (void)argument, (void)bits, (void)error;
  return false;
#endif
}
constexpr int kNoFilter = 79;

// What the replacement hook does in the test that sets it; reset by the fixture.
std::function<void(VxReplaceStage)> hookAction;
void runHookAction(VxReplaceStage stage) {
  if (hookAction) hookAction(stage);
}

// How often a new file was whole in this process: the replacements and files made anew that got
// that far.
int newFilesWhole = 0;
void countNewFiles(VxReplaceStage stage) { newFilesWhole += stage == VxReplaceStage::kNewFileWhole; }

class VxReplaceFileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.make("vx_replace_file")); }
  void TearDown() override {
    setReplaceFileHookForTests(nullptr);
    hookAction = nullptr;
  }
  VxTempFolder folder_;
};

TEST_F(VxReplaceFileTest, ReplacingKeepsTheModeAndWritesTheWholeText) {
  const std::string path = folder_.path("vx.conf");
  writeRaw(path, "old text that is longer than the new one\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const ino_t before = statusOf(path).st_ino;
  const std::string text = std::string("new\n\0binary\n", 12);
  ASSERT_TRUE(replaceFile(path.c_str(), text.data(), static_cast<int>(text.size())));
  EXPECT_EQ(rawFile(path), text);
  EXPECT_NE(statusOf(path).st_ino, before);
  EXPECT_EQ(statusOf(path).st_mode & 07777, 0640u);

  // A file that did not exist is made; an empty text gives an empty file.
  const std::string fresh = folder_.path("fresh");
  ASSERT_TRUE(replaceFile(fresh.c_str(), "", 0));
  EXPECT_TRUE(fs::is_regular_file(fresh));
  EXPECT_EQ(rawFile(fresh), "");
  EXPECT_EQ(namesIn(folder_.dir()), (std::vector<std::string>{"fresh", "vx.conf"}));
}

// Failures that hold for root as well: a parent that is a regular file, and a write cut short by
// the file-size limit (in a child, which alone gets the limit). The old file keeps every byte.
TEST_F(VxReplaceFileTest, AFailedReplaceLeavesTheOldFileWhole) {
  const std::string blocker = folder_.path("blocker");
  writeRaw(blocker, "a regular file\n");
  int error = 0;
  EXPECT_FALSE(replaceFile((blocker + "/vx.conf").c_str(), "x", 1, &error));
  EXPECT_EQ(error, ENOTDIR);
  EXPECT_EQ(rawFile(blocker), "a regular file\n");

  const std::string path = folder_.path("vx.conf");
  const std::string old = "client_timeout = 5000\nworker_port = 50011\n";
  writeRaw(path, old);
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

  // A path whose last name is empty, "." or ".." names a folder: refused as any write is.
  ASSERT_EQ(mkdir(folder_.path("sub").c_str(), 0700), 0);
  for (const char* last : {"/", "/.", "/.."}) {
    EXPECT_EQ(outcome(folder_.path("sub") + last, "x"), "EISDIR\n") << last;
  }
  EXPECT_EQ(namesIn(folder_.dir()), (std::vector<std::string>{"blocker", "sub", "vx.conf"}));
  EXPECT_EQ(entries(folder_.path("sub")), 0);
}

// A path that is no regular file is written where it is: a pipe without a reader fails at once
// instead of waiting for one, and stays a pipe; a pipe with a slow reader takes every byte of a
// text far larger than the pipe holds, as the write waits for the reader. A name that leaves no
// room for the suffix of a replacement's name within NAME_MAX is replaced all the same.
TEST_F(VxReplaceFileTest, PipesAreWrittenInPlaceAndLongNamesAreReplaced) {
  const std::string pipe = folder_.path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const VxChildRun noReader = runInChild([&] {
    alarm(10);  // a write that waited for a reader would wait for ever
    std::cout << outcome(pipe, "x");
    return 0;
  });
  EXPECT_EQ(noReader.out, "ENXIO\n");
  EXPECT_TRUE(S_ISFIFO(statusOf(pipe).st_mode));
  int error = 0;

  const std::string text(1 << 20, 'p');
  std::string read;
  std::thread reader([&] {
    const int fd = open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
    char chunk[16384];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
      read.append(chunk, static_cast<size_t>(n));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (fd >= 0) close(fd);
  });
  // The writer opens once the reader has: until then the pipe has no reader.
  while (!replaceFile(pipe.c_str(), text.data(), static_cast<int>(text.size()), &error) && error == ENXIO) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  reader.join();
  EXPECT_EQ(read, text);

  const std::string longest = folder_.path(std::string(NAME_MAX, 'n'));
  writeRaw(longest, "old");
  ASSERT_TRUE(replaceFile(longest.c_str(), "new", 3, &error)) << error;
  EXPECT_EQ(rawFile(longest), "new");
  EXPECT_EQ(entries(folder_.dir()), 2);
}

// A symbolic link is followed by the system's own open, as any write's: the file it leads to is
// written where it is, or made where missing, in its own folder, and the link stays. Links are
// followed one by one, a relative one from its own folder, up to the system's limit of 40.
TEST_F(VxReplaceFileTest, ALinkIsFollowedByTheSystemsOwnOpen) {
  ASSERT_EQ(mkdir(folder_.path("sub").c_str(), 0700), 0);
  writeRaw(folder_.path("existing.target"), kOldText);
  ASSERT_EQ(symlink("existing.target", folder_.path("existing.link").c_str()), 0);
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
  const ino_t existing = statusOf(folder_.path("existing.target")).st_ino;

  struct Case {
    const char* link;
    const char* target;  // written or made by the write; null when the write fails
    int error;
  };
  const Case cases[] = {
      {"existing.link", "existing.target", 0},  // written where it is
      {"a.link", "a.target", 0},                // relative
      {"b.link", "b.target", 0},                // absolute
      {"c.link", "c.target", 0},                // through a link in a subfolder, read from there
      {"chain40.0", "chain40.target", 0},       // the longest chain followed
      {"chain41.0", nullptr, ELOOP},            // one link too many
      {"e1.link", nullptr, ELOOP},              // a circle
      {"d.link", nullptr, ENOENT},              // the target's folder is missing
  };
  for (const Case& c : cases) {
    const std::string link = folder_.path(c.link);
    int error = 0;
    EXPECT_EQ(replaceFile(link.c_str(), "made\n", 5, &error), c.target != nullptr) << c.link;
    EXPECT_EQ(error, c.error) << c.link;
    EXPECT_TRUE(S_ISLNK(statusOf(link).st_mode)) << c.link;
    if (c.target == nullptr) continue;
    const std::string target = folder_.path(c.target);
    EXPECT_TRUE(S_ISREG(statusOf(target).st_mode)) << c.link;
    EXPECT_EQ(statusOf(target).st_mode & 07777, 0666 & ~mask) << c.link;
    EXPECT_EQ(rawFile(target), "made\n") << c.link;
  }
  EXPECT_EQ(statusOf(folder_.path("existing.target")).st_ino, existing);
  // Nothing beside the links and the files: sub, the existing link and target, the links a to d,
  // e1 and e2, the 81 links of the chains and the four targets made.
  EXPECT_EQ(entries(folder_.dir()), 1 + 2 + 4 + 2 + 81 + 4);
  EXPECT_EQ(entries(folder_.path("sub")), 1);
}

// Where the folder stands, for the table below.
enum class Place {
  kOwn,             // the writer's, 0755
  kOwnReadOnly,     // the writer's, 0555: it may make no file in it
  kOwnWritable,     // the writer's, but its group may write in it (0775)
  kOwnOpenToAll,    // the writer's, 0777
  kOwnSharedByAcl,  // the writer's, 0755 but for an ACL that lets user 4242 write in it
  kOwnAppendOnly,   // the writer's, 0755, append-only (chattr +a)
  kRootsSticky,     // root's, 01777, as /tmp
  kOthers,          // another user's, 0755
  kOthersOpenToAll  // another user's, 0777
};

// What the name names, for the table below.
enum class Found { kMissing, kFile, kLinkToFile, kTwoLinks };

// Who owns the file, for the table below.
enum class Owner { kWriter, kRoot, kOther };

struct Row {
  const char* label;
  Place place;
  Found found;
  Owner owner;
  mode_t mode;
  bool otherGroup;          // the file's group is 4242, which the ordinary user is not in
  bool replacedByRoot;      // a new inode afterwards when root writes
  bool replacedByOrdinary;  // ... when the ordinary user writes
};

// The table of what a write does, by where the folder stands and what the name names. Each row is
// written twice by the same writer, in two trees made alike: once by replaceFile, once by a plain
// open with create and truncate (the twin). Afterwards the two must agree in the answer, the bytes,
// the owner, group and mode, and what else the folder holds; and the file must be new exactly
// where the row says it is replaced. A write the twin makes where it is keeps the inode.
const Row kRows[] = {
    {"own folder, plain file", Place::kOwn, Found::kFile, Owner::kWriter, 0640, false, true, true},
    {"own folder, write-only file", Place::kOwn, Found::kFile, Owner::kWriter, 0200, false, true, true},
    {"own folder, read-only file", Place::kOwn, Found::kFile, Owner::kWriter, 0444, false, true, false},
    {"own folder, sticky bit", Place::kOwn, Found::kFile, Owner::kWriter, 01644, false, true, true},
    {"own folder, setuid", Place::kOwn, Found::kFile, Owner::kWriter, 04755, false, false, false},
    {"own folder, setgid", Place::kOwn, Found::kFile, Owner::kWriter, 02755, false, false, false},
    {"own folder, setgid without group search", Place::kOwn, Found::kFile, Owner::kWriter, 02644, false, false, false},
    {"own folder, two links", Place::kOwn, Found::kTwoLinks, Owner::kWriter, 0644, false, false, false},
    {"own folder, a link to its file", Place::kOwn, Found::kLinkToFile, Owner::kWriter, 0644, false, false, false},
    {"own folder, missing", Place::kOwn, Found::kMissing, Owner::kWriter, 0, false, true, true},
    {"own folder, another user's file", Place::kOwn, Found::kFile, Owner::kOther, 0666, false, false, false},
    {"own folder, root's file", Place::kOwn, Found::kFile, Owner::kRoot, 0644, false, true, false},
    {"own folder, a group not the writer's", Place::kOwn, Found::kFile, Owner::kWriter, 0664, true, true, false},
    {"own read-only folder, plain file", Place::kOwnReadOnly, Found::kFile, Owner::kWriter, 0644, false, true, false},
    {"own read-only folder, missing", Place::kOwnReadOnly, Found::kMissing, Owner::kWriter, 0, false, true, false},
    {"group may write, plain file", Place::kOwnWritable, Found::kFile, Owner::kWriter, 0644, false, false, false},
    {"group may write, missing", Place::kOwnWritable, Found::kMissing, Owner::kWriter, 0, false, false, false},
    {"all may write, plain file", Place::kOwnOpenToAll, Found::kFile, Owner::kWriter, 0644, false, false, false},
    {"shared by an ACL, plain file", Place::kOwnSharedByAcl, Found::kFile, Owner::kWriter, 0644, false, false, false},
    {"append-only, plain file", Place::kOwnAppendOnly, Found::kFile, Owner::kWriter, 0644, false, false, false},
    {"append-only, missing", Place::kOwnAppendOnly, Found::kMissing, Owner::kWriter, 0, false, false, false},
    {"sticky, plain file", Place::kRootsSticky, Found::kFile, Owner::kWriter, 0644, false, false, false},
    {"sticky, missing", Place::kRootsSticky, Found::kMissing, Owner::kWriter, 0, false, false, false},
    {"sticky, another user's file", Place::kRootsSticky, Found::kFile, Owner::kOther, 0666, false, false, false},
    {"another user's folder, plain file", Place::kOthers, Found::kFile, Owner::kWriter, 0644, false, false, false},
    {"another user's open folder, missing", Place::kOthersOpenToAll, Found::kMissing, Owner::kWriter, 0, false, false,
     false},
};

// Whether a row can be made only by root: files or folders of other users, a group the ordinary
// user is not in, the append-only flag.
bool needsRoot(const Row& row) {
  return row.owner != Owner::kWriter || row.otherGroup || row.place == Place::kOwnAppendOnly ||
         row.place == Place::kRootsSticky || row.place == Place::kOthers || row.place == Place::kOthersOpenToAll;
}

// Makes the row's folder `dir` and what its name "f" names, for the writer. False where the system
// refuses; a message says what.
testing::AssertionResult makeRow(const Row& row, const std::string& dir, Writer writer) {
  const uid_t user = userOf(writer);
  const gid_t group = groupOf(writer);
  const uid_t folderOwner = row.place == Place::kRootsSticky                                      ? 0
                            : row.place == Place::kOthers || row.place == Place::kOthersOpenToAll ? kOtherUser
                                                                                                  : user;
  mode_t folderMode = 0755;
  if (row.place == Place::kOwnWritable) folderMode = 0775;
  if (row.place == Place::kOwnOpenToAll || row.place == Place::kOthersOpenToAll) folderMode = 0777;
  if (row.place == Place::kRootsSticky) folderMode = 01777;
  if (!makeFolder(dir, folderOwner, folderOwner == user ? group : folderOwner, 0755)) {
    return testing::AssertionFailure() << "the folder: " << std::strerror(errno);
  }
  const uid_t owner = row.owner == Owner::kWriter ? user : row.owner == Owner::kRoot ? 0 : kOtherUser;
  const gid_t fileGroup = row.otherGroup ? kOtherGroup : row.owner == Owner::kWriter ? group : owner;
  const std::string file = dir + "/f";
  switch (row.found) {
    case Found::kMissing: break;
    case Found::kFile:
      if (!makeFile(file, owner, fileGroup, row.mode, kOldText)) return testing::AssertionFailure() << "the file";
      break;
    case Found::kLinkToFile:
      if (!makeFile(dir + "/target", owner, fileGroup, row.mode, kOldText) || symlink("target", file.c_str()) != 0 ||
          lchown(file.c_str(), user, group) != 0) {
        return testing::AssertionFailure() << "the link";
      }
      break;
    case Found::kTwoLinks:
      if (!makeFile(file, owner, fileGroup, row.mode, kOldText) || link(file.c_str(), (dir + "/g").c_str()) != 0) {
        return testing::AssertionFailure() << "the two links";
      }
      break;
  }
  if (row.place == Place::kOwnReadOnly) folderMode = 0555;
  if (chmod(dir.c_str(), folderMode) != 0) return testing::AssertionFailure() << "the folder's mode";
  if (row.place == Place::kOwnSharedByAcl &&
      lsetxattr(dir.c_str(), "system.posix_acl_access", kFolderAclFor4242.data(), kFolderAclFor4242.size(), 0) != 0) {
    return testing::AssertionFailure() << "the folder's ACL: " << std::strerror(errno);
  }
  if (row.place == Place::kOwnAppendOnly && !setInodeFlags(dir, inodeFlags(dir) | FS_APPEND_FL)) {
    return testing::AssertionFailure() << "the append-only flag";
  }
  return testing::AssertionSuccess();
}

// What the row's name leads to: the link's target for a link, else the name.
std::string writtenFile(const Row& row, const std::string& dir) {
  return dir + (row.found == Found::kLinkToFile ? "/target" : "/f");
}

TEST_F(VxReplaceFileTest, EachCaseIsReplacedOrWrittenAsAPlainWriteWritesIt) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  for (const Writer writer : writers()) {
    const std::string base = folder_.path(writer == Writer::kThisUser ? "this" : "ordinary");
    const std::string library = base + "/library";
    const std::string twin = base + "/twin";
    for (const std::string& dir : {base, library, twin}) ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    std::vector<const Row*> rows;
    std::vector<std::string> notRun;
    for (const Row& row : kRows) {
      if (!runsHere(needsRoot(row), row.label, notRun)) continue;
      const std::string name = std::to_string(rows.size());
      ASSERT_TRUE(makeRow(row, library + "/" + name, writer)) << row.label;
      ASSERT_TRUE(makeRow(row, twin + "/" + name, writer)) << row.label;
      rows.push_back(&row);
    }
    std::vector<struct stat> before;
    for (size_t i = 0; i < rows.size(); ++i) {
      before.push_back(statusOf(writtenFile(*rows[i], library + "/" + std::to_string(i))));
    }
    const VxChildRun run = runInChild([&] {
      if (!become(writer) || !vxCanSearch(library)) return kVxNoUnprivilegedUser;
      const int descriptors = openDescriptors();
      setReplaceFileHookForTests(countNewFiles);
      for (size_t i = 0; i < rows.size(); ++i) {
        const std::string name = "/" + std::to_string(i) + "/f";
        newFilesWhole = 0;
        std::cout << rows[i]->label << ": " << outcome(library + name, kNewText) << rows[i]->label << ": "
                  << plainWrite(twin + name, kNewText) << "new files: " << newFilesWhole << "\n";
      }
      std::cout << "descriptors left open: " << openDescriptors() - descriptors << "\n";
      return 0;
    });
    for (size_t i = 0; i < rows.size(); ++i) {  // so that the folders can be removed
      if (rows[i]->place != Place::kOwnAppendOnly) continue;
      for (const std::string& tree : {library, twin}) {
        const std::string dir = tree + "/" + std::to_string(i);
        setInodeFlags(dir, inodeFlags(dir) & ~FS_APPEND_FL);
      }
    }
    if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    vxNoteRowsNeedingRoot(notRun);
    std::istringstream lines(run.out);
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& row = *rows[i];
      const std::string label = std::string(row.label) + ", " + writerName(writer);
      std::string answer;
      std::string twinAnswer;
      std::string newFiles;
      std::getline(lines, answer);
      std::getline(lines, twinAnswer);
      std::getline(lines, newFiles);
      EXPECT_EQ(answer, twinAnswer) << label;
      const std::string dir = library + "/" + std::to_string(i);
      const std::string twinDir = twin + "/" + std::to_string(i);
      const struct stat after = statusOf(writtenFile(row, dir));
      const struct stat twinAfter = statusOf(writtenFile(row, twinDir));
      const bool replaced = writer == Writer::kThisUser && geteuid() == 0 ? row.replacedByRoot : row.replacedByOrdinary;
      if (row.found != Found::kMissing) {
        EXPECT_EQ(after.st_ino != before[i].st_ino, replaced) << label;
      }
      // Only a replacement, or a file made anew, makes a new file: never a write that ends as a
      // plain write (a file not its own, a link), not even one given up on.
      EXPECT_EQ(newFiles, replaced ? "new files: 1" : "new files: 0") << label;
      EXPECT_EQ(after.st_uid, twinAfter.st_uid) << label;
      EXPECT_EQ(after.st_gid, twinAfter.st_gid) << label;
      EXPECT_EQ(after.st_mode, twinAfter.st_mode) << label;
      EXPECT_EQ(after.st_nlink, twinAfter.st_nlink) << label;
      EXPECT_EQ(readableBytes(writtenFile(row, dir)), readableBytes(writtenFile(row, twinDir))) << label;
      EXPECT_EQ(namesIn(dir), namesIn(twinDir)) << label;
      if (row.found == Found::kTwoLinks) {
        EXPECT_EQ(rawFile(dir + "/g"), rawFile(twinDir + "/g")) << label;
      }
    }
    std::string rest;
    std::getline(lines, rest);
    EXPECT_EQ(rest, "descriptors left open: 0") << writerName(writer);
  }
}

// A replacement carries the extended attributes the writer can list: a user.* attribute and an
// ACL are set on the new file, also one that differs from the ACL the new file inherits in a
// single permission only, and an ACL it got of its own from a default ACL of the folder is
// removed; lists and values longer than the first buffer asked with are read whole. A file
// capability has the file written as a plain write writes it, which takes the capability away.
// One the writer cannot list (trusted.*, for the ordinary user) is not seen, and the replacement
// lacks it. The twin of each file, written by a plain write, holds what the file must hold.
TEST_F(VxReplaceFileTest, AReplacementCarriesTheAttributesOrTheFileIsWrittenAsAPlainWriteWritesIt) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  const std::string farm = "farm";
  const Bytes longValue(1000, 'v');
  struct AttributeRow {
    const char* name;
    bool root;              // only root can set the attribute
    const char* attribute;  // its name
    Bytes value;            // set before the write; none when empty
    bool replaced;
    bool lost;  // the replacement lacks what the twin keeps
  };
  const AttributeRow rows[] = {
      {"user.conf", false, "user.vx.origin", Bytes(farm.begin(), farm.end()), true, false},
      {"long-value.conf", false, "user.vx.long", longValue, true, false},
      {"acl.conf", false, "system.posix_acl_access", kAcl, true, false},
      {"inherits/plain.conf", false, "system.posix_acl_access", {}, true, false},
      // The same size as the ACL the new file inherits, one permission apart.
      {"inherits/one-apart.conf", false, "system.posix_acl_access", kAclOnePermissionApart, true, false},
      {"capability.conf", true, "security.capability", kCapability, false, false},
      {"unlisted.conf", true, "trusted.vx.origin", Bytes(farm.begin(), farm.end()), true, true},
  };
  for (const Writer writer : writers()) {
    const std::string base = folder_.path(writer == Writer::kThisUser ? "this" : "ordinary");
    ASSERT_EQ(mkdir(base.c_str(), 0755), 0);
    std::vector<std::string> notRun;
    std::vector<const AttributeRow*> made;
    for (const char* tree : {"/library", "/twin"}) {
      for (const std::string& dir : {base + tree, base + tree + "/inherits"}) {
        ASSERT_TRUE(makeFolder(dir, userOf(writer), groupOf(writer), 0755));
      }
      for (const AttributeRow& row : rows) {
        if (!runsHere(row.root, row.name, notRun)) continue;
        const std::string path = base + tree + "/" + row.name;
        ASSERT_TRUE(makeFile(path, userOf(writer), groupOf(writer), 0640, kOldText)) << row.name;
        if (!row.value.empty() && lsetxattr(path.c_str(), row.attribute, row.value.data(), row.value.size(), 0) != 0) {
          if (errno == ENOTSUP) GTEST_SKIP() << "the temporary folder's file system keeps no " << row.attribute;
          FAIL() << row.name << ": " << std::strerror(errno);
        }
        if (std::strcmp(tree, "/library") == 0) made.push_back(&row);
      }
      // Enough attributes of the writer's own that their names pass the first buffer asked with.
      for (int i = 0; i < 24; ++i) {
        const std::string name = "user.vx.attribute." + std::to_string(i);
        const std::string path = base + tree + "/long-list.conf";
        if (i == 0) {
          ASSERT_TRUE(makeFile(path, userOf(writer), groupOf(writer), 0640, kOldText));
        }
        ASSERT_EQ(lsetxattr(path.c_str(), name.c_str(), "x", 1, 0), 0);
      }
      // A default ACL of the folder, set after its files were made, gives each new file an ACL.
      const std::string inherits = base + tree + "/inherits";
      if (lsetxattr(inherits.c_str(), "system.posix_acl_default", kAcl.data(), kAcl.size(), 0) != 0) {
        ASSERT_EQ(errno, ENOTSUP);
        GTEST_SKIP() << "the temporary folder's file system keeps no ACLs";
      }
    }
    std::vector<std::string> names;
    for (const AttributeRow* row : made) names.push_back(row->name);
    names.push_back("long-list.conf");
    std::vector<ino_t> before;
    for (const std::string& name : names) before.push_back(statusOf(base + "/library/" + name).st_ino);
    const VxChildRun run = runInChild([&] {
      if (!become(writer) || !vxCanSearch(base)) return kVxNoUnprivilegedUser;
      for (const std::string& name : names) {
        std::cout << name << ": " << outcome(base + "/library/" + name, kNewText) << name << ": "
                  << plainWrite(base + "/twin/" + name, kNewText);
      }
      return 0;
    });
    if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    vxNoteRowsNeedingRoot(notRun);
    std::string expected;
    for (const std::string& name : names) expected += name + ": ok\n" + name + ": ok\n";
    EXPECT_EQ(run.out, expected) << writerName(writer);
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string label = names[i] + ", " + writerName(writer);
      const std::string path = base + "/library/" + names[i];
      const std::string twinPath = base + "/twin/" + names[i];
      const bool listRow = i == made.size();
      const bool lost = writer == Writer::kOrdinaryUser && !listRow && made[i]->lost;
      EXPECT_EQ(statusOf(path).st_ino != before[i], listRow || made[i]->replaced) << label;
      EXPECT_EQ(statusOf(path).st_mode, statusOf(twinPath).st_mode) << label;
      EXPECT_EQ(rawFile(path), kNewText) << label;
      if (listRow) {
        for (int a = 0; a < 24; ++a) {
          const std::string name = "user.vx.attribute." + std::to_string(a);
          EXPECT_EQ(attribute(path, name.c_str()), Bytes{'x'}) << label << " " << name;
        }
        continue;
      }
      const char* name = made[i]->attribute;
      EXPECT_EQ(attribute(path, name), lost ? Bytes() : attribute(twinPath, name)) << label;
      EXPECT_EQ(attribute(path, "system.posix_acl_access"), attribute(twinPath, "system.posix_acl_access")) << label;
    }
    EXPECT_EQ(namesIn(base + "/library"), namesIn(base + "/twin")) << writerName(writer);
    EXPECT_EQ(namesIn(base + "/library/inherits"), namesIn(base + "/twin/inherits")) << writerName(writer);
  }
}

// A replacement keeps the old file's inode flags, here no dump and no access time, which a file's
// owner may set on every file system that keeps flags; and it takes none of the new file's own,
// which a folder gives every new file in it (here no access time, set on the folder after the file
// was made). As root and as the ordinary user.
TEST_F(VxReplaceFileTest, AReplacementKeepsTheInodeFlags) {
  constexpr int kKept = FS_NODUMP_FL | FS_NOATIME_FL;
  const std::string probe = folder_.path("probe");
  writeRaw(probe, "");
  if (inodeFlags(probe) < 0 || !setInodeFlags(probe, inodeFlags(probe) | kKept)) {
    GTEST_SKIP() << "the temporary folder's file system keeps no inode flags";
  }
  ASSERT_EQ(unlink(probe.c_str()), 0);
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  for (const Writer writer : writers()) {
    const std::string own = folder_.path(writer == Writer::kThisUser ? "this" : "ordinary");
    const std::string inherits = own + "/inherits";
    for (const std::string& dir : {own, inherits}) ASSERT_TRUE(makeFolder(dir, userOf(writer), groupOf(writer), 0755));
    const std::string flagged = own + "/flagged.conf";
    const std::string plain = inherits + "/plain.conf";
    std::vector<ino_t> before;
    for (const std::string& path : {flagged, plain}) {
      ASSERT_TRUE(makeFile(path, userOf(writer), groupOf(writer), 0644, kOldText));
    }
    ASSERT_TRUE(setInodeFlags(flagged, inodeFlags(flagged) | kKept));
    ASSERT_TRUE(setInodeFlags(inherits, inodeFlags(inherits) | FS_NOATIME_FL));
    ASSERT_EQ(inodeFlags(plain) & kKept, 0);
    const ino_t flaggedBefore = statusOf(flagged).st_ino;
    const ino_t plainBefore = statusOf(plain).st_ino;
    const VxChildRun run = runInChild([&] {
      if (!become(writer) || !vxCanSearch(own)) return kVxNoUnprivilegedUser;
      std::cout << outcome(flagged, kNewText) << outcome(plain, kNewText);
      return 0;
    });
    if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
    EXPECT_EQ(run.out, "ok\nok\n") << writerName(writer) << run.err;
    EXPECT_NE(statusOf(flagged).st_ino, flaggedBefore) << writerName(writer);
    EXPECT_NE(statusOf(plain).st_ino, plainBefore) << writerName(writer);
    EXPECT_EQ(inodeFlags(flagged) & kKept, kKept) << writerName(writer);
    EXPECT_EQ(inodeFlags(plain) & kKept, 0) << writerName(writer);
  }
}

// A file made anew in a folder the writer holds alone is made as any new file is, exactly as a
// file made by open with O_CREAT beside it: with 0666 less the umask, or, in a folder with a
// default ACL, with the ACL that folder gives every new file, its mask rw- as the mode asked for.
// As root and as the ordinary user.
TEST_F(VxReplaceFileTest, AFileMadeAnewIsMadeAsAnyNewFileIs) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  for (const Writer writer : writers()) {
    const std::string base = folder_.path(writer == Writer::kThisUser ? "this" : "ordinary");
    const std::string plain = base + "/plain";
    const std::string inherits = base + "/inherits";
    ASSERT_EQ(mkdir(base.c_str(), 0755), 0);
    for (const std::string& dir : {plain, inherits})
      ASSERT_TRUE(makeFolder(dir, userOf(writer), groupOf(writer), 0755));
    if (lsetxattr(inherits.c_str(), "system.posix_acl_default", kAcl.data(), kAcl.size(), 0) != 0) {
      ASSERT_EQ(errno, ENOTSUP);
      GTEST_SKIP() << "the temporary folder's file system keeps no ACLs";
    }
    const VxChildRun run = runInChild([&] {
      if (!become(writer)) return kVxNoUnprivilegedUser;
      umask(027);
      for (const std::string& dir : {plain, inherits}) {
        const int fd = open((dir + "/ordinary").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0) return 2;
        close(fd);
        std::cout << outcome(dir + "/made", kNewText);
      }
      return 0;
    });
    if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ok\nok\n") << writerName(writer);
    for (const std::string& dir : {plain, inherits}) {
      const std::string label = dir + ", " + writerName(writer);
      const struct stat made = statusOf(dir + "/made");
      const struct stat ordinary = statusOf(dir + "/ordinary");
      EXPECT_EQ(made.st_mode, ordinary.st_mode) << label;
      EXPECT_EQ(made.st_mode & 07777, dir == plain ? 0640u : 0660u) << label;
      EXPECT_EQ(made.st_gid, ordinary.st_gid) << label;
      EXPECT_EQ(attribute(dir + "/made", "system.posix_acl_access"),
                attribute(dir + "/ordinary", "system.posix_acl_access"))
          << label;
      EXPECT_EQ(rawFile(dir + "/made"), kNewText) << label;
    }
  }
}

// On a file system that makes no file without a name (the system answers O_TMPFILE with
// EOPNOTSUPP), nothing is made beside the file: an existing file is written where it is and a
// missing one is made, as a plain write does. Where the system links a descriptor only through
// /proc (linkat with AT_EMPTY_PATH refused, as for a process without privileges on systems before
// 6.10), the new file is linked through /proc and the file replaced all the same.
TEST_F(VxReplaceFileTest, WhereNoFileCanBeMadeWithoutANameTheFileIsWrittenAsAPlainWriteWritesIt) {
  struct FilterRow {
    const char* label;
    int number;
    int argument;
    uint32_t bits;
    int error;
    bool replaced;
  };
  const FilterRow rows[] = {
      {"no unnamed files", SYS_openat, 2, static_cast<uint32_t>(O_TMPFILE & ~O_DIRECTORY), EOPNOTSUPP, false},
      {"no link of a descriptor", SYS_linkat, 4, AT_EMPTY_PATH, ENOENT, true},
  };
  for (const FilterRow& row : rows) {
    const std::string dir = folder_.path(std::to_string(&row - rows));
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string existing = dir + "/existing.conf";
    writeRaw(existing, kOldText);
    ASSERT_EQ(chmod(existing.c_str(), 0640), 0);
    const ino_t before = statusOf(existing).st_ino;
    const VxChildRun run = runInChild([&] {
      if (!refuseCalls(row.number, row.argument, row.bits, row.error)) return kNoFilter;
      umask(022);
      std::cout << outcome(existing, kNewText) << outcome(dir + "/missing.conf", kNewText);
      return 0;
    });
    if (run.exitCode == kNoFilter) GTEST_SKIP() << "no system call filter here";
    ASSERT_EQ(run.exitCode, 0) << row.label << ": " << run.err;
    EXPECT_EQ(run.out, "ok\nok\n") << row.label;
    EXPECT_EQ(statusOf(existing).st_ino != before, row.replaced) << row.label;
    EXPECT_EQ(statusOf(existing).st_mode & 07777, 0640u) << row.label;
    EXPECT_EQ(statusOf(dir + "/missing.conf").st_mode & 07777, 0644u) << row.label;
    EXPECT_EQ(rawFile(existing), kNewText) << row.label;
    EXPECT_EQ(rawFile(dir + "/missing.conf"), kNewText) << row.label;
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"existing.conf", "missing.conf"})) << row.label;
  }
}

// What the name names changes between the start of a write and the naming of its new file (the
// replacement hook does it, once or every time, when the new file is whole or just after the old
// file is opened). The new file is never given to another file: the write starts again on what the
// name names now, and replaces it as its own, with its mode, or writes it as a plain write does
// where it may no longer stand in for it (a second link); after sixteen starts it writes the path
// as a plain write does. While the hook runs with the new file whole, that file has no name:
// the folder holds nothing of it.
TEST_F(VxReplaceFileTest, ANameThatChangesMeanwhileStartsTheWriteAgain) {
  const std::string path = folder_.path("vx.conf");
  struct ChangeRow {
    const char* label;
    bool exists;  // the file exists before the write
    VxReplaceStage at;
    bool every;  // the hook changes the name at every start, else at the first only
    std::function<void()> change;
    mode_t mode;        // of the file afterwards
    int whole;          // how often a new file was whole
    bool replacedLast;  // the file afterwards is a new one, not the last the hook made
    const char* left;   // what stays beside the file
  };
  int serial = 0;
  // Puts a file of the mode at the name, as another writer's rename would.
  const auto putFile = [&](mode_t mode) {
    const std::string other = folder_.path("other." + std::to_string(serial++));
    writeRaw(other, "another writer's text\n");
    chmod(other.c_str(), mode);
    rename(other.c_str(), path.c_str());
  };
  const auto moveAway = [&] { rename(path.c_str(), folder_.path("moved").c_str()); };
  constexpr VxReplaceStage kWhole = VxReplaceStage::kNewFileWhole;
  constexpr VxReplaceStage kOpened = VxReplaceStage::kOldFileOpened;
  const ChangeRow rows[] = {
      {"replaced once", true, kWhole, false, [&] { putFile(0600); }, 0600, 2, true, "{}"},
      {"moved away", true, kWhole, false, moveAway, 0644, 2, true, "{ \"moved\" }"},
      {"a file takes the missing name", false, kWhole, false, [&] { putFile(0600); }, 0600, 2, true, "{}"},
      {"replaced every time", true, kWhole, true, [&] { putFile(0600); }, 0600, 16, false, "{}"},
      {"replaced just after it was opened", true, kOpened, false, [&] { putFile(0600); }, 0600, 1, true, "{}"},
      {"moved away just after it was opened", true, kOpened, false, moveAway, 0644, 2, true, "{ \"moved\" }"},
      {"given a second link", true, kWhole, false, [&] { link(path.c_str(), folder_.path("second").c_str()); }, 0640, 1,
       false, "{ \"second\" }"},
  };
  setReplaceFileHookForTests(runHookAction);
  const mode_t mask = umask(022);
  for (const ChangeRow& row : rows) {
    for (const std::string& name : namesIn(folder_.dir())) unlink(folder_.path(name).c_str());
    if (row.exists) {
      writeRaw(path, kOldText);
      ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    }
    int changes = 0;
    int whole = 0;
    std::vector<std::string> seen;
    ino_t lastMade = 0;
    hookAction = [&](VxReplaceStage stage) {
      if (stage == kWhole) {
        ++whole;
        seen.push_back(testing::PrintToString(namesIn(folder_.dir())));
      }
      if (stage == row.at && (changes++ == 0 || row.every)) {
        row.change();
        lastMade = statusOf(path).st_ino;
      }
    };
    int error = 0;
    EXPECT_TRUE(replaceFile(path.c_str(), kNewText, 4, &error)) << row.label << ": " << error;
    EXPECT_EQ(rawFile(path), kNewText) << row.label;
    EXPECT_EQ(statusOf(path).st_mode & 07777, row.mode) << row.label;
    EXPECT_EQ(whole, row.whole) << row.label;
    EXPECT_EQ(statusOf(path).st_ino != lastMade, row.replacedLast) << row.label;
    // Each time the new file is whole, the folder holds what the hook left: nothing of the new file.
    for (size_t i = 0; i < seen.size(); ++i) {
      const bool first = i == 0 && row.at == kWhole;
      const std::string expected = first && !row.exists        ? "{}"
                                   : first || row.mode != 0644 ? "{ \"vx.conf\" }"
                                                               : "{ \"moved\" }";
      EXPECT_EQ(seen[i], expected) << row.label << ", new file " << i;
    }
    EXPECT_EQ(testing::PrintToString(namesBeside(folder_.dir(), "vx.conf")), row.left) << row.label;
    if (fs::exists(folder_.path("second"))) {
      EXPECT_EQ(rawFile(folder_.path("second")), kNewText) << row.label;  // the one file, written where it is
    }
  }
  umask(mask);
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

// A child process that writes `target` and is stopped inside the write, its new file part written:
// the file-size limit stops the write after kWritten bytes, and the signal that tells it so waits
// there for ever.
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

  // Kills the child (SIGKILL) and waits for it.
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

// A writer stopped inside its write shows nothing of its new file in the folder, which has no name
// until it is whole; once killed, it leaves nothing behind.
TEST_F(VxReplaceFileTest, AWriterStoppedPartWayShowsNoNewFileAndLeavesNothing) {
  for (const bool exists : {true, false}) {
    const std::string path = folder_.path(exists ? "job.txt" : "new.txt");
    if (exists) writeRaw(path, "old");
    const std::vector<std::string> before = namesIn(folder_.dir());
    VxStoppedWriter writer(path);
    ASSERT_TRUE(writer.stopped()) << path;
    EXPECT_EQ(namesIn(folder_.dir()), before) << path;
    writer.kill();
    EXPECT_EQ(namesIn(folder_.dir()), before) << path;
    if (exists) {
      EXPECT_EQ(rawFile(path), "old");
    }
    ASSERT_TRUE(replaceFile(path.c_str(), "first", 5));
    EXPECT_EQ(rawFile(path), "first");
  }
  EXPECT_EQ(namesIn(folder_.dir()), (std::vector<std::string>{"job.txt", "new.txt"}));
}

// A write removes nothing it did not name itself: files shaped as the names its replacements take
// (".vxnew." and six letters or digits after the name, or after a long name cut), the user's own
// look-alikes, and a second link of another file under such a name all stay, whoever writes and
// whoever owns them.
TEST_F(VxReplaceFileTest, AWriteRemovesNothingItDidNotName) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  for (const Writer writer : writers()) {
    const std::string dir = folder_.path(writer == Writer::kThisUser ? "this" : "ordinary");
    ASSERT_TRUE(makeFolder(dir, userOf(writer), groupOf(writer), 0755));
    const std::string report = dir + "/report";
    const std::string longName = dir + "/" + std::string(NAME_MAX, 'n');
    const std::string cut = dir + "/" + std::string(NAME_MAX - 13, 'n');
    const std::vector<std::string> kept = {report + ".vxnew.AbC123", report + ".vxnew.keepme", report + ".vxnew.backup",
                                           cut + ".vxnew.Q1w2E3",    report + ".vxnew.hardln", dir + "/hardlinked"};
    for (const std::string& path : {report, longName}) {
      ASSERT_TRUE(makeFile(path, userOf(writer), groupOf(writer), 0644, kOldText));
    }
    for (size_t i = 0; i + 2 < kept.size(); ++i) {
      ASSERT_TRUE(makeFile(kept[i], userOf(writer), groupOf(writer), 0644, "the user's own file"));
    }
    ASSERT_TRUE(makeFile(kept.back(), userOf(writer), groupOf(writer), 0644, "the user's own file"));
    ASSERT_EQ(link(kept.back().c_str(), kept[kept.size() - 2].c_str()), 0);
    const VxChildRun run = runInChild([&] {
      if (!become(writer) || !vxCanSearch(dir)) return kVxNoUnprivilegedUser;
      std::cout << outcome(report, kNewText) << outcome(longName, kNewText);
      return 0;
    });
    if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ok\nok\n") << writerName(writer);
    for (const std::string& path : kept) EXPECT_EQ(rawFile(path), "the user's own file") << path;
    EXPECT_EQ(entries(dir), 2 + static_cast<int>(kept.size())) << writerName(writer);
  }
}

// A file the user may write, in a folder where it may make no file (or, in a sticky folder,
// replace no file of another user's), is written where it is. Its inode, owner and mode stay. A
// missing file there is not made, and a file the user may not write stays as it was. The user is
// an ordinary one (nobody, in a child, when the tests run as root), which meets the folder's
// permissions.
TEST_F(VxReplaceFileTest, AFolderThatTakesNoNewFileHasItsFilesWrittenWhereTheyAre) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  const std::string closed = folder_.path("closed");
  ASSERT_EQ(mkdir(closed.c_str(), 0755), 0);
  const std::string mine = folder_.path("closed/mine.conf");
  const std::string readOnly = folder_.path("closed/read-only.conf");
  writeRaw(mine, "an old text longer than the new one\n");
  writeRaw(readOnly, "old\n");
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
  writeRaw(shared, "old\n");
  ASSERT_EQ(chmod(shared.c_str(), 0666), 0);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  const struct stat before = statusOf(mine);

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
  const struct stat after = statusOf(mine);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, vxUnprivilegedUser());
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(rawFile(readOnly), "old\n");
  EXPECT_EQ(entries(closed), 2);
  if (root) {
    EXPECT_EQ(rawFile(shared), "new\n");
    EXPECT_EQ(statusOf(shared).st_uid, 0u);
    EXPECT_EQ(entries(sticky), 1);
  }
}

// Root replaces a file of its own whose group is another's, giving the new file that group; another
// user's file in root's folder it writes where it is, owner, group and mode kept.
TEST_F(VxReplaceFileTest, RootReplacesItsOwnFileOfAnotherGroupAndWritesOthersWhereTheyAre) {
  if (geteuid() != 0) {
    vxNoteRowsNeedingRoot({"group alone", "owner alone", "both"});
    GTEST_SKIP() << "only root may give a file another owner";
  }
  struct OwnerRow {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool replaced;
  };
  const OwnerRow rows[] = {
      {"group-alone.conf", 0, kOtherGroup, 0640, true},
      {"owner-alone.conf", kOtherUser, 0, 0640, false},
      {"both.conf", kOtherUser, kOtherGroup, 02750, false},
  };
  for (const OwnerRow& row : rows) {
    const std::string path = folder_.path(row.name);
    ASSERT_TRUE(makeFile(path, row.owner, row.group, row.mode, kOldText)) << row.name;
    const ino_t before = statusOf(path).st_ino;
    EXPECT_EQ(outcome(path, kNewText), "ok\n") << row.name;
    const struct stat after = statusOf(path);
    EXPECT_EQ(after.st_ino != before, row.replaced) << row.name;
    EXPECT_EQ(after.st_uid, row.owner) << row.name;
    EXPECT_EQ(after.st_gid, row.group) << row.name;
    EXPECT_EQ(after.st_mode & 07777, row.mode) << row.name;  // root keeps setgid, as any write of root's does
    EXPECT_EQ(rawFile(path), kNewText) << row.name;
  }
  EXPECT_EQ(entries(folder_.dir()), static_cast<int>(std::size(rows)));
}

// What the system does for a path of links and of shared folders applies to the write, as it is
// the system's own open of the path. A link on a file system mounted nosymfollow is refused with
// ELOOP, its target untouched or not made. In a sticky folder that all may write, a link that
// another user planted, another user's file and another user's pipe are written exactly as the
// plain open answers under this machine's fs.protected_symlinks, fs.protected_regular and
// fs.protected_fifos: the same answer, and where it writes, the same file, written where it is.
TEST_F(VxReplaceFileTest, TheSystemsRulesForLinksAndStickyFoldersApply) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  bool mounted = true;
  for (const Writer writer : writers()) {
    const std::string dir = folder_.path(writer == Writer::kThisUser ? "this" : "ordinary");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const VxChildRun run = runWithMounts([&] {
      if (mount("vx_replace_file_test", dir.c_str(), "tmpfs", MS_NOSYMFOLLOW, "size=1m") != 0 ||
          chown(dir.c_str(), userOf(writer), groupOf(writer)) != 0 || chmod(dir.c_str(), 0755) != 0) {
        return kNoMount;
      }
      if (!makeFile(dir + "/target", userOf(writer), groupOf(writer), 0644, kOldText) ||
          symlink("target", (dir + "/existing.link").c_str()) != 0 ||
          symlink("missing", (dir + "/missing.link").c_str()) != 0) {
        return 2;
      }
      if (!become(writer)) return kVxNoUnprivilegedUser;
      std::cout << outcome(dir + "/existing.link", kNewText) << outcome(dir + "/missing.link", kNewText)
                << rawFile(dir + "/target") << namesIn(dir).size() << "\n";
      return 0;
    });
    if (run.exitCode == kNoMount) {
      mounted = false;
      break;
    }
    if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string("ELOOP\nELOOP\n") + kOldText + "3\n") << writerName(writer);
  }

  if (geteuid() != 0) {
    vxNoteRowsNeedingRoot({"a link, a file and a pipe of another user's in a sticky folder"});
    if (!mounted) GTEST_SKIP() << "nosymfollow: " << kNoMountReason;
    return;
  }
  // The writer is root; the other user is nobody, whose link leads to a file of root's alone.
  const std::string sticky = folder_.path("sticky");
  ASSERT_TRUE(makeFolder(sticky, 0, 0, 01777));
  const std::string secret = folder_.path("secret");
  ASSERT_TRUE(makeFile(secret, 0, 0, 0600, kOldText));
  const uid_t nobody = vxUnprivilegedUser();
  const gid_t nogroup = vxUnprivilegedGroup();
  ASSERT_EQ(symlink(secret.c_str(), (sticky + "/report").c_str()), 0);
  ASSERT_EQ(lchown((sticky + "/report").c_str(), nobody, nogroup), 0);
  ASSERT_TRUE(makeFile(sticky + "/others.conf", nobody, nogroup, 0666, kOldText));
  ASSERT_EQ(mkfifo((sticky + "/pipe").c_str(), 0666), 0);
  ASSERT_EQ(chown((sticky + "/pipe").c_str(), nobody, nogroup), 0);
  // The twin of each, in a second sticky folder alike.
  const std::string twin = folder_.path("twin");
  ASSERT_TRUE(makeFolder(twin, 0, 0, 01777));
  const std::string twinSecret = folder_.path("twin-secret");
  ASSERT_TRUE(makeFile(twinSecret, 0, 0, 0600, kOldText));
  ASSERT_EQ(symlink(twinSecret.c_str(), (twin + "/report").c_str()), 0);
  ASSERT_EQ(lchown((twin + "/report").c_str(), nobody, nogroup), 0);
  ASSERT_TRUE(makeFile(twin + "/others.conf", nobody, nogroup, 0666, kOldText));
  ASSERT_EQ(mkfifo((twin + "/pipe").c_str(), 0666), 0);
  ASSERT_EQ(chown((twin + "/pipe").c_str(), nobody, nogroup), 0);
  const ino_t secretBefore = statusOf(secret).st_ino;
  const ino_t othersBefore = statusOf(sticky + "/others.conf").st_ino;
  // The pipes have readers, so that a write is not refused for want of one.
  const int reader = open((sticky + "/pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int twinReader = open((twin + "/pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_GE(twinReader, 0);
  for (const char* name : {"report", "others.conf", "pipe"}) {
    EXPECT_EQ(outcome(sticky + "/" + name, kNewText), plainWrite(twin + "/" + name, kNewText)) << name;
  }
  char piped[64] = {};
  char twinPiped[64] = {};
  EXPECT_EQ(read(reader, piped, sizeof piped), read(twinReader, twinPiped, sizeof twinPiped));
  EXPECT_STREQ(piped, twinPiped);
  close(reader);
  close(twinReader);
  EXPECT_EQ(rawFile(secret), rawFile(twinSecret));
  EXPECT_EQ(rawFile(sticky + "/others.conf"), rawFile(twin + "/others.conf"));
  EXPECT_EQ(statusOf(secret).st_ino, secretBefore);
  EXPECT_EQ(statusOf(sticky + "/others.conf").st_ino, othersBefore);
  EXPECT_EQ(statusOf(sticky + "/others.conf").st_uid, nobody);
  EXPECT_TRUE(S_ISLNK(statusOf(sticky + "/report").st_mode));
  EXPECT_EQ(namesIn(sticky), namesIn(twin));
  if (!mounted) GTEST_SKIP() << "nosymfollow: " << kNoMountReason;
}

// The descriptor of a file under a lease, and how often its holder was asked to give it up.
int leaseDescriptor = -1;
volatile sig_atomic_t leaseBreaks = 0;

// Gives the lease up when asked, as a file server does once it has written back what it cached.
void giveUpTheLease(int) {
  ++leaseBreaks;
  fcntl(leaseDescriptor, F_SETLEASE, F_UNLCK);
}

// A file under a lease held by the test's own process is written once the holder gives it up: the
// write waits, as a plain open waits, whether the file is replaced (in the writer's own folder) or
// written where it is (in a folder all may write). As root and as the ordinary user.
TEST_F(VxReplaceFileTest, AFileUnderALeaseIsWrittenOnceTheHolderGivesItUp) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  struct sigaction giveUp = {};
  giveUp.sa_handler = giveUpTheLease;
  struct sigaction previous = {};
  ASSERT_EQ(sigaction(SIGIO, &giveUp, &previous), 0);
  for (const Writer writer : writers()) {
    for (const mode_t folderMode : {0755, 0777}) {
      const std::string dir =
          folder_.path(std::string(writer == Writer::kThisUser ? "this" : "ordinary") + std::to_string(folderMode));
      const std::string label = dir + ", " + writerName(writer);
      ASSERT_TRUE(makeFolder(dir, userOf(writer), groupOf(writer), folderMode));
      const std::string path = dir + "/leased.conf";
      ASSERT_TRUE(makeFile(path, userOf(writer), groupOf(writer), 0644, kOldText));
      leaseBreaks = 0;
      leaseDescriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(leaseDescriptor, 0);
      if (fcntl(leaseDescriptor, F_SETLEASE, F_RDLCK) != 0) {
        close(leaseDescriptor);
        sigaction(SIGIO, &previous, nullptr);
        GTEST_SKIP() << "no lease can be taken here: " << std::strerror(errno);
      }
      const VxChildRun run = runInChild([&] {
        if (!become(writer) || !vxCanSearch(dir)) return kVxNoUnprivilegedUser;
        std::cout << outcome(path, kNewText);
        return 0;
      });
      close(leaseDescriptor);
      if (run.exitCode == kVxNoUnprivilegedUser) {
        sigaction(SIGIO, &previous, nullptr);
        GTEST_SKIP() << kVxNoUnprivilegedReason;
      }
      EXPECT_EQ(run.out, "ok\n") << label << run.err;
      EXPECT_EQ(leaseBreaks, 1) << label;
      EXPECT_EQ(rawFile(path), kNewText) << label;
      EXPECT_EQ(namesIn(dir), std::vector<std::string>{"leased.conf"}) << label;
    }
  }
  sigaction(SIGIO, &previous, nullptr);
}

// A file that another program holds locked (flock) for longer than writers of one file wait for
// each other is written all the same, and replaced: the lock is waited for a while, not for ever.
TEST_F(VxReplaceFileTest, AFileLockedByAnotherProgramIsWrittenAllTheSame) {
  const std::string path = folder_.path("locked.conf");
  writeRaw(path, kOldText);
  const ino_t before = statusOf(path).st_ino;
  const int held = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const VxChildRun run = runInChild([&] {
    std::cout << outcome(path, kNewText);
    return 0;
  });
  close(held);
  EXPECT_EQ(run.out, "ok\n") << run.err;
  EXPECT_EQ(rawFile(path), kNewText);
  EXPECT_NE(statusOf(path).st_ino, before);
  EXPECT_EQ(namesIn(folder_.dir()), std::vector<std::string>{"locked.conf"});
}

// A process with a single descriptor free writes as a plain write does with it: an existing file
// and a missing one in its own folder, and a file in a folder all may write. As root and as the
// ordinary user.
TEST_F(VxReplaceFileTest, OneFreeDescriptorIsEnough) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  for (const Writer writer : writers()) {
    const std::string own = folder_.path(writer == Writer::kThisUser ? "this" : "ordinary");
    const std::string open = own + "/open";
    ASSERT_TRUE(makeFolder(own, userOf(writer), groupOf(writer), 0755));
    ASSERT_TRUE(makeFolder(open, userOf(writer), groupOf(writer), 0777));
    const std::vector<std::string> paths = {own + "/existing.conf", own + "/missing.conf", open + "/shared.conf"};
    ASSERT_TRUE(makeFile(paths[0], userOf(writer), groupOf(writer), 0644, kOldText));
    ASSERT_TRUE(makeFile(paths[2], userOf(writer), groupOf(writer), 0644, kOldText));
    const VxChildRun run = runInChild([&] {
      if (!become(writer) || !vxCanSearch(own)) return kVxNoUnprivilegedUser;
      // Takes every descriptor but one, under a limit a little above those open.
      int highest = 0;
      for (const std::string& fd : namesIn("/proc/self/fd")) highest = std::max(highest, std::stoi(fd));
      const struct rlimit limit = {static_cast<rlim_t>(highest) + 16, static_cast<rlim_t>(highest) + 16};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 3;
      std::vector<int> taken;
      for (int fd; (fd = dup(STDERR_FILENO)) >= 0;) taken.push_back(fd);
      if (errno != EMFILE || taken.empty()) return 2;
      close(taken.back());
      std::string answers;
      for (const std::string& path : paths) answers += outcome(path, kNewText);
      for (int fd : taken) close(fd);
      std::cout << answers;
      return 0;
    });
    if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ok\nok\nok\n") << writerName(writer);
    for (const std::string& path : paths) EXPECT_EQ(rawFile(path), kNewText) << path;
  }
}

// Swaps two entries of a folder (renameat2 with RENAME_EXCHANGE) over and over, as the ordinary
// user in a child of its own, until stopped: what a user who owns a folder of a path may do at any
// moment of another user's write.
class VxEntrySwapper {
 public:
  static constexpr int kSwapperLimitSeconds = 60;

  VxEntrySwapper(const std::string& a, const std::string& b, Writer as = Writer::kOrdinaryUser) {
    child_ = fork();
    if (child_ != 0) return;
    // After the user is changed, which clears the parent-death signal.
    if (!become(as) || prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) _exit(kVxNoUnprivilegedUser);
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
    ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
    const VxChildRun run = runInMemoryOrOnDisk(top, Writer::kThisUser, [&] {
      const std::string y = top + "/Y";
      const std::string x = top + "/X";
      for (const std::string& dir : {y, y + "/sub"}) {
        if (!makeFolder(dir, user, group, 0755)) return 2;
      }
      const mode_t subMode = writer == Writer::kThisUser ? 0644 : 0666;
      const std::string subSecret = y + "/sub/secret";
      const std::string xSecret = x + "/secret";
      const std::string link = y + "/link";
      if (!makeFolder(x, userOf(writer), groupOf(writer), 0755) ||
          !makeFile(subSecret, user, group, subMode, "sub\n") ||
          !makeFile(xSecret, userOf(writer), groupOf(writer), 0600, "X\n") || symlink(x.c_str(), link.c_str()) != 0 ||
          lchown(link.c_str(), user, group) != 0) {
        return 2;
      }
      VxEntrySwapper swapper(y + "/sub", link);
      const VxChildRun writes = runInChild([&] {
        if (!become(writer)) return kVxNoUnprivilegedUser;
        for (int i = 0; i < kWrites; ++i) {
          const std::string text = "write " + std::to_string(i) + "\n";
          const std::string answer = outcome(subSecret, text);
          if (answer != "ok\n") std::cout << "write " << i << ": " << answer;
        }
        return 0;
      });
      if (!swapper.stop()) return 3;
      if (writes.exitCode != 0) return writes.exitCode;
      const std::string sub = fs::is_symlink(y + "/sub") ? link : y + "/sub";  // where the folder is now
      const struct stat xStatus = statusOf(xSecret);
      const struct stat subStatus = statusOf(sub + "/secret");
      std::cout << writes.out << "X: " << (xStatus.st_uid == userOf(writer)) << " " << std::oct
                << (xStatus.st_mode & 07777) << "\nsub: " << (subStatus.st_uid == user) << " "
                << (subStatus.st_mode & 07777) << "\nbeside: " << namesBeside(x, "secret").size() << " "
                << namesBeside(sub, "secret").size() << "\n";
      return 0;
    });
    if (run.exitCode == kNoMount) GTEST_SKIP() << kNoMountReason;
    if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
    ASSERT_EQ(run.exitCode, 0) << writerName(writer) << run.err;
    std::ostringstream expected;
    expected << "X: 1 600\nsub: 1 " << std::oct << (writer == Writer::kThisUser ? 0644 : 0666) << "\nbeside: 0 0\n";
    EXPECT_EQ(run.out, expected.str()) << writerName(writer);
  }
}

// Another user who may rename in the folder of the file written and write that file (its owner,
// or one that ACLs let write both) watches for any new file to appear, opens it for writing at once, and then renames
// a file of the writer's own over the one written. It never gets hold of a file of the writer's:
// the write in a folder another user can change is a plain write, and makes no new file there. The
// writer is root, with nobody the other user; and nobody, with user 4242 let in by an ACL.
TEST_F(VxReplaceFileTest, AnotherUserWhoMayRenameInTheFolderGetsNoHoldOfTheWritersFile) {
  constexpr int kWrites = 50;
  if (geteuid() != 0) {
    vxNoteRowsNeedingRoot({"root and nobody", "nobody and 4242"});
    GTEST_SKIP() << "only root may make files of two users";
  }
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  struct AttackRow {
    const char* label;
    Writer writer;
    uid_t other;
  };
  const AttackRow rows[] = {{"root and nobody", Writer::kThisUser, vxUnprivilegedUser()},
                            {"nobody and 4242", Writer::kOrdinaryUser, kOtherUser}};
  for (const AttackRow& row : rows) {
    const std::string dir = folder_.path(row.writer == Writer::kThisUser ? "this" : "ordinary");
    const bool byAcl = row.writer == Writer::kOrdinaryUser;
    // The folder and the file written are the other user's, or, where an ACL lets the other user
    // in, the writer's; beside them a private file of the writer's, which it wrote there before.
    const uid_t owner = byAcl ? userOf(row.writer) : row.other;
    ASSERT_TRUE(makeFolder(dir, owner, owner, 0755));
    if (byAcl) {
      ASSERT_EQ(
          lsetxattr(dir.c_str(), "system.posix_acl_access", kFolderAclFor4242.data(), kFolderAclFor4242.size(), 0), 0);
    }
    const std::string path = dir + "/f";
    const std::string mine = dir + "/mine";
    ASSERT_TRUE(makeFile(path, owner, owner, 0644, kOldText));
    if (byAcl) {
      ASSERT_EQ(lsetxattr(path.c_str(), "system.posix_acl_access", kFileAclFor4242.data(), kFileAclFor4242.size(), 0),
                0);
    }
    ASSERT_TRUE(makeFile(mine, userOf(row.writer), groupOf(row.writer), 0600, "the writer's alone\n"));
    const uid_t writerUser = userOf(row.writer);
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    const pid_t attacker = fork();
    if (attacker == 0) {
      close(ready[0]);
      if (setgroups(0, nullptr) != 0 || setresgid(row.other, row.other, row.other) != 0 ||
          setresuid(row.other, row.other, row.other) != 0 || prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        _exit(2);
      }
      const int watch = inotify_init1(IN_CLOEXEC);
      if (watch < 0 || inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MOVED_TO) < 0) _exit(3);
      if (::write(ready[1], "r", 1) != 1) _exit(4);
      alignas(struct inotify_event) char events[4096];
      for (;;) {
        const ssize_t n = read(watch, events, sizeof events);
        if (n <= 0) _exit(5);
        for (ssize_t at = 0; at < n;) {
          const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(events + at);
          at += static_cast<ssize_t>(sizeof *event + event->len);
          if (event->len == 0 || std::strcmp(event->name, "f") == 0 || std::strcmp(event->name, "mine") == 0) continue;
          const std::string found = dir + "/" + event->name;
          int fd = -1;
          for (int tries = 0; fd < 0 && tries < 100000; ++tries) {  // until it is this user's to open
            fd = open(found.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) break;
          }
          if (fd < 0) continue;
          rename(mine.c_str(), path.c_str());
          // Whether the file held becomes the writer's private one while the write goes on.
          for (int look = 0; look < 2000; ++look) {
            struct stat st;
            if (fstat(fd, &st) == 0 && st.st_uid == writerUser && (st.st_mode & 07777) == 0600) {
              std::cout << "holds a file of the writer's" << std::endl;
              _exit(0);
            }
            usleep(100);
          }
        }
      }
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << row.label;
    close(ready[0]);
    const VxChildRun writes = runInChild([&] {
      if (!become(row.writer)) return kVxNoUnprivilegedUser;
      for (int i = 0; i < kWrites; ++i) std::cout << outcome(path, "write " + std::to_string(i) + "\n");
      return 0;
    });
    // Lets the watcher see the last events, then asks how it ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = 0;
    const bool ended = waitpid(attacker, &status, WNOHANG) == attacker;
    if (!ended) {
      kill(attacker, SIGKILL);
      waitpid(attacker, &status, 0);
    }
    EXPECT_FALSE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << row.label << ": the other user got hold";
    EXPECT_FALSE(ended && WIFEXITED(status)) << row.label << ": the watcher stopped with " << WEXITSTATUS(status);
    ASSERT_EQ(writes.exitCode, 0) << row.label << writes.err;
    std::string expected;
    for (int i = 0; i < kWrites; ++i) expected += "ok\n";
    EXPECT_EQ(writes.out, expected) << row.label;
    EXPECT_EQ(statusOf(mine).st_mode & 07777, 0600u) << row.label;
    EXPECT_EQ(rawFile(mine), "the writer's alone\n") << row.label;
    EXPECT_EQ(statusOf(path).st_uid, owner) << row.label;
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"f", "mine"})) << row.label;
  }
}

// Writers that replace one file in their own folder at the same time all succeed, and every read
// of the file meanwhile finds one writer's text whole.
TEST_F(VxReplaceFileTest, WritersOfOneFileAtOnceEachReplaceItWhole) {
  constexpr int kWriters = 4;
  constexpr int kWrites = 25;
  constexpr size_t kLength = 16 << 10;
  const std::string path = folder_.path("shared.txt");
  writeRaw(path, std::string(kLength, '0'));
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  std::atomic<int> failures{0};
  std::atomic<bool> writing{true};
  std::atomic<int> mixed{0};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (writing) {
      const std::string text = rawFile(path);
      if (text.size() != kLength || text.find_first_not_of(text[0]) != std::string::npos) ++mixed;
      ++reads;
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
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  const std::string text = rawFile(path);
  EXPECT_EQ(text.size(), kLength);
  EXPECT_TRUE(text[0] >= 'a' && text[0] < 'a' + kWriters);
  EXPECT_EQ(statusOf(path).st_mode & 07777, 0640u);
  EXPECT_EQ(entries(folder_.dir()), 1);
}

// Processes of the writer's own user that change the folder while it writes never make a write
// fail, as root and as the ordinary user:
//  - one that swaps the name between a symbolic link and a file, over and over, as a configuration
//    manager does;
//  - one that renames a file of its own over the name, over and over, faster than a write can
//    synchronise its new file (on the temporary folder's disk, where a write waits for it);
//  - one that takes every file out of the folder as soon as it appears, as a watched folder's
//    reader does, which never finds a file part-written: the new files are made whole before they
//    have a name. Every name written there is a missing one.
// The first and the last run in a file system in memory, where many writes take little time.
TEST_F(VxReplaceFileTest, ProcessesThatChangeTheFolderMeanwhileNeverFailAWrite) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  enum class Change { kLinkAndFile, kRenamer, kWatcher };
  struct ChangeRow {
    const char* label;
    Change change;
    int writes;
    bool inMemory;
  };
  const ChangeRow rows[] = {{"link and file swapped", Change::kLinkAndFile, 2000, true},
                            {"files renamed over the name", Change::kRenamer, 20, false},
                            {"a watched folder", Change::kWatcher, 200, true}};
  for (const Writer writer : writers()) {
    for (const ChangeRow& row : rows) {
      const std::string dir =
          folder_.path(std::string(writer == Writer::kThisUser ? "this" : "ordinary") + std::to_string(&row - rows));
      const std::string label = std::string(row.label) + ", " + writerName(writer);
      ASSERT_TRUE(makeFolder(dir, userOf(writer), groupOf(writer), 0755));
      const auto writes = [&] {
        const std::string path = dir + "/vx.conf";
        if (!become(writer)) return kVxNoUnprivilegedUser;
        writeRaw(dir + "/target", kOldText);
        writeRaw(path, kOldText);
        if (symlink("target", (dir + "/spare").c_str()) != 0) return 2;
        const pid_t changer = fork();
        if (changer == 0) {
          prctl(PR_SET_PDEATHSIG, SIGKILL);
          for (;;) {
            if (row.change == Change::kLinkAndFile) {
              renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, (dir + "/spare").c_str(), RENAME_EXCHANGE);
            } else if (row.change == Change::kRenamer) {
              const std::string other = dir + "/other";
              writeRaw(other, kOldText);
              rename(other.c_str(), path.c_str());
            } else {
              for (const std::string& name : namesIn(dir)) {
                if (name == "target" || name == "spare") continue;
                const int fd = open((dir + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) continue;
                char text[64];
                const ssize_t n = read(fd, text, sizeof text);
                close(fd);
                const std::string read(text, n < 0 ? 0 : static_cast<size_t>(n));
                if (read != "write\n" && read != kOldText) std::cout << "part-written: " << name << std::endl;
                unlink((dir + "/" + name).c_str());
              }
            }
          }
        }
        std::vector<std::string> failures;
        for (int i = 0; i < row.writes; ++i) {
          const std::string name = row.change == Change::kWatcher ? dir + "/job" + std::to_string(i) : path;
          const std::string answer = outcome(name, "write\n");
          if (answer != "ok\n") failures.push_back("write " + std::to_string(i) + ": " + answer);
        }
        kill(changer, SIGKILL);
        waitpid(changer, nullptr, 0);
        for (const std::string& failure : failures) std::cout << failure;
        for (const std::string& name : namesIn(dir)) {
          if (name.find(".vxnew.") != std::string::npos) std::cout << "left: " << name << "\n";
        }
        return 0;
      };
      const VxChildRun run = row.inMemory ? runInMemoryOrOnDisk(dir, writer, writes) : runInChild(writes);
      if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
      ASSERT_EQ(run.exitCode, 0) << label << run.err;
      EXPECT_EQ(run.out, "") << label;
    }
  }
}

// Where the new file cannot be made or filled for lack of room (a small file system of the child's
// own, out of inodes or out of bytes), the write fails, the old file keeps every byte, no new file
// stays beside it, and every descriptor the write opened is closed again: ten failed writes leave
// the process the descriptors it had. A write where the file is could have lost it part way. As
// root and as the ordinary user.
TEST_F(VxReplaceFileTest, AFileSystemWithoutRoomFailsTheWriteAndKeepsTheFile) {
  ASSERT_TRUE(vxOpenForOthers(folder_.dir()));
  struct RoomRow {
    const char* label;
    const char* options;  // the file system's
    size_t length;        // of the new text
    int fillers;          // files made to use up the inodes
  };
  const RoomRow rows[] = {
      {"out of inodes", "size=1m,nr_inodes=8", 4, 8},
      {"out of bytes", "size=64k", 256 << 10, 0},
  };
  for (const Writer writer : writers()) {
    for (const RoomRow& row : rows) {
      const std::string full = folder_.path(
          std::string("full-") + (writer == Writer::kThisUser ? "this-" : "ordinary-") + std::to_string(&row - rows));
      ASSERT_EQ(mkdir(full.c_str(), 0755), 0);
      const VxChildRun run = runWithMounts([&] {
        if (!mountInMemory(full, writer, row.options)) return kNoMount;
        const std::string path = full + "/vx.conf";
        const uid_t other = writer == Writer::kThisUser ? kOtherUser : 0;
        if (!makeFile(path, userOf(writer), groupOf(writer), 0644, "old text\n") ||
            !makeFile(full + "/others.conf", other, other, 0666, "old text\n") ||
            !makeFile(full + "/target", userOf(writer), groupOf(writer), 0644, "old text\n") ||
            symlink("target", (full + "/link").c_str()) != 0) {
          return 2;
        }
        const ino_t others = statusOf(full + "/others.conf").st_ino;
        const ino_t target = statusOf(full + "/target").st_ino;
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
        for (int i = 0; i < 10; ++i) answers.push_back(outcome(path, text));
        const bool same = std::count(answers.begin(), answers.end(), answers[0]) == 10;
        std::cout << answers[0] << "the same ten times: " << same << "\n"
                  << "descriptors left open: " << openDescriptors() - before << "\n"
                  << rawFile(path) << "new files: " << namesIn(full).size() - 4 - fillers << "\n"
                  << "another user's file: " << outcome(full + "/others.conf", kNewText)
                  << "where it was: " << (statusOf(full + "/others.conf").st_ino == others) << "\n"
                  << "a link: " << outcome(full + "/link", kNewText)
                  << "where it was: " << (statusOf(full + "/target").st_ino == target) << "\n";
        return 0;
      });
      if (run.exitCode == kNoMount) GTEST_SKIP() << kNoMountReason;
      if (run.exitCode == kVxNoUnprivilegedUser) GTEST_SKIP() << kVxNoUnprivilegedReason;
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.out,
                "ENOSPC\nthe same ten times: 1\ndescriptors left open: 0\nold text\nnew files: 0\n"
                "another user's file: ok\nwhere it was: 1\na link: ok\nwhere it was: 1\n")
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
    writeRaw(shown, "old\n");
    writeRaw(mountPoint, "under the mount\n");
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
  struct OutputRow {
    const char* label;
    Output output;
  };
  const OutputRow outputs[] = {
      {"pipe", Output::kPipe}, {"file", Output::kFile}, {"deleted file", Output::kDeletedFile}};
  for (const Writer writer : writers()) {
    const std::string dir = folder_.path(writer == Writer::kThisUser ? "this" : "ordinary");
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(symlink("/proc/self/fd/1", (dir + "/stdout").c_str()), 0);  // as /dev/stdout
    ASSERT_EQ(symlink("/proc/self/fd", (dir + "/fd").c_str()), 0);        // as /dev/fd
    const std::string paths[] = {"/proc/self/fd/1", dir + "/stdout", dir + "/fd/1"};
    for (const OutputRow& row : outputs) {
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

}  // namespace

}  // namespace vx_replace_file_test
