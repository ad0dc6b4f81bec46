#include "vx_settings.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "vx_config_defaults.h"
#include "vx_connection.h"
#include "vx_error.h"
#include "vx_folders.h"
#include "vx_guard.h"
#include "vx_path_text.h"
#include "vx_terminal.h"
#include "vx_farm_clock.h"
#include "vx_user.h"

namespace {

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

void dumpNode(const VxDataNode* node, int depth, VxString& out) {
  const int children = vxGetDataChildCount(node);
  if (children == 0) {
    const char* value = vxGetDataValue(node);
    if (value != nullptr) out.appendBytes(value, vxGetDataValueLength(node));
    out.appendChar('\n');
    return;
  }
  out.appendChar('\n');
  // A hash when the first child has a name, else an array.
  const bool named = vxGetDataNameLength(vxGetDataChild(node, 0)) > 0;
  for (int i = 0; i < children; ++i) {
    const VxDataNode* child = vxGetDataChild(node, i);
    for (int level = 0; level < depth; ++level) out.appendText("   ");
    if (named) {
      const char* name = vxGetDataName(child);
      if (name != nullptr) out.appendBytes(name, vxGetDataNameLength(child));
    } else {
      out.appendInt(i);
    }
    out.appendText(": ");
    dumpNode(child, depth + 1, out);
  }
}

}  // namespace

VxString& vxVersion(VxString& version) {
  version = VX_LIBRARY_VERSION;
  return version;
}

void vxSleep(int seconds) { sleepSeconds(seconds); }

void vxSetHost(const VxString& host) { hostSetting() = host; }

const VxString& vxHost() { return hostSetting(); }

void vxSetTimeout(int milliseconds) { timeoutOverride = milliseconds; }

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
  if (job != nullptr) job->setId(localIdCounter);
  ++localIdCounter;
  return true;
}

bool vxResetLocalIds(VxJobList*, VxJobList*) {
  localIdCounter = 1;
  return true;
}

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
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(typed.length()) + 1));
  if (copy != nullptr) {
    std::memcpy(copy, typed.value(), static_cast<size_t>(typed.length()));
    copy[typed.length()] = '\0';
  }
  return copy;
}

static void setInstallDirFromPath(const VxString& path, int n) {
  char separator = localSeparator();
  for (int i = path.length() - 1; i >= 0; --i) {
    if (isPathSeparator(path.charAt(i))) {
      separator = path.charAt(i);  // the path's own: a Windows path keeps '\' on every platform
      break;
    }
  }
  setInstallDirectory(parentDirectory(path, n, separator), 4);
}

static VxString dumpDataTree(const VxDataNode* node, int depth) {
  VxString text;
  dumpNode(node, depth, text);
  return text;
}

static VxString convertDataToXml(const VxString& text) {
  VxDataNode* tree = vxParseData(text.value());
  if (tree == nullptr) return VxString();
  const char* markup = vxFormatDataXml(tree);
  VxString result(markup ? markup : "");
  vxFreeDataNode(tree);
  return result;
}

static VxString convertDataToIndented(const VxString& text) {
  VxDataNode* tree = vxParseData(text.value());
  VxString result = vxDumpDataTree(tree, 0);
  vxFreeDataNode(tree);
  return result;
}

bool vxNoOp1() { return true; }

bool vxNoOp2() { return true; }

static void setUpClient(VxClient& client) {
  client.setSupervisor(vxHost());
  client.setTimeout(timeoutOverride > 0 ? timeoutOverride : client.config().clientTimeout());
}

// The public calls: no exception leaves them (vx_guard.h).
VxString& vxCurrentUser(VxString& user) {
  return vxGuarded<VxString&>(user, [&]() -> VxString& { return currentUser(user); });
}
VxString& vxCurrentDomain(VxString& domain) {
  return vxGuarded<VxString&>(domain, [&]() -> VxString& { return currentDomain(domain); });
}
VxString& vxLocalHostName(VxString& name) {
  return vxGuarded<VxString&>(name, [&]() -> VxString& { return localHostName(name); });
}
int vxTimeout() {
  return vxGuarded(0, [&] { return timeout(); });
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
VxString vxDumpDataTree(const VxDataNode* node, int depth) {
  return vxGuarded(VxString(), [&] { return dumpDataTree(node, depth); });
}
VxString vxConvertDataToXml(const VxString& text) {
  return vxGuarded(VxString(), [&] { return convertDataToXml(text); });
}
VxString vxConvertDataToIndented(const VxString& text) {
  return vxGuarded(VxString(), [&] { return convertDataToIndented(text); });
}
void vxSetUpClient(VxClient& client) {
  vxGuarded([&] { setUpClient(client); });
}
