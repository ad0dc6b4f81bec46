#include "vx_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "vx_ascii.h"
#include "vx_process_env.h"

namespace {

bool fail(int* error) {
  if (error) *error = errno;
  return false;
}

void describe(const struct stat& st, VxFileStatus& status) {
  status.directory = S_ISDIR(st.st_mode);
  status.symbolicLink = S_ISLNK(st.st_mode);
  status.mode = static_cast<int>(st.st_mode & 07777);
  status.modified = static_cast<int64_t>(st.st_mtime);
}

constexpr int kChunk = 4096;

// Appends n bytes; false, with `out` as it was, when they cannot be held.
bool appendHeld(VxString& out, const char* bytes, int n) {
  const int before = out.length();
  return out.appendBytes(bytes, n).length() == before + n;
}

// Appends a run of file bytes in text mode. `pendingCr` carries a CR that ended the previous run,
// so a CR LF split between two runs still reads as one LF. False when a part could not be held.
bool appendTextRun(VxString& out, const char* bytes, int n, bool& pendingCr) {
  int start = 0;
  if (pendingCr && n > 0) {
    if (bytes[0] != '\n' && !appendHeld(out, "\r", 1)) return false;
    pendingCr = false;
  }
  for (int i = 0; i < n; ++i) {
    if (bytes[i] != '\r') continue;
    if (!appendHeld(out, bytes + start, i - start)) return false;
    start = i + 1;
    if (i + 1 == n) {
      pendingCr = true;
    } else if (bytes[i + 1] != '\n' && !appendHeld(out, "\r", 1)) {
      return false;
    }
  }
  return appendHeld(out, bytes + start, n - start);
}

// Reads the whole file into `read`, handing each chunk to `take(read, chunk, n)`, which answers
// false when the bytes could not be held. 0 when the whole file was taken; else the reason: the
// system's error number when the file cannot be opened or a read fails (a directory, say),
// ENOMEM when a chunk was not taken.
template <class Take>
int readChunks(const char* path, VxString& read, Take take) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return errno;
  errno = 0;
  char chunk[kChunk];
  bool taken = true;
  size_t n;
  while (taken && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0) taken = take(read, chunk, static_cast<int>(n));
  const int failure = std::ferror(f) != 0 ? (errno != 0 ? errno : EIO) : 0;
  std::fclose(f);
  if (!taken) return ENOMEM;
  return failure;
}

// What marks a new file: the name, this, and six characters for mkostemp. A name of the user's
// own that merely ends in a dot and six letters ("vx.conf.backup") is never taken for one.
constexpr char kTemporaryMark[] = ".vxnew.";
constexpr size_t kTemporaryRandom = 6;  // the X's mkostemp replaces

// The name of the new file that replaces `target`: the target's own name, the mark and six
// characters for mkostemp, in the same directory. A name so long that the whole would pass
// NAME_MAX is cut first.
std::string temporaryName(const std::string& target) {
  constexpr size_t kSuffix = sizeof kTemporaryMark - 1 + kTemporaryRandom;  // ".vxnew.XXXXXX"
  const size_t slash = target.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string name = target;
  if (name.size() - start + kSuffix > NAME_MAX) name.resize(start + NAME_MAX - kSuffix);
  return name + kTemporaryMark + "XXXXXX";
}

// The most symbolic links followed from one path, as the system's own limit (MAXSYMLINKS).
constexpr int kMaxLinksFollowed = 40;

