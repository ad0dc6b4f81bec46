#include "vx_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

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
    if (!names.append(name)) delete name;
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
