/*
 * Gives access to the process's environment table, working directory and umask; the functions that
 * fill a reference assign it only on success.
 */
#include "vx_process_env.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

char* const* processEnvironment() { return environ; }

bool setProcessVariable(const char* name, const char* value) {
  if (name == nullptr || value == nullptr) return false;
  return setenv(name, value, 1) == 0;
}

bool currentDirectory(VxString& dir) {
  char buf[kCurrentDirectorySize];
  if (getcwd(buf, sizeof buf) == nullptr) return false;
  dir.assignText(buf);
  return true;
}

bool fileCreationMask(int& mask) {
  // The kernel shows the mask as an octal "Umask:" line of the process status.
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return false;
  char line[256];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "Umask:", 6) != 0) continue;
    char* end = nullptr;
    // Read in base 8 after skipping the blank: "0022" gives 18, which is 022.
    const long value = std::strtol(line + 6, &end, 8);
    // end stays at the start when no digit was read, so a line without a number is not taken for
    // mask 0.
    if (end != line + 6 && value >= 0 && value <= 0777) {
      mask = static_cast<int>(value);
      found = true;
    }
  }
  std::fclose(status);
  return found;
}
