#include "vx_user.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

VxString localUserName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size < 1024) size = 1024;
  std::vector<char> scratch(static_cast<size_t>(size));
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found && found->pw_name &&
      found->pw_name[0]) {
    return VxString(found->pw_name);
  }
  const char* user = std::getenv("USER");
  return VxString(user ? user : "");
}

VxString computerName() {
  char name[1024];
  if (gethostname(name, sizeof name) != 0) return VxString();
  name[sizeof name - 1] = '\0';  // a name that was cut short need not be terminated
  return VxString(name);
}
