/*
 * Answers each folder lookup from an installed set while one is active, and otherwise works out
 * the platform's own answer. Every lookup first consults the single state behind installed(), so
 * installing or restoring a set switches all of them at once. Nothing locks that state, so a
 * switch must not overlap lookups on other threads.
 */
#include "vx_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// The installed folder set; function-local so that lookups made while other files are being
// initialised find it ready.
struct Installed {
  bool active = false;
  // Placeholder values: the lookups read the set only while active is true.
  VxFolderSet set{VxString(), 0, VxString(), VxString(), VxString(), VX_LOCAL_SEPARATOR, VxString(), VxString()};
};

Installed& installed() {
  static Installed state;
  return state;
}

// `text` without its trailing slashes.
VxString withoutTrailingSlashes(const char* text) {
  VxString path(text);
  int n = path.length();
  while (n > 0 && path.charAt(n - 1) == '/') --n;
  // Keeps the first n characters: "/srv/data//" has 11, the loop stops at n = 9, and "/srv/data"
  // is left.
  return VxString(path.value(), n);
}

// The variable's text when it is set and not empty, else `fallback`; without trailing slashes.
VxString folderFromEnvironment(const char* variable, const char* fallback) {
  const char* dir = std::getenv(variable);
  return withoutTrailingSlashes(dir && dir[0] ? dir : fallback);
}

VxString homeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && home[0]) return VxString(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no limit to give; the floor turns that into a usable size too.
  if (size < 1024) size = 1024;
  std::vector<char> scratch(static_cast<size_t>(size));
  struct passwd entry;
  struct passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, leaving found null, so both are tested.
  if (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found && found->pw_dir) {
    return VxString(found->pw_dir);
  }
  return VxString();
}

}  // namespace

char localSeparator() {
  const Installed& state = installed();
  return state.active ? state.set.separator : VX_LOCAL_SEPARATOR;
}

int platformMajorVersion() {
  const Installed& state = installed();
  return state.active ? state.set.majorVersion : 6;
}

VxString systemDirectory() {
  const Installed& state = installed();
  if (state.active) return state.set.systemDirectory;
  return folderFromEnvironment("VX_SYSTEM_DIR", "/etc");
}

VxString commonDataDirectory() {
  const Installed& state = installed();
  if (state.active) return state.set.commonDataDirectory;
  VxString dir = folderFromEnvironment("VX_COMMON_DATA_DIR", "/var/lib");
  struct stat info;
  // The length test skips the empty text that "/" is reduced to, which names nothing to examine or
  // create.
  if (dir.length() > 0 && stat(dir.value(), &info) != 0) mkdir(dir.value(), 0755);
  return dir;
}

VxString localDataDirectory() {
  const Installed& state = installed();
  if (state.active) return state.set.localDataDirectory;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return withoutTrailingSlashes(data);
  // A home of "/" is trimmed to the empty text, so the result is "/.local/share" without a doubled
  // slash.
  VxString dir = withoutTrailingSlashes(homeDirectory().value());
  return dir.appendText("/.local/share");
}

VxString temporaryDirectory() {
  const Installed& state = installed();
  if (state.active) {
    const VxString& path = state.set.temporaryPath;
    int n = path.length();
    // Cuts one separator at most: "/tmp//" becomes "/tmp/", unlike the TMPDIR path below, which
    // loses them all.
    if (n > 0 && (path.charAt(n - 1) == '\\' || path.charAt(n - 1) == '/')) --n;
    return VxString(path.value(), n);
  }
  return folderFromEnvironment("TMPDIR", "/tmp");
}

VxString programFilesDirectory() {
  const Installed& state = installed();
  return state.active ? state.set.programFiles : VxString("/opt");
}

VxString programFilesX86Directory() {
  const Installed& state = installed();
  return state.active ? state.set.programFilesX86 : VxString("/opt");
}

void installFolderSet(const VxFolderSet& set) {
  Installed& state = installed();
  state.set = set;
  state.active = true;
}

void restoreFolderSet() { installed().active = false; }