// Follows `target` from link to link to the path the chain ends at, as the system does: a
// relative link is read from the link's own folder. On return `existed` tells whether that path
// names anything, and `st` is then its status; a path that cannot be examined counts as missing,
// so that making the new file reports why. False, with the reason in `failure`, when a link cannot
// be read or more than kMaxLinksFollowed links follow each other (ELOOP).
bool followLinks(std::string& target, struct stat& st, bool& existed, int& failure) {
  for (int followed = 0;; ++followed) {
    existed = lstat(target.c_str(), &st) == 0;
    if (!existed || !S_ISLNK(st.st_mode)) return true;
    if (followed == kMaxLinksFollowed) {
      failure = ELOOP;
      return false;
    }
    char link[PATH_MAX];
    const ssize_t n = readlink(target.c_str(), link, sizeof link);
    if (n < 0 || static_cast<size_t>(n) == sizeof link) {
      failure = n < 0 ? errno : ENAMETOOLONG;
      return false;
    }
    const size_t slash = target.rfind('/');
    if (link[0] == '/' || slash == std::string::npos) {
      target.assign(link, static_cast<size_t>(n));
    } else {
      target.resize(slash + 1);
      target.append(link, static_cast<size_t>(n));
    }
  }
}

// Whether `name` is shaped as a new file of `prefix` (a temporaryName's own name without its
// X's, so ending in the mark): the prefix and then exactly six letters or digits, the characters
// mkostemp draws from.
bool isTemporaryOf(const char* name, const std::string& prefix) {
  if (std::strlen(name) != prefix.size() + kTemporaryRandom) return false;
  if (prefix.compare(0, prefix.size(), name, prefix.size()) != 0) return false;
  for (const char* c = name + prefix.size(); *c != '\0'; ++c) {
    if (!vxIsLetter(*c) && !vxIsDigit(*c)) return false;
  }
  return true;
}

// Removes the entry `name` of the folder `folder` when it is a new file that no writer holds any
// more: a regular file (never a link, which is not followed), whose lock can be had, and that
// still is the file of that name once the lock is had. A live writer holds the lock on its new
// file until it is renamed, so only what a writer killed part way left behind goes.
void removeIfLeftOver(int folder, const char* name) {
  struct stat seen;
  if (fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)) return;
  constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd = openat(folder, name, O_RDONLY | kOpenFlags);
  if (fd < 0 && errno == EACCES) fd = openat(folder, name, O_WRONLY | kOpenFlags);
  if (fd < 0) return;
  struct stat opened;
  struct stat named;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 &&
      fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && opened.st_dev == named.st_dev &&
      opened.st_ino == named.st_ino) {
    unlinkat(folder, name, 0);
  }
  close(fd);
}

// Removes from the folder of `pattern` (a temporaryName) the new files that writes killed part
// way left behind (removeIfLeftOver). Best effort: what cannot be listed, opened or removed stays.
void removeLeftovers(const std::string& pattern) {
  const size_t slash = pattern.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : pattern.substr(0, slash + 1);
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::string prefix = pattern.substr(start, pattern.size() - start - kTemporaryRandom);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const struct dirent* entry = readdir(dir)) {
    if (isTemporaryOf(entry->d_name, prefix)) removeIfLeftOver(dirfd(dir), entry->d_name);
  }
  closedir(dir);
}

// How often a writer makes a new file anew when the one it made was taken for a leftover.
constexpr int kTemporaryAttempts = 4;

// Makes the new file from `pattern` (a temporaryName) and locks it, so that no other writer takes
// it for a leftover while it is open; its name goes to `name`. A file that another writer's
// cleaning holds or has already removed in the meantime is left to that writer, and a new one
// made. Where the file system has no such locks the file stays unlocked: nor can another writer
// lock it to remove it. -1, with the reason in `failure`, when no file can be made.
int makeLockedTemporary(const std::string& pattern, std::string& name, int& failure) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    name = pattern;
    const int fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0) {
      failure = errno;
      return -1;
    }
    int locked;
    do {
      locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno != EWOULDBLOCK) return fd;
    struct stat st;
    if (locked == 0 && (fstat(fd, &st) != 0 || st.st_nlink > 0)) return fd;
    close(fd);
  }
  failure = EAGAIN;
  return -1;
}

// Whether a refusal to make or rename a file beside the target is one of permission: the folder
// takes no new file from this user, or keeps its files from being replaced by others (a sticky
// folder). Writing the file where it is may then still be allowed.
bool refusedForPermission(int failure) { return failure == EACCES || failure == EPERM; }

