/*
 * Keeps the client settings in file-local variables shared by the set and get functions, so a
 * value set once holds for later calls in the process.
 */
#include "vx_settings.h"

#include "vx_client_config.h"
#include "vx_guard.h"

namespace {

// A static inside the function is built on first use, so it is ready even for a caller that runs
// during static initialization.
VxString& hostSetting() {
  static VxString host;
  return host;
}

VxString& testModeSetting() {
  static VxString text;
  return text;
}

int timeoutOverride = 0;
int localIdCounter = 0;
int reserved[2] = {-1, -1};

}  // namespace

void vxSetHost(const VxString& host) { hostSetting() = host; }

const VxString& vxHost() { return hostSetting(); }

void vxSetTimeout(int milliseconds) { timeoutOverride = milliseconds; }

int vxTimeoutOverride() { return timeoutOverride; }

// An override of 5000 gives 5000; 0 or -1 reads the configuration anew.
static int timeout() { return timeoutOverride > 0 ? timeoutOverride : VxClientConfig().clientTimeout(); }

const VxString& vxSetTestMode(const VxString& text) {
  testModeSetting() = text;
  return testModeSetting();
}

const VxString& vxTestMode() { return testModeSetting(); }

void vxSetReserved(int first, int second) {
  reserved[0] = first;
  reserved[1] = second;
}

bool vxNextLocalId(VxJob* job) {
  // A null job still uses up a number. Ids start at 0 in a fresh process but at 1 after
  // vxResetLocalIds.
  if (job != nullptr) job->setId(localIdCounter);
  ++localIdCounter;
  return true;
}

bool vxResetLocalIds(VxJobList*, VxJobList*) {
  localIdCounter = 1;
  return true;
}

// The public calls: no exception leaves them (vx_guard.h).
int vxTimeout() {
  return vxGuarded(0, [&] { return timeout(); });
}
