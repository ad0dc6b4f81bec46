#include "vx_replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "vx_ascii.h"
#include "vx_files.h"

namespace {

// A descriptor the call opened, closed when it goes.
class VxOwnedDescriptor {
 public:
  VxOwnedDescriptor() = default;
  explicit VxOwnedDescriptor(int fd) : fd_(fd) {}
  VxOwnedDescriptor(const VxOwnedDescriptor&) = delete;
  VxOwnedDescriptor& operator=(const VxOwnedDescriptor&) = delete;
  ~VxOwnedDescriptor() { reset(); }

  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  // Closes the descriptor held, if any, and holds `fd`.
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  // Hands the descriptor over; nothing is held afterwards.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// How the file at a path is opened to be written where it is, as an ordinary write opens it: made
// where missing, truncated, and without waiting for a pipe's reader.
constexpr int kOpenToWrite = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
// How an existing file is opened before it is replaced: for writing, as the file this process may
// write, but neither through a link nor truncated.
constexpr int kOpenExisting = O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
// The permission bits an ordinary new file asks for, less the umask or as a default ACL has it.
constexpr mode_t kNewFileMode = 0666;
// A new file that stands in for an old one is the owner's alone until it has the old one's mode.
constexpr mode_t kStandInMode = 0600;

// The most symbolic links followed from one path, as the system's own limit (MAXSYMLINKS).
constexpr int kMaxLinksFollowed = 40;
// How often the call starts again when the file it opened was replaced or removed meanwhile, or a
// file took the name it was about to give a new file.
constexpr int kMaxAttempts = 16;

// What marks a new file: the name, this, and six letters or digits. A name of the user's own that
// merely ends in a dot and six letters ("vx.conf.backup") is never taken for one.
constexpr char kTemporaryMark[] = ".vxnew.";
constexpr size_t kTemporaryRandom = 6;
// How many names a new file is tried under before the folder is taken to be full of them.
constexpr int kTemporaryNames = 100;
// How often a writer makes a new file anew when the one it made was taken for a leftover.
constexpr int kTemporaryLocks = 4;

// Whether a failure to make, fill or synchronise the new file is one of room, of the device or of
// memory. The old file is then kept whole, as writing it where it is could lose it part way; any
// other refusal has it written where it is, as an ordinary write would.
bool lacksRoom(int failure) {
  return failure == ENOSPC || failure == EDQUOT || failure == EIO || failure == EFBIG || failure == ENOMEM;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Splits `path` into its folder and its last name: "a/b/c" gives "a/b" and "c", "c" gives "." and
// "c", "/c" gives "/" and "c". False where the last name is empty, "." or "..": the path then names
// a folder, if anything, and is opened as it stands.
bool splitPath(const char* path, size_t length, std::string& folder, std::string& name) {
  const char* slash = static_cast<const char*>(memrchr(path, '/', length));
  const char* start = slash == nullptr ? path : slash + 1;
  name.assign(start, static_cast<size_t>(path + length - start));
  if (name.empty() || name == "." || name == "..") return false;
  if (slash == nullptr) {
    folder = ".";
  } else {
    folder.assign(path, slash == path ? 1 : static_cast<size_t>(slash - path));
  }
  return true;
}

// Whether the folder is in /proc, whose links stand for open descriptors and are followed by the
// system alone (a link to a pipe reads "pipe:[N]", one to a deleted file "<path> (deleted)").
bool inProcFolder(int folder) {
  struct statfs fs;
  return fstatfs(folder, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// Writes the bytes through `fd`, open for writing, and closes it, whatever happens. The descriptor
// was opened without waiting for a pipe's reader; its writes wait as any write does.
bool writeThrough(int fd, const char* bytes, int length, int& failure) {
  const int flags = fcntl(fd, F_GETFL);
  bool ok = flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && writeAllBytes(fd, bytes, length);
  failure = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  return ok;
}

// Six letters or digits for a new file's name, new in every call: a counter of the process's own,
// started from the system's random bytes, mixed with the monotonic clock so that a forked child
// draws apart from its parent. A name that is taken is simply drawn again.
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

// Whether a file system keeps no inode flags.
bool keepsNoFlags(int failure) {
  return failure == ENOTTY || failure == ENOTSUP || failure == EINVAL || failure == ENOSYS;
}

// One call of replaceFile: the folder held, the file opened in it, the new file beside it.
class VxReplacement {
 public:
  VxReplacement(const char* bytes, int length) : bytes_(bytes), length_(length) {}

  bool write(const char* path, int* error) {
    std::string folder;
    bool ok;
    if (!splitPath(path, std::strlen(path), folder, name_)) {
      ok = openAndWrite(AT_FDCWD, path);
    } else if (!openFolder(AT_FDCWD, folder.c_str())) {
      ok = false;
    } else {
      Outcome outcome = Outcome::kAgain;
      for (int attempt = 0; outcome == Outcome::kAgain && attempt < kMaxAttempts; ++attempt) outcome = attemptOnce();
      if (outcome == Outcome::kAgain) failure_ = EAGAIN;
      ok = outcome == Outcome::kWritten;
    }
    if (!ok && error) *error = failure_;
    return ok;
  }

 private:
  enum class Outcome {
    kWritten,
    kFailed,  // the reason in failure_
    kAgain,   // what the name names changed meanwhile: the write starts again
  };
  enum class Found {
    kRegular,  // old_ holds it, oldStatus_ tells of it
    kMissing,  // nothing has the name
    kDone,     // written where it is, or failed: find tells the outcome
  };

  Outcome failed(int failure) {
    failure_ = failure;
    return Outcome::kFailed;
  }
  Outcome finished(bool ok) { return ok ? Outcome::kWritten : Outcome::kFailed; }

  // Holds the folder `path` (read from `at`) open: for reading where it may be listed, else only
  // to work in it. False, with the reason in failure_, when it cannot be opened.
  bool openFolder(int at, const char* path) {
    listable_ = true;
    int fd = openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
      listable_ = false;
      fd = openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) {
      failure_ = errno;
      return false;
    }
    folder_.reset(fd);
    return true;
  }

  // Opens `path` (read from `at`) as an ordinary write does and writes it there.
  bool openAndWrite(int at, const char* path) {
    const int fd = openat(at, path, kOpenToWrite, kNewFileMode);
    if (fd < 0) {
      failure_ = errno;
      return false;
    }
    return writeThrough(fd, bytes_, length_, failure_);
  }

  // Writes the old file where it is, through the descriptor opened first: truncated, then the bytes.
  Outcome writeOldWhereItIs() {
    if (ftruncate(old_.get(), 0) != 0) return failed(errno);
    return finished(writeThrough(old_.release(), bytes_, length_, failure_));
  }

  // Opens what the name names, following symbolic links from folder to folder.
  Found find(Outcome& done) {
    for (;;) {
      const int fd = openat(folder_.get(), name_.c_str(), kOpenExisting);
      if (fd >= 0) {
        old_.reset(fd);
        if (fstat(fd, &oldStatus_) != 0) {
          done = failed(errno);
          return Found::kDone;
        }
        if (S_ISREG(oldStatus_.st_mode)) return Found::kRegular;
        // No content a new file could keep safe: a device, a pipe that has a reader.
        done = finished(writeThrough(old_.release(), bytes_, length_, failure_));
        return Found::kDone;
      }
      if (errno == ENOENT) return Found::kMissing;
      if (errno != ELOOP) {  // with O_NOFOLLOW, ELOOP tells of a symbolic link
        done = failed(errno);
        return Found::kDone;
      }
      if (++linksFollowed_ > kMaxLinksFollowed) {
        done = failed(ELOOP);
        return Found::kDone;
      }
      if (inProcFolder(folder_.get())) {
        done = finished(openAndWrite(folder_.get(), name_.c_str()));
        return Found::kDone;
      }
      if (!followLink(done)) return Found::kDone;
    }
  }

  // Moves to the folder and name the link of that name leads to. False, with `done`, where the
  // link cannot be read, or leads to a path opened as it stands.
  bool followLink(Outcome& done) {
    char link[PATH_MAX];
    const ssize_t n = readlinkat(folder_.get(), name_.c_str(), link, sizeof link);
    if (n < 0 || static_cast<size_t>(n) == sizeof link) {
      done = failed(n < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    std::string folder;
    std::string name;
    if (!splitPath(link, static_cast<size_t>(n), folder, name)) {
      done = finished(openAndWrite(folder_.get(), std::string(link, static_cast<size_t>(n)).c_str()));
      return false;
    }
    VxOwnedDescriptor from(folder_.release());
    if (!openFolder(from.get(), folder.c_str())) {
      done = Outcome::kFailed;
      return false;
    }
    name_ = std::move(name);
    return true;
  }

  Outcome attemptOnce() {
    Outcome done = Outcome::kFailed;
    const Found found = find(done);
    if (found == Found::kDone) return done;
    const bool existing = found == Found::kRegular;
    // A new file would take one of the names only, and leave the others with the old content.
    if (existing && oldStatus_.st_nlink > 1) return writeOldWhereItIs();
    if (!cleaned_ && listable_) removeLeftovers();
    cleaned_ = true;

    int failure = makeTemporary(existing ? kStandInMode : kNewFileMode);
    if (failure == 0 && existing) failure = carryFlags();
    if (failure == 0 && !writeAllBytes(temporary_.get(), bytes_, length_)) failure = errno;
    if (failure == 0 && existing) failure = carryOver();
    if (failure == 0 && fsync(temporary_.get()) != 0) failure = errno;
    if (failure != 0) {
      discardTemporary();
      if (existing && !lacksRoom(failure)) return writeOldWhereItIs();
      return failed(failure);
    }
    return existing ? renameOverOld() : renameIntoPlace();
  }

  // Gives the new file the name nothing has; where a file took it meanwhile, the write starts again
  // on that file.
  Outcome renameIntoPlace() {
    int renamed = renameat2(folder_.get(), temporaryName_.c_str(), folder_.get(), name_.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {  // a file system without that flag
      renamed = renameat(folder_.get(), temporaryName_.c_str(), folder_.get(), name_.c_str());
    }
    if (renamed == 0) {
      temporary_.reset();
      return Outcome::kWritten;
    }
    const int failure = errno;
    discardTemporary();
    return failure == EEXIST ? Outcome::kAgain : failed(failure);
  }

  // Renames the new file over the old one, once the name is seen to still name the file opened.
  Outcome renameOverOld() {
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
      struct stat named;
      if (fstatat(folder_.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(named, oldStatus_)) {
        if (renameat(folder_.get(), temporaryName_.c_str(), folder_.get(), name_.c_str()) == 0) {
          temporary_.reset();
          return Outcome::kWritten;
        }
        discardTemporary();  // a mount point, say (EBUSY), or a sticky folder's file of another user
        return writeOldWhereItIs();
      }
      // The name names another file now. Where the file opened still has a name, it takes the bytes,
      // as an ordinary write would have put them into it.
      struct stat opened;
      if (fstat(old_.get(), &opened) != 0 || opened.st_nlink > 0) {
        discardTemporary();
        return writeOldWhereItIs();
      }
      // It was replaced (by another writer, say) or removed: what the name names now is the file.
      const int fd = openat(folder_.get(), name_.c_str(), kOpenExisting);
      struct stat now;
      if (fd < 0 || fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_nlink != 1) {
        if (fd >= 0) close(fd);
        discardTemporary();
        return Outcome::kAgain;
      }
      old_.reset(fd);
      oldStatus_ = now;
      int failure = carryFlags();
      if (failure == 0) failure = carryOver();
      if (failure == 0 && fsync(temporary_.get()) != 0) failure = errno;
      if (failure != 0) {
        discardTemporary();
        return lacksRoom(failure) ? failed(failure) : writeOldWhereItIs();
      }
    }
    discardTemporary();
    return Outcome::kAgain;
  }

  // The name of a new file of name_, without its six random characters: the name, cut where the
  // whole would pass NAME_MAX, and the mark.
  std::string temporaryPrefix() const {
    constexpr size_t kSuffix = sizeof kTemporaryMark - 1 + kTemporaryRandom;
    std::string prefix = name_.size() + kSuffix > NAME_MAX ? name_.substr(0, NAME_MAX - kSuffix) : name_;
    return prefix + kTemporaryMark;
  }

  // Makes the new file, locked, so that no other writer takes it for a leftover while it is open.
  // A file that another writer's cleaning holds or has already removed in the meantime is left to
  // that writer, and a new one made. Where the file system has no such locks the file stays
  // unlocked: nor can another writer lock it to remove it. 0, or the reason.
  int makeTemporary(mode_t mode) {
    const std::string prefix = temporaryPrefix();
    for (int lock = 0; lock < kTemporaryLocks; ++lock) {
      int fd = -1;
      for (int draw = 0; fd < 0 && draw < kTemporaryNames; ++draw) {
        temporaryName_ = prefix;
        temporaryName_.resize(prefix.size() + kTemporaryRandom);
        drawTemporaryRandom(&temporaryName_[prefix.size()]);
        fd = openat(folder_.get(), temporaryName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd < 0 && errno != EEXIST) return errno;
      }
      if (fd < 0) return EEXIST;
      temporary_.reset(fd);
      int locked;
      do {
        locked = flock(fd, LOCK_EX | LOCK_NB);
      } while (locked != 0 && errno == EINTR);
      if (locked != 0 && errno == EWOULDBLOCK) {  // another writer's cleaning holds it
        temporary_.reset();
        continue;
      }
      if (fstat(fd, &temporaryStatus_) != 0) {
        const int failure = errno;
        unlinkat(folder_.get(), temporaryName_.c_str(), 0);
        temporary_.reset();
        return failure;
      }
      if (temporaryStatus_.st_nlink > 0) return 0;
      temporary_.reset();  // removed by another writer's cleaning before it was locked
    }
    return EAGAIN;
  }

  // Removes the new file and closes it. Only the file made is removed: where the name has been
  // given to another meanwhile, it stays.
  void discardTemporary() {
    struct stat named;
    if (fstatat(folder_.get(), temporaryName_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(named, temporaryStatus_)) {
      unlinkat(folder_.get(), temporaryName_.c_str(), 0);
    }
    temporary_.reset();
  }

  // Gives the new file the old one's inode flags, before its bytes (a file system sets some, such
  // as no copy-on-write, only on an empty file). 0, or the reason.
  int carryFlags() {
    int oldFlags = 0;
    if (ioctl(old_.get(), FS_IOC_GETFLAGS, &oldFlags) != 0) return keepsNoFlags(errno) ? 0 : errno;
    int madeFlags = 0;
    if (ioctl(temporary_.get(), FS_IOC_GETFLAGS, &madeFlags) != 0) return errno;
    if (((oldFlags ^ madeFlags) & kCarriedFlags) == 0) return 0;
    int wanted = (madeFlags & ~kCarriedFlags) | (oldFlags & kCarriedFlags);
    if (ioctl(temporary_.get(), FS_IOC_SETFLAGS, &wanted) != 0) return errno;
    if (ioctl(temporary_.get(), FS_IOC_GETFLAGS, &madeFlags) != 0) return errno;
    return ((oldFlags ^ madeFlags) & kCarriedFlags) == 0 ? 0 : EPERM;
  }

  // Gives the new file (its bytes written) the old one's owner and group, then its extended
  // attributes, then its whole mode: after the owner, whose change clears setuid and setgid, and
  // after the bytes, whose writing may clear them too. The system may drop the setgid bit without a
  // word, so a mode with it is checked. 0, or the reason (EPERM for a bit dropped).
  int carryOver() {
    const int made = temporary_.get();
    const struct stat& old = oldStatus_;
    if (temporaryStatus_.st_uid != old.st_uid || temporaryStatus_.st_gid != old.st_gid) {
      if (fchown(made, old.st_uid, old.st_gid) != 0) return errno;
      temporaryStatus_.st_uid = old.st_uid;
      temporaryStatus_.st_gid = old.st_gid;
    }
    if (const int failure = carryAttributes()) return failure;
    const mode_t mode = old.st_mode & 07777;
    if (fchmod(made, mode) != 0) return errno;
    if ((mode & S_ISGID) == 0) return 0;
    struct stat now;
    if (fstat(made, &now) != 0) return errno;
    return (now.st_mode & 07777) == mode ? 0 : EPERM;
  }

  // Gives the new file the extended attributes of the old one, as far as this process can list
  // them: each of the old file's is set on the new one where its value differs (a label the folder
  // already gave the new file is kept as it is), and each the new file has of its own (an ACL
  // inherited from the folder, say) is removed. 0, or the reason.
  int carryAttributes() {
    const int old = old_.get();
    const int made = temporary_.get();
    VxAttributeBytes oldNames;
    VxAttributeBytes madeNames;
    if (const int failure = listAttributes(old, oldNames)) return failure;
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

  // Removes from the folder the new files of name_ that writes killed part way left behind.
  // Best effort: what cannot be listed, opened or removed stays.
  void removeLeftovers() {
    const std::string prefix = temporaryPrefix();
    constexpr size_t kListing = 32768;
    std::unique_ptr<char[]> listing(new (std::nothrow) char[kListing]);
    if (listing == nullptr) return;
    for (;;) {
      const ssize_t n = getdents64(folder_.get(), listing.get(), kListing);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const struct dirent64* entry = reinterpret_cast<const struct dirent64*>(listing.get() + at);
        at += entry->d_reclen;
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && isTemporaryOf(entry->d_name, prefix)) {
          removeIfLeftOver(entry->d_name);
        }
      }
    }
  }

  // Whether `name` is shaped as a new file of the prefix: the prefix and then exactly six letters or
  // digits.
  static bool isTemporaryOf(const char* name, const std::string& prefix) {
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return false;
    const char* random = name + prefix.size();
    for (size_t i = 0; i < kTemporaryRandom; ++i) {
      if (!vxIsLetter(random[i]) && !vxIsDigit(random[i])) return false;
    }
    return random[kTemporaryRandom] == '\0';
  }

  // Removes the entry `name` when it is a new file no writer holds any more: a regular file of this
  // process's user (never a link, which is not followed), whose lock can be had, and that still is
  // the file of that name once the lock is had. A live writer holds the lock on its new file until
  // it is renamed, so only what a writer killed part way left behind goes.
  void removeIfLeftOver(const char* name) {
    const int folder = folder_.get();
    struct stat seen;
    if (fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != geteuid()) {
      return;
    }
    constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = openat(folder, name, O_RDONLY | kOpenFlags);
    if (fd < 0 && errno == EACCES) fd = openat(folder, name, O_WRONLY | kOpenFlags);
    if (fd < 0) return;
    const VxOwnedDescriptor held(fd);
    struct stat opened;
    struct stat named;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && sameFile(opened, seen) &&
        fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named)) {
      unlinkat(folder, name, 0);
    }
  }

  const char* bytes_;
  int length_;
  int failure_ = 0;
  VxOwnedDescriptor folder_;
  bool listable_ = false;
  std::string name_;
  int linksFollowed_ = 0;
  bool cleaned_ = false;
  VxOwnedDescriptor old_;
  struct stat oldStatus_ = {};
  VxOwnedDescriptor temporary_;
  std::string temporaryName_;
  struct stat temporaryStatus_ = {};
};

}  // namespace

bool replaceFile(const char* path, const char* bytes, int length, int* error) {
  if (path == nullptr || *path == '\0' || length < 0 || (bytes == nullptr && length > 0)) {
    if (error) *error = EINVAL;
    return false;
  }
  return VxReplacement(bytes, length).write(path, error);
}
