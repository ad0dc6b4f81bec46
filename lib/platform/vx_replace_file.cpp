#include "vx_replace_file.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "vx_deadline.h"
#include "vx_files.h"

namespace {

// A descriptor the write opened, closed when it goes.
class VxOwnedDescriptor {
 public:
  VxOwnedDescriptor() = default;
  VxOwnedDescriptor(const VxOwnedDescriptor&) = delete;
  VxOwnedDescriptor& operator=(const VxOwnedDescriptor&) = delete;
  ~VxOwnedDescriptor() { reset(); }

  int get() const { return fd_; }
  // Closes the descriptor held, if any, and holds `fd`.
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Every open of the write: for writing only, not inherited, never a controlling terminal, and not
// waiting, neither for a pipe's reader nor for a lease (which openWaitingForLease waits for).
constexpr int kOpenToWrite = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
// The permission bits a new file asks for, less the umask or as a default ACL of its folder has it.
constexpr mode_t kNewFileMode = 0666;
// How often a replacement starts again when what the name names changed meanwhile, before the file
// is written as any write writes it.
constexpr int kMaxAttempts = 16;
// The longest pause between two opens of a file under a lease, or between two tries of the lock
// of a file another writer replaces, in milliseconds.
constexpr int kLongestPauseMs = 10;
// How long one write waits in all for other writers of the same file to finish, before it goes on
// without waiting for them, in milliseconds.
constexpr int kTurnsWaitMs = 2000;

// What names a replacement for the moment between its link and its rename: the name (cut where the
// whole would pass NAME_MAX), this, and six letters or digits.
constexpr char kTemporaryMark[] = ".vxnew.";
constexpr size_t kTemporaryRandom = 6;
// How many names are drawn before the folder is taken to be full of them.
constexpr int kTemporaryNames = 100;

// Whether a failure to make, fill or synchronise a new file is one of room, of the device or of
// memory: the old file then keeps every byte, as a write where it is could lose it part way.
bool lacksRoom(int failure) {
  return failure == ENOSPC || failure == EDQUOT || failure == EIO || failure == EFBIG || failure == ENOMEM;
}

// errno after a call that failed, EIO where it tells nothing (a write that wrote nothing).
int lastFailure() { return errno != 0 ? errno : EIO; }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

void pauseMs(int ms) {
  struct timespec pause = {0, ms * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// openat, which waits for a lease on a regular file as a plain open does: an open that would break
// one fails at once (O_NONBLOCK), but has told the holder, and is tried again until the holder
// gives the lease up or the system takes it (after fs.lease-break-time). -1 with errno otherwise.
int openWaitingForLease(int at, const char* path, int flags, mode_t mode) {
  for (int pause = 1;; pause = std::min(2 * pause, kLongestPauseMs)) {
    const int fd = openat(at, path, flags, mode);
    if (fd >= 0 || (errno != EWOULDBLOCK && errno != EINTR)) return fd;
    if (errno == EINTR) continue;
    struct stat st;  // only a regular file has leases; any other refusal of a device stays one
    if (fstatat(at, path, &st, (flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0) != 0 || !S_ISREG(st.st_mode)) {
      errno = EWOULDBLOCK;
      return -1;
    }
    pauseMs(pause);
  }
}

// Writes the bytes through `fd`, open for writing, and closes it, whatever happens. The descriptor
// was opened without waiting for a pipe's reader; its writes wait as any write does.
bool writeThrough(int fd, const char* bytes, int length, int& failure) {
  const int flags = fcntl(fd, F_GETFL);
  errno = 0;
  bool ok = flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && writeAllBytes(fd, bytes, length);
  failure = ok ? 0 : lastFailure();
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  return ok;
}

// The path written as any write writes it: opened through the system's own walk of it, made where
// missing, truncated, and written.
bool writeAsAnyWrite(const char* path, const char* bytes, int length, int& failure) {
  const int fd = openWaitingForLease(AT_FDCWD, path, kOpenToWrite | O_CREAT | O_TRUNC, kNewFileMode);
  if (fd < 0) {
    failure = errno;
    return false;
  }
  return writeThrough(fd, bytes, length, failure);
}

// Splits `path` into its folder and its last name: "a/b/c" gives "a/b" and "c", "c" gives "." and
// "c", "/c" gives "/" and "c". False where the last name is empty, "." or "..".
bool splitPath(const char* path, std::string& folder, std::string& name) {
  const char* slash = std::strrchr(path, '/');
  const char* start = slash == nullptr ? path : slash + 1;
  name = start;
  if (name.empty() || name == "." || name == "..") return false;
  if (slash == nullptr) {
    folder = ".";
  } else {
    folder.assign(path, slash == path ? 1 : static_cast<size_t>(slash - path));
  }
  return true;
}

// Six letters or digits for a temporary name, new in every call: a counter of the process's own,
// started from the system's random bytes, mixed with the monotonic clock so that a forked child
// draws apart from its parent. A name that is taken is drawn again.
void drawTemporaryRandom(char* out) {
  static std::atomic<uint64_t> counter([] {
    uint64_t seed = 0;
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) seed = 0x9E3779B97F4A7C15u;
    return seed;
  }());
  struct timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t x = counter.fetch_add(0x9E3779B97F4A7C15u) ^ (static_cast<uint64_t>(now.tv_nsec) << 20) ^
               static_cast<uint64_t>(now.tv_sec);
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  x ^= x >> 31;
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (size_t i = 0; i < kTemporaryRandom; ++i) {
    out[i] = kLetters[x % (sizeof kLetters - 1)];
    x /= sizeof kLetters - 1;
  }
}

// An answer of variable length of the system (a list of attribute names, an attribute's value):
// within the object where it is short, as it mostly is, else on the heap.
class VxAttributeBytes {
 public:
  const char* data() const { return large_ ? large_.get() : small_; }
  size_t length() const { return length_; }
  bool equals(const VxAttributeBytes& other) const {
    return length_ == other.length_ && std::memcmp(data(), other.data(), length_) == 0;
  }
  // Whether `name` is one of the NUL-ended names this list holds.
  bool listsName(const char* name) const {
    for (size_t at = 0; at < length_; at += std::strlen(data() + at) + 1) {
      if (std::strcmp(data() + at, name) == 0) return true;
    }
    return false;
  }

  // Reads the answer: `ask(buffer, size)` as the system's calls take it. 0, or the reason (ENOMEM
  // when it cannot be held; ENODATA for an attribute the file lacks).
  template <class Ask>
  int read(Ask ask) {
    large_.reset();
    ssize_t n = ask(small_, sizeof small_);
    // An answer that grew between asking its size and asking for it is asked for again.
    for (int attempt = 0; n < 0 && errno == ERANGE && attempt < 4; ++attempt) {
      const ssize_t size = ask(nullptr, 0);
      if (size < 0) return errno;
      large_.reset(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
      if (large_ == nullptr) return ENOMEM;
      n = ask(large_.get(), static_cast<size_t>(size));
    }
    if (n < 0) return errno;
    length_ = static_cast<size_t>(n);
    return 0;
  }

 private:
  char small_[256];
  std::unique_ptr<char[]> large_;
  size_t length_ = 0;
};

// The names of the extended attributes of `fd` this process may list; none on a file system that
// keeps none.
int listAttributes(int fd, VxAttributeBytes& names) {
  const int failure = names.read([fd](char* buffer, size_t size) { return flistxattr(fd, buffer, size); });
  if (failure == ENOTSUP) return names.read([](char*, size_t) -> ssize_t { return 0; });
  return failure;
}

// The inode flags a new file takes over from the old one: those chattr sets on a file.
constexpr int kCarriedFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL |
                              FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL | FS_DAX_FL;

// The inode flags of `fd` in `flags`: 0, or the reason. A file system that keeps none gives 0 and
// no flags.
int inodeFlags(int fd, int& flags) {
  flags = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) return 0;
  return errno == ENOTTY || errno == ENOTSUP || errno == EINVAL || errno == ENOSYS ? 0 : errno;
}

// Whether the user `user` holds the folder alone: it belongs to that user, neither its group nor
// others may write in it (the group bits bound the named entries of an ACL too), and it is neither
// append-only nor immutable. Only that user (and root) can then name, rename or remove a file in it.
bool heldAlone(int folder, uid_t user) {
  struct statx st;
  if (statx(folder, "", AT_EMPTY_PATH, STATX_TYPE | STATX_MODE | STATX_UID, &st) != 0 || !S_ISDIR(st.stx_mode) ||
      st.stx_uid != user || (st.stx_mode & 022) != 0) {
    return false;
  }
  constexpr uint64_t kFixed = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
  if ((st.stx_attributes_mask & kFixed) == kFixed) return (st.stx_attributes & kFixed) == 0;
  int flags = 0;  // a file system that does not tell them there
  return inodeFlags(folder, flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) == 0;
}

// Whether a file found in a folder held alone is one a new file may stand in for: a regular file
// of one link, the user's, without setuid or setgid (which a write clears).
bool standsAlone(const struct stat& st, uid_t user) {
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == user && (st.st_mode & (S_ISUID | S_ISGID)) == 0;
}

// Test hook: run at the moments VxReplaceStage names.
std::atomic<VxReplaceFileHook> replaceFileHook{nullptr};

// How one attempt of a write ended.
enum class Outcome {
  kWritten,
  kFailed,       // for lack of room: nothing changed; the reason in the failure
  kAsAnyWrite,   // no replacement here: the path is written as any write writes it
  kNameChanged,  // what the name names changed meanwhile: the write starts again
  kTurnPassed,   // another writer replaced the file while this one waited: it starts again
};

// One attempt of replaceFile in a folder held alone: the folder held open, the file found there,
// the new file that stands in for it or is made for the name.
class VxReplacement {
 public:
  VxReplacement(const std::string& name, const char* bytes, int length)
      : name_(name), bytes_(bytes), length_(length), user_(geteuid()) {}

  Outcome attempt(const std::string& folder, const VxDeadline& turnsEnd, int& failure) {
    folder_.reset(openat(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder_.get() < 0 || !heldAlone(folder_.get(), user_)) return Outcome::kAsAnyWrite;
    struct stat named;
    if (fstatat(folder_.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT ? makeNew(failure) : Outcome::kAsAnyWrite;
    }
    if (named.st_nlink == 0) return Outcome::kNameChanged;  // replaced while it was looked up
    if (!standsAlone(named, user_)) return Outcome::kAsAnyWrite;
    // Opened for writing, as the write opens it: what may not be written is refused there, and a
    // lease is waited for and cannot be taken again while the file is open.
    old_.reset(openWaitingForLease(folder_.get(), name_.c_str(), kOpenToWrite | O_NOFOLLOW, 0));
    runHook(VxReplaceStage::kOldFileOpened);
    if (old_.get() < 0 || fstat(old_.get(), &oldStatus_) != 0) return Outcome::kAsAnyWrite;
    if (!sameFile(oldStatus_, named) || oldStatus_.st_nlink == 0) return Outcome::kNameChanged;
    if (!standsAlone(oldStatus_, user_) || listAttributes(old_.get(), oldNames_) != 0 ||
        oldNames_.listsName("security.capability")) {
      return Outcome::kAsAnyWrite;
    }
    if (!takeTurn(turnsEnd)) return Outcome::kTurnPassed;
    return replaceOld(failure);
  }

 private:
  // Takes this write's turn on the old file. Writers of one file through this call each hold the
  // file they replace locked (flock) from here to their rename, so that they replace it one after
  // another instead of each redoing its work over another's rename. False where this one waited
  // and the file was replaced meanwhile. A lock held past `turnsEnd` (by another program, say), or
  // a file system without such locks, is not waited for.
  bool takeTurn(const VxDeadline& turnsEnd) {
    bool waited = false;
    for (int pause = 1; flock(old_.get(), LOCK_EX | LOCK_NB) != 0; pause = std::min(2 * pause, kLongestPauseMs)) {
      if (errno != EWOULDBLOCK || turnsEnd.passed()) return true;
      waited = true;
      pauseMs(pause);
    }
    struct stat named;
    return !waited ||
           (fstatat(folder_.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(named, oldStatus_));
  }

  // Where a failure of the new file leads: lack of room fails the write, anything else has the
  // path written as any write writes it.
  static Outcome failedNew(int reason, int& failure) {
    if (!lacksRoom(reason)) return Outcome::kAsAnyWrite;
    failure = reason;
    return Outcome::kFailed;
  }

  // Makes the new file without a name (O_TMPFILE), so that no other process sees it before it is
  // whole. 0, or the reason; EOPNOTSUPP where the file system makes no such file.
  int makeUnnamed(mode_t mode) {
    temporary_.reset(openat(folder_.get(), ".", O_TMPFILE | kOpenToWrite, mode));
    if (temporary_.get() < 0) return errno == EISDIR ? EOPNOTSUPP : errno;
    return fstat(temporary_.get(), &temporaryStatus_) == 0 ? 0 : errno;
  }

  // Fills the new file and synchronises it. 0, or the reason.
  int fill() {
    errno = 0;
    if (!writeAllBytes(temporary_.get(), bytes_, length_)) return lastFailure();
    return fsync(temporary_.get()) == 0 ? 0 : errno;
  }

  // Gives the new file the name `name` in the folder, never over a file that has it. 0, or the
  // reason (EEXIST for a taken name).
  int link(const char* name) {
    if (linkat(temporary_.get(), "", folder_.get(), name, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT) return errno;
    // A system that links a descriptor only for a privileged process links it through /proc.
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", temporary_.get());
    return linkat(AT_FDCWD, proc, folder_.get(), name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  }

  static void runHook(VxReplaceStage stage) {
    if (const VxReplaceFileHook hook = replaceFileHook.load()) hook(stage);
  }

  // A file for a name that nothing has: made as any new file is, filled, synchronised, and given
  // the name, unless a file took it meanwhile.
  Outcome makeNew(int& failure) {
    int reason = makeUnnamed(kNewFileMode);
    if (reason == 0) reason = fill();
    if (reason != 0) return failedNew(reason, failure);
    runHook(VxReplaceStage::kNewFileWhole);
    reason = link(name_.c_str());
    if (reason == 0) return Outcome::kWritten;
    return reason == EEXIST ? Outcome::kNameChanged : failedNew(reason, failure);
  }

  // A new file that takes the old file's place: given all the old file has but its bytes, filled,
  // synchronised, then named beside it and renamed over it, while the name still names it.
  Outcome replaceOld(int& failure) {
    int reason = makeUnnamed(S_IRUSR | S_IWUSR);
    if (reason == 0 && temporaryStatus_.st_uid != oldStatus_.st_uid) return Outcome::kAsAnyWrite;
    if (reason == 0) reason = carryFlags();
    if (reason == 0) reason = carryGroup();
    if (reason == 0) {
      errno = 0;
      if (!writeAllBytes(temporary_.get(), bytes_, length_)) reason = lastFailure();
    }
    if (reason == 0) reason = carryAttributes();
    if (reason == 0 && fchmod(temporary_.get(), oldStatus_.st_mode & 07777) != 0) reason = errno;
    if (reason == 0 && fsync(temporary_.get()) != 0) reason = errno;
    if (reason != 0) return failedNew(reason, failure);
    runHook(VxReplaceStage::kNewFileWhole);
    // The name must still name the old file, still one the new file may stand in for (a second
    // link, say, made meanwhile would keep the old bytes).
    struct stat named;
    if (fstatat(folder_.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(named, oldStatus_) ||
        !standsAlone(named, user_)) {
      return Outcome::kNameChanged;
    }
    if (const int linked = linkTemporary()) return failedNew(linked, failure);
    if (renameat(folder_.get(), temporaryName_.c_str(), folder_.get(), name_.c_str()) == 0) return Outcome::kWritten;
    // Refused (a file bind-mounted over, EBUSY): the name given goes, and the path is written.
    if (fstatat(folder_.get(), temporaryName_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(named, temporaryStatus_)) {
      unlinkat(folder_.get(), temporaryName_.c_str(), 0);
    }
    return Outcome::kAsAnyWrite;
  }

  // Names the new file beside the old one: the name cut where the whole would pass NAME_MAX, the
  // mark and six letters or digits that no entry has. 0, or the reason.
  int linkTemporary() {
    constexpr size_t kSuffix = sizeof kTemporaryMark - 1 + kTemporaryRandom;
    const size_t kept = std::min(name_.size(), static_cast<size_t>(NAME_MAX) - kSuffix);
    temporaryName_ = name_.substr(0, kept) + kTemporaryMark + std::string(kTemporaryRandom, '\0');
    for (int draw = 0; draw < kTemporaryNames; ++draw) {
      drawTemporaryRandom(&temporaryName_[kept + sizeof kTemporaryMark - 1]);
      const int reason = link(temporaryName_.c_str());
      if (reason != EEXIST) return reason;
    }
    return EEXIST;
  }

  // Gives the new file the old one's inode flags, before its bytes (a file system sets some, such
  // as no copy-on-write, only on an empty file). 0, or the reason.
  int carryFlags() {
    int oldFlags = 0;
    int madeFlags = 0;
    if (const int failure = inodeFlags(old_.get(), oldFlags)) return failure;
    if (const int failure = inodeFlags(temporary_.get(), madeFlags)) return failure;
    if (((oldFlags ^ madeFlags) & kCarriedFlags) == 0) return 0;
    int wanted = (madeFlags & ~kCarriedFlags) | (oldFlags & kCarriedFlags);
    if (ioctl(temporary_.get(), FS_IOC_SETFLAGS, &wanted) != 0) return errno;
    if (ioctl(temporary_.get(), FS_IOC_GETFLAGS, &madeFlags) != 0) return errno;
    return ((oldFlags ^ madeFlags) & kCarriedFlags) == 0 ? 0 : EPERM;
  }

  // Gives the new file the old one's group, which a folder that passes on its group, or a group of
  // the process other than its own, may have given it. 0, or the reason.
  int carryGroup() {
    if (temporaryStatus_.st_gid == oldStatus_.st_gid) return 0;
    return fchown(temporary_.get(), static_cast<uid_t>(-1), oldStatus_.st_gid) == 0 ? 0 : errno;
  }

  // Gives the new file the extended attributes of the old one, as far as this process can list
  // them: each of the old file's is set on the new one where its value differs (a label the folder
  // already gave the new file is kept as it is), and each the new file has of its own (an ACL
  // inherited from the folder, say) is removed. 0, or the reason.
  int carryAttributes() {
    const int old = old_.get();
    const int made = temporary_.get();
    const VxAttributeBytes& oldNames = oldNames_;
    VxAttributeBytes madeNames;
    if (const int failure = listAttributes(made, madeNames)) return failure;
    for (size_t at = 0; at < oldNames.length(); at += std::strlen(oldNames.data() + at) + 1) {
      const char* name = oldNames.data() + at;
      VxAttributeBytes value;
      int failure = value.read([old, name](char* b, size_t n) { return fgetxattr(old, name, b, n); });
      if (failure == ENODATA) continue;  // removed since the listing
      if (failure != 0) return failure;
      if (madeNames.listsName(name)) {
        VxAttributeBytes given;
        failure = given.read([made, name](char* b, size_t n) { return fgetxattr(made, name, b, n); });
        if (failure == 0 && given.equals(value)) continue;
        if (failure != 0 && failure != ENODATA) return failure;
      }
      if (fsetxattr(made, name, value.data(), value.length(), 0) != 0) return errno;
    }
    for (size_t at = 0; at < madeNames.length(); at += std::strlen(madeNames.data() + at) + 1) {
      const char* name = madeNames.data() + at;
      if (!oldNames.listsName(name) && fremovexattr(made, name) != 0 && errno != ENODATA) return errno;
    }
    return 0;
  }

  const std::string& name_;
  const char* bytes_;
  int length_;
  uid_t user_;  // this process's, whose folder and file it must be
  VxOwnedDescriptor folder_;
  VxOwnedDescriptor old_;
  struct stat oldStatus_ = {};
  VxAttributeBytes oldNames_;  // the names of its extended attributes this process may list
  VxOwnedDescriptor temporary_;
  struct stat temporaryStatus_ = {};
  std::string temporaryName_;
};

}  // namespace

VxReplaceFileHook setReplaceFileHookForTests(VxReplaceFileHook hook) { return replaceFileHook.exchange(hook); }

bool replaceFile(const char* path, const char* bytes, int length, int* error) {
  if (path == nullptr || *path == '\0' || length < 0 || (bytes == nullptr && length > 0)) {
    if (error) *error = EINVAL;
    return false;
  }
  int failure = 0;
  Outcome outcome = Outcome::kAsAnyWrite;
  std::string folder;
  std::string name;
  if (splitPath(path, folder, name)) {
    const VxDeadline turnsEnd(kTurnsWaitMs);
    outcome = Outcome::kNameChanged;
    for (int starts = 0;
         (outcome == Outcome::kNameChanged && starts < kMaxAttempts) || outcome == Outcome::kTurnPassed;) {
      outcome = VxReplacement(name, bytes, length).attempt(folder, turnsEnd, failure);
      if (outcome == Outcome::kNameChanged) ++starts;
    }
  }
  if (outcome == Outcome::kWritten) return true;
  // Every descriptor of the attempts is closed: the write needs no more than any write does.
  if (outcome != Outcome::kFailed && writeAsAnyWrite(path, bytes, length, failure)) return true;
  if (error) *error = failure;
  return false;
}
