/*
 * Looks up the client's user, domain, host and farm time, reads hidden input and offers an install
 * directory. The name and time lookups call netStartup first, and the guarded wrappers at the end
 * turn an exception into a fallback result.
 */
#include "vx_environment_calls.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "vx_client.h"
#include "vx_config_defaults.h"
#include "vx_connection.h"
#include "vx_farm_clock.h"
#include "vx_folders.h"
#include "vx_guard.h"
#include "vx_path_text.h"
#include "vx_settings.h"
#include "vx_terminal.h"
#include "vx_time.h"
#include "vx_user.h"

void vxSleep(int seconds) { sleepSeconds(seconds); }

static VxString& currentUser(VxString& user) {
  netStartup();
  user = localUserName();
  return user;
}

static VxString& currentDomain(VxString& domain) {
  netStartup();
  domain = localLogonDomain();
  return domain;
}

static VxString& localHostName(VxString& name) {
  netStartup();
  name = computerName();
  if (name.length() == 0) name = "127.0.0.1";
  return name;
}

static int supervisorTime() {
  netStartup();
  syncTimeWithSupervisor(vxHost());
  VxTime now;
  // The offset is read after the sync; read before it, the result would miss the correction just
  // measured.
  now.setNow(currentClockOffset());
  return now.seconds();
}

static char* promptHidden(const char* prompt) {
  std::cout << (prompt ? prompt : "") << std::endl;
  VxString typed;
  for (;;) {
    const int key = readHiddenKey();
    if (key < 0 || key == '\r' || key == '\n') break;
    typed.appendChar(static_cast<char>(key));
  }
  // Pressing Enter at once gives an empty string in one byte, so null means a failure and not
  // empty input.
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(typed.length()) + 1));
  if (copy != nullptr) {
    std::memcpy(copy, typed.value(), static_cast<size_t>(typed.length()));
    copy[typed.length()] = '\0';
  }
  return copy;
}

static void setInstallDirFromPath(const VxString& path, int n) {
  char separator = localSeparator();
  // Searched from the end, so a mixed path such as C:\farm/bin gives '/'. An empty path skips the
  // loop.
  for (int i = path.length() - 1; i >= 0; --i) {
    if (isPathSeparator(path.charAt(i))) {
      separator = path.charAt(i);  // the path's own: a Windows path keeps '\' on every platform
      break;
    }
  }
  setInstallDirectory(parentDirectory(path, n, separator), 4);
}

bool vxNoOp1() { return true; }

bool vxNoOp2() { return true; }

// The public calls: no exception leaves them (vx_guard.h).
VxString& vxCurrentUser(VxString& user) {
  // The spelled-out reference type hands back the caller's own object, where a deduced one would
  // make the lambda return a copy. After an exception the argument comes back as it then stands.
  return vxGuarded<VxString&>(user, [&]() -> VxString& { return currentUser(user); });
}
VxString& vxCurrentDomain(VxString& domain) {
  return vxGuarded<VxString&>(domain, [&]() -> VxString& { return currentDomain(domain); });
}
VxString& vxLocalHostName(VxString& name) {
  return vxGuarded<VxString&>(name, [&]() -> VxString& { return localHostName(name); });
}
int vxSupervisorTime() {
  return vxGuarded(0, [&] { return supervisorTime(); });
}
char* vxPromptHidden(const char* prompt) {
  return vxGuarded<char*>(nullptr, [&] { return promptHidden(prompt); });
}
void vxSetInstallDirFromPath(const VxString& path, int n) {
  vxGuarded([&] { setInstallDirFromPath(path, n); });
}