// Writes the bytes through `fd`, open for writing, and closes it, whatever happens. The descriptor
// was opened without waiting for a pipe's reader; its writes wait as any write does.
bool writeOpened(int fd, const char* bytes, int length, int* error) {
  const int flags = fcntl(fd, F_GETFL);
  bool ok = flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && writeAllBytes(fd, bytes, length);
  int failure = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (!ok && error) *error = failure;
  return ok;
}

// Writes a path that is no regular file (a device such as /dev/null, a pipe) where it is: it has
// no content a new file could keep safe. The open does not wait for a pipe's reader.
bool writeInPlace(const char* path, const char* bytes, int length, int* error) {
  const int fd = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(error);
  return writeOpened(fd, bytes, length, error);
}

// Writes the old file where it is, through `old`, its descriptor open for writing: truncated, then
// the bytes. Closes `old`.
bool writeOldInPlace(int old, const char* bytes, int length, int* error) {
  if (ftruncate(old, 0) != 0) {
    const int failure = errno;
    close(old);
    if (error) *error = failure;
    return false;
  }
  return writeOpened(old, bytes, length, error);
}

// The permission bits a file created now gets: 0666 less the umask (022 when it cannot be read).
int newFileMode() {
  int mask = 022;
  fileCreationMask(mask);
  return 0666 & ~mask;
}

// A list of attribute names or an attribute's value, as the system hands it over.
struct VxAttributeBytes {
  std::unique_ptr<char[]> bytes;
  size_t length = 0;
};

// How often an answer of the system is asked for anew when it grew between asking its size and
// asking for it.
constexpr int kAttributeAttempts = 4;

// Reads an answer of variable length (a list of attribute names, an attribute's value) into `out`:
// `ask(buffer, size)` is asked its size first, then for the answer, anew while the answer outgrew
// the size it gave (ERANGE). False, with the reason in errno (ENOMEM when it cannot be held), when
// it fails.
template <class Ask>
bool readAttributeBytes(Ask ask, VxAttributeBytes& out) {
  for (int attempt = 0; attempt < kAttributeAttempts; ++attempt) {
    const ssize_t size = ask(nullptr, 0);
    if (size < 0) return false;
    out.bytes.reset(size == 0 ? nullptr : new (std::nothrow) char[static_cast<size_t>(size)]);
    if (size > 0 && out.bytes == nullptr) {
      errno = ENOMEM;
      return false;
    }
    const ssize_t n = ask(out.bytes.get(), static_cast<size_t>(size));
    if (n >= 0) {
      out.length = static_cast<size_t>(n);
      return true;
    }
    if (errno != ERANGE) return false;
  }
  errno = ERANGE;
  return false;
}

// The names of the extended attributes of `fd` that this process may list, one after another,
// each ended by its NUL; none on a file system that keeps no attributes.
bool listAttributes(int fd, VxAttributeBytes& names) {
  if (readAttributeBytes([fd](char* buffer, size_t size) { return flistxattr(fd, buffer, size); }, names)) return true;
  if (errno != ENOTSUP) return false;
  names = VxAttributeBytes();
  return true;
}

// Whether `name` is one of the NUL-ended names of the list.
bool listsAttribute(const VxAttributeBytes& names, const char* name) {
  for (size_t at = 0; at < names.length; at += std::strlen(names.bytes.get() + at) + 1) {
    if (std::strcmp(names.bytes.get() + at, name) == 0) return true;
  }
  return false;
}

// What became of carrying the old file's attributes, owner, group and mode over to the new file.
enum class VxCarried {
  kAll,          // the new file has all of them
  kNotAll,       // the system refused one: the old file is to be written where it is
  kOutOfMemory,  // an attribute could not be held: the write fails
};

