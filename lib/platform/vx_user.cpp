/*
 * Finds the effective user's name and the host name. A name from the password database is kept
 * under a mutex together with its user id, so that a change of effective user leads to a new
 * lookup.
 */
#include "vx_user.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

namespace {

// The password entry's name of `user`; empty when there is none.
VxString passwordEntryName(uid_t user) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no limit to report, which also ends up as 1024 bytes.
  if (size < 1024) size = 1024;
  std::unique_ptr<char[]> scratch(new (std::nothrow) char[static_cast<size_t>(size)]);
  if (!scratch) return VxString();
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(user, &entry, scratch.get(), static_cast<size_t>(size), &found) == 0 && found && found->pw_name &&
      found->pw_name[0]) {
    return VxString(found->pw_name);
  }
  return VxString();
}

std::mutex keptNameLock;
bool hasKeptName = false;
uid_t keptUser = 0;
VxString keptName;

}  // namespace

VxString localUserName() {
  const uid_t user = geteuid();
  {
    std::lock_guard<std::mutex> hold(keptNameLock);
    if (hasKeptName && keptUser == user && keptName.length() > 0) return keptName;
  }
  // Looked up outside the lock: threads that miss together each read the entry, and the last one
  // to finish stores its result.
  const VxString name = passwordEntryName(user);
  if (name.length() > 0) {
    std::lock_guard<std::mutex> hold(keptNameLock);
    hasKeptName = true;
    keptUser = user;
    keptName = name;
    return name;
  }
  const char* named = std::getenv("USER");
  return VxString(named ? named : "");
}

VxString computerName() {
  char name[1024];
  if (gethostname(name, sizeof name) != 0) return VxString();
  name[sizeof name - 1] = '\0';  // a name that was cut short need not be terminated
  return VxString(name);
}
