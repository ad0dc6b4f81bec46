#include "vx_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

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