// Gives `made` (the new file) the extended attributes of `old`, as far as this process can list
// them: each of the old file's is set on the new one where its value differs (a label the folder
// already gave the new file is kept as it is), and each the new file has of its own (an ACL
// inherited from the folder, say) is removed. kNotAll where the system refuses a change (a
// security.capability for a process without the right, an attribute this process may not read).
VxCarried carryAttributes(int old, int made) {
  VxAttributeBytes oldNames;
  VxAttributeBytes madeNames;
  if (!listAttributes(old, oldNames) || !listAttributes(made, madeNames)) {
    return errno == ENOMEM ? VxCarried::kOutOfMemory : VxCarried::kNotAll;
  }
  for (size_t at = 0; at < oldNames.length; at += std::strlen(oldNames.bytes.get() + at) + 1) {
    const char* name = oldNames.bytes.get() + at;
    VxAttributeBytes value;
    if (!readAttributeBytes([old, name](char* b, size_t n) { return fgetxattr(old, name, b, n); }, value)) {
      if (errno == ENODATA) continue;  // removed since the listing
      return errno == ENOMEM ? VxCarried::kOutOfMemory : VxCarried::kNotAll;
    }
    VxAttributeBytes given;
    const bool read =
        readAttributeBytes([made, name](char* b, size_t n) { return fgetxattr(made, name, b, n); }, given);
    if (!read && errno == ENOMEM) return VxCarried::kOutOfMemory;
    if (read && given.length == value.length && std::memcmp(given.bytes.get(), value.bytes.get(), value.length) == 0) {
      continue;
    }
    if (fsetxattr(made, name, value.bytes.get(), value.length, 0) != 0) return VxCarried::kNotAll;
  }
  for (size_t at = 0; at < madeNames.length; at += std::strlen(madeNames.bytes.get() + at) + 1) {
    const char* name = madeNames.bytes.get() + at;
    if (!listsAttribute(oldNames, name) && fremovexattr(made, name) != 0 && errno != ENODATA) {
      return VxCarried::kNotAll;
    }
  }
  return VxCarried::kAll;
}

// Gives `made` (the new file, its bytes written) what the old file `old` (of status `st`) has
// beside its bytes: owner and group, then the extended attributes, then the whole mode (after the
// owner, whose change clears setuid and setgid, and after the bytes, whose writing may clear them
// too), each checked afterwards, as the system may drop a mode bit without a word.
VxCarried carryOver(int old, const struct stat& st, int made) {
  struct stat now;
  if (fstat(made, &now) != 0) return VxCarried::kNotAll;
  if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) && fchown(made, st.st_uid, st.st_gid) != 0) {
    return VxCarried::kNotAll;
  }
  const VxCarried attributes = carryAttributes(old, made);
  if (attributes != VxCarried::kAll) return attributes;
  if (fchmod(made, st.st_mode & 07777) != 0 || fstat(made, &now) != 0) return VxCarried::kNotAll;
  const bool same = now.st_uid == st.st_uid && now.st_gid == st.st_gid && (now.st_mode & 07777) == (st.st_mode & 07777);
  return same ? VxCarried::kAll : VxCarried::kNotAll;
}

}  // namespace

bool statPath(const char* path, VxFileStatus& status, int* error) {
  struct stat st;
  if (stat(path, &st) != 0) return fail(error);
  describe(st, status);
  return true;
}

bool clearHiddenAttribute(const char* path, int* error) {
  struct stat st;
  return stat(path, &st) == 0 || fail(error);
}

bool lstatPath(const char* path, VxFileStatus& status, int* error) {
  struct stat st;
  if (lstat(path, &st) != 0) return fail(error);
  describe(st, status);
  return true;
}

bool readDirectoryNames(const char* path, VxStringList& names) {
  DIR* dir = opendir(path);
  if (dir == nullptr) return false;
  while (const struct dirent* entry = readdir(dir)) {
    VxString* name = new VxString(entry->d_name);
    names.appendOrDelete(name);
  }
  closedir(dir);
  return true;
}

bool makeDirectory(const char* path, int mode, int* error) {
  return mkdir(path, static_cast<mode_t>(mode)) == 0 || fail(error);
}

bool removeDirectory(const char* path, int* error) { return rmdir(path) == 0 || fail(error); }

bool unlinkPath(const char* path, int* error) { return unlink(path) == 0 || fail(error); }

bool changeMode(const char* path, int mode, int* error) {
  return chmod(path, static_cast<mode_t>(mode)) == 0 || fail(error);
}

