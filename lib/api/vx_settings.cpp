#include "vx_settings.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "vx_config_defaults.h"
#include "vx_connection.h"
#include "vx_error.h"
#include "vx_folders.h"
#include "vx_path_text.h"
#include "vx_terminal.h"
#include "vx_time.h"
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

int vxTimeout() { return timeoutOverride > 0 ? timeoutOverride : VxClientConfig().clientTimeout(); }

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

VxString& vxCurrentUser(VxString& user) {
  netStartup();
  user = localUserName();
  return user;
}

VxString& vxCurrentDomain(VxString& domain) {
  netStartup();
  domain = localLogonDomain();
  return domain;
}

VxString& vxLocalHostName(VxString& name) {
  netStartup();
  name = computerName();
  if (name.length() == 0) name = "127.0.0.1";
  return name;
}

int vxSupervisorTime() {
  netStartup();
  syncTimeWithSupervisor(vxHost());
  VxTime now;
  now.setNow();
  return now.seconds();
}

char* vxPromptHidden(const char* prompt) {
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

void vxSetInstallDirFromPath(const VxString& path, int n) {
  setInstallDirectory(parentDirectory(path, n, localSeparator()), 4);
}

VxString vxDumpDataTree(const VxDataNode* node, int depth) {
  VxString text;
  dumpNode(node, depth, text);
  return text;
}

VxString vxConvertDataToXml(const VxString& text) {
  VxDataNode* tree = vxParseData(text.value());
  if (tree == nullptr) return VxString();
  const char* markup = vxFormatDataXml(tree);
  VxString result(markup ? markup : "");
  vxFreeDataNode(tree);
  return result;
}

VxString vxConvertDataToIndented(const VxString& text) {
  VxDataNode* tree = vxParseData(text.value());
  VxString result = vxDumpDataTree(tree, 0);
  vxFreeDataNode(tree);
  return result;
}

bool vxNoOp1() { return true; }

bool vxNoOp2() { return true; }

void vxSetUpClient(VxClient& client) {
  client.setSupervisor(vxHost());
  client.setTimeout(timeoutOverride > 0 ? timeoutOverride : client.config().clientTimeout());
}