int changeWorkingDirectory(const char* path) { return chdir(path) == 0 ? 0 : -1; }

bool readFileBytes(const char* path, VxString& out, int* error) {
  VxString bytes;
  bytes.setSecure(out.isSecure());
  const int failure =
      readChunks(path, bytes, [](VxString& read, const char* chunk, int n) { return appendHeld(read, chunk, n); });
  if (failure != 0) {
    if (error) *error = failure;
    return false;
  }
  out = std::move(bytes);
  return true;
}

bool readFileTextMode(const char* path, VxString& out, int* error) {
  VxString text;
  text.setSecure(out.isSecure());
  bool pendingCr = false;
  int failure = readChunks(path, text, [&pendingCr](VxString& read, const char* chunk, int n) {
    return appendTextRun(read, chunk, n, pendingCr);
  });
  if (failure == 0 && pendingCr && !appendHeld(text, "\r", 1)) failure = ENOMEM;
  if (failure != 0) {
    if (error) *error = failure;
    return false;
  }
  out = std::move(text);
  return true;
}

bool writeAllBytes(int fd, const char* bytes, int length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, static_cast<size_t>(length));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<int>(n);
  }
  return true;
}

bool replaceFile(const char* path, const char* bytes, int length, int* error) {
  if (path == nullptr || *path == '\0' || length < 0 || (bytes == nullptr && length > 0)) {
    if (error) *error = EINVAL;
    return false;
  }
  std::string target = path;
  struct stat st;
  bool existed = false;
  int failure = 0;
  if (!followLinks(target, st, existed, failure)) {
    if (error) *error = failure;
    return false;
  }
  if (existed && !S_ISREG(st.st_mode)) return writeInPlace(target.c_str(), bytes, length, error);
  // An existing file is opened for writing first: one this process may not write is not replaced
  // either, however open its folder. What the file is, is taken from what was opened.
  int old = -1;
  if (existed) {
    old = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (old < 0) return fail(error);
    if (fstat(old, &st) != 0) {
      failure = errno;
      close(old);
      if (error) *error = failure;
      return false;
    }
    if (!S_ISREG(st.st_mode)) return writeOpened(old, bytes, length, error);
    // A new file would take one of the names only, and leave the others with the old content.
    if (st.st_nlink > 1) return writeOldInPlace(old, bytes, length, error);
  }

  const std::string pattern = temporaryName(target);
  removeLeftovers(pattern);
  std::string name;
  const int fd = makeLockedTemporary(pattern, name, failure);
  if (fd < 0) {
    if (old >= 0 && refusedForPermission(failure)) return writeOldInPlace(old, bytes, length, error);
    if (old >= 0) close(old);
    if (error) *error = failure;
    return false;
  }
  // The bytes go in before the mode is set: a write clears setuid and setgid (but for a process
  // with CAP_FSETID).
  bool ok = writeAllBytes(fd, bytes, length);
  VxCarried carried = VxCarried::kAll;
  if (ok && old >= 0) {
    carried = carryOver(old, st, fd);
    ok = carried == VxCarried::kAll;
  } else if (ok) {
    ok = fchmod(fd, static_cast<mode_t>(newFileMode())) == 0;
  }
  ok = ok && fsync(fd) == 0;
  failure = ok ? 0 : (carried == VxCarried::kOutOfMemory ? ENOMEM : errno);
  // The lock is held until the name is gone. fsync has written the bytes out and reported any
  // failure, so the close that follows the rename has nothing left to report.
  if (ok && std::rename(name.c_str(), target.c_str()) == 0) {
    close(fd);
    if (old >= 0) close(old);
    return true;
  }
  if (ok) failure = errno;
  unlink(name.c_str());
  close(fd);
  const bool inPlace = carried == VxCarried::kNotAll || (ok && refusedForPermission(failure));
  if (old >= 0 && inPlace) return writeOldInPlace(old, bytes, length, error);
  if (old >= 0) close(old);
  if (error) *error = failure;
  return false;
}
