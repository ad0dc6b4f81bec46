/*
 * Turns an item number into a default text or integer by scanning one of two constant tables. An
 * integer is returned as stored; a text is put together at lookup time from a base folder and a
 * suffix, so it reflects the platform and the install directory of that moment. The install
 * directory is the only state kept here, shared by the whole process and replaced only by a source
 * of higher priority. Texts already handed out do not change with it, so sources of the directory
 * have to be applied before the paths that depend on it are looked up.
 */
#include "vx_config_defaults.h"

#include <cstdint>

#include "vx_folders.h"
#include "vx_path_text.h"

namespace {

// Below the programs folder ("C:\Program Files" on the machines the tables were written for).
const char kInstallSuffix[] = "\\zint\\vexa";

// What a text item is built from; the item's text is appended to it (a fixed item is its text alone).
enum Base {
  // The text is returned untouched, so "/src/api/perl/vx" and a lone "\" keep their separators on
  // every platform. The other bases pass their suffix through composed or do not read the text at
  // all.
  kFixed,
  kProgramFiles,
  kDataRoot,
  kDataDirectory,
  kInstallDirectory,
  kSystemDirectory,
  kTemporaryDirectory,
  kSearchPath,
  kWorkerLogPath,  // data directory + "\logs", or on an older platform system directory + "\Temp"
  kVirtualStore,   // local data + "\VirtualStore\Windows\vx.conf", or on an older platform data root + "\vx.conf"
};

// One row of the text table. built reads the text only for the bases that take a suffix; for
// kTemporaryDirectory, kSearchPath, kWorkerLogPath and kVirtualStore it is ignored, so a suffix
// entered there would have no effect.
struct TextItem {
  int item;
  Base base;
  const char* text;
};

// The first row with a matching number wins, so a second row for the same item would never be
// reached; otherwise the order of rows does not matter. The rows hold only constants and need no
// code to run at start-up, so lookups made while other files initialise find the table filled.
const TextItem kTextItems[] = {
    {VX_DEFAULT_DATA_ROOT, kDataRoot, ""},
    {VX_DEFAULT_INSTALL_DIR, kProgramFiles, kInstallSuffix},
    {VX_DEFAULT_SUPERVISOR_CONFIG_FILE, kDataRoot, "\\vx.conf"},
    {VX_DEFAULT_ITEM_3, kFixed, "/"},
    {VX_DEFAULT_ITEM_7, kFixed, "passive"},
    {VX_DEFAULT_SUPERVISOR_LOGPATH, kDataDirectory, "\\logs"},
    {VX_DEFAULT_ITEM_9, kDataDirectory, "\\logs"},
    {VX_DEFAULT_MANIFEST_LOG, kDataDirectory, "\\logs\\manifestlog"},
    {VX_DEFAULT_SUPERVISOR_LOG, kDataDirectory, "\\logs\\supelog"},
    {VX_DEFAULT_ITEM_16, kFixed, "Internal"},
    {VX_DEFAULT_ITEM_17, kFixed, "cluster"},
    {VX_DEFAULT_VXWRK_CONF, kDataRoot, "\\vxwrk.conf"},
    {VX_DEFAULT_ITEM_20, kFixed, "open"},
    {VX_DEFAULT_ITEM_21, kFixed, "enabled"},
    {VX_DEFAULT_SUPERVISOR_JOURNAL, kDataDirectory, "\\logs\\supe5.jnl"},
    {VX_DEFAULT_SUPERVISOR_TEMP_DIR, kTemporaryDirectory, ""},
    {VX_DEFAULT_ITEM_33, kFixed, "Internal"},
    {VX_DEFAULT_ITEM_34, kFixed, "none"},
    {VX_DEFAULT_SUPERVISOR_PID_FILE, kDataDirectory, "\\logs\\supervisorpid"},
    {VX_DEFAULT_SUPERVISOR_SSL_CERT, kDataRoot, "\\vxsslcert.pem"},
    {VX_DEFAULT_SUPERVISOR_SSL_KEY_FILE, kDataRoot, "\\vxsslkey.pem"},
    {VX_DEFAULT_PUBLIC_DIR, kInstallDirectory, "\\public"},
    {VX_DEFAULT_HTML_DIR, kInstallDirectory, "\\html"},
    {VX_DEFAULT_DATA_DIR, kDataDirectory, "\\data"},
    {VX_DEFAULT_WORKER_CONFIG_FILE, kDataRoot, "\\vx.conf"},
    {VX_DEFAULT_WORKER_PROXY_PROGRAM, kInstallDirectory, "\\sbin\\proxy.exe"},
    {VX_DEFAULT_WORKER_JOURNAL, kDataDirectory, "\\logs\\worker5.jnl"},
    {VX_DEFAULT_ITEM_104, kFixed, "/"},
    {VX_DEFAULT_ITEM_109, kFixed, "proxy"},
    {VX_DEFAULT_WORKER_LOGPATH, kWorkerLogPath, ""},
    {VX_DEFAULT_WORKER_TEMPLATE_PATH, kSearchPath, ""},
    {VX_DEFAULT_WORKER_LOG, kDataDirectory, "\\logs\\workerlog"},
    {VX_DEFAULT_WORKER_LOGMODE, kFixed, "remote"},
    {VX_DEFAULT_ITEM_121, kFixed, ""},
    {VX_DEFAULT_WORKER_PID_FILE, kDataDirectory, "\\logs\\workerpid"},
    {VX_DEFAULT_ITEM_123, kFixed, "local,supervisor"},
    {VX_DEFAULT_WORKER_SSL_CERT, kDataRoot, "\\vxsslcert.pem"},
    {VX_DEFAULT_WORKER_SSL_KEY_FILE, kDataRoot, "\\vxsslkey.pem"},
    {VX_DEFAULT_ITEM_129, kFixed, "vexaproxy"},
    {VX_DEFAULT_ITEM_130, kFixed, "\\"},
    {VX_DEFAULT_PERL_API_PATH, kFixed, "/src/api/perl/vx"},
    {VX_DEFAULT_ITEM_202, kFixed, "3d9b27e40c5a81f6d2e7b49a05c13f8e6a2d4b70e9c8f15a3b6d0e27c4f98a15"},
    {VX_DEFAULT_CLIENT_CONFIG_FILE, kDataRoot, "\\vx.conf"},
    {VX_DEFAULT_CLIENT_TEMPLATE_PATH, kSearchPath, ""},
    {VX_DEFAULT_CLIENT_TEMP_DIR, kTemporaryDirectory, ""},
    {VX_DEFAULT_GUI_CONFIG_FILE, kDataRoot, "\\vx.conf"},
    {VX_DEFAULT_GUI_TEMPLATE_PATH, kSearchPath, ""},
    {VX_DEFAULT_GUI_ICON_DIR, kInstallDirectory, "\\lib\\gui\\icons"},
    {VX_DEFAULT_GUI_HTML_DIR, kInstallDirectory, "\\lib\\gui\\html"},
    {VX_DEFAULT_DOCS_DIR, kInstallDirectory, "\\docs"},
    {VX_DEFAULT_GUI_TEMP_DIR, kTemporaryDirectory, ""},
    {VX_DEFAULT_GUI_PR_DIR, kInstallDirectory, "\\lib\\gui\\pr"},
    {VX_DEFAULT_GUI_WIZARD_DIR, kInstallDirectory, "\\lib\\wizard"},
    {VX_DEFAULT_DATABASE_CONFIG_FILE, kDataRoot, "\\vx.conf"},
    {VX_DEFAULT_DATABASE_HOST, kFixed, "localhost"},
    {VX_DEFAULT_ITEM_505, kFixed, "root"},
    {VX_DEFAULT_ITEM_506, kFixed, "mysql"},
    {VX_DEFAULT_MAIL_CONFIG_FILE, kDataRoot, "\\vx.conf"},
    {VX_DEFAULT_JOB_MAIL_TEMPLATE, kInstallDirectory, "\\etc\\job.mail"},
    {VX_DEFAULT_SUBJOB_MAIL_TEMPLATE, kInstallDirectory, "\\etc\\subjob.mail"},
    {VX_DEFAULT_WORK_MAIL_TEMPLATE, kInstallDirectory, "\\etc\\work.mail"},
    {VX_DEFAULT_REPORT_MAIL_TEMPLATE, kInstallDirectory, "\\etc\\report.mail"},
    {VX_DEFAULT_LEGACY_CONFIG_FILE, kSystemDirectory, "\\vx.conf"},
    {VX_DEFAULT_VIRTUALSTORE_CONFIG_FILE, kVirtualStore, ""},
};

struct IntItem {
  int item;
  int value;
};

// Numbers here are independent of those in kTextItems: 49 is a port here and a directory there. No
// row holds 0, so a 0 from configDefaultInt means that the item has no row.
const IntItem kIntItems[] = {
    {VX_DEFAULT_INT_2, 9999},
    {VX_DEFAULT_INT_4, 32},
    {VX_DEFAULT_INT_5, 256},
    {VX_DEFAULT_INT_6, 64},
    {VX_DEFAULT_SUPERVISOR_PORT, 50001},
    {VX_DEFAULT_INT_11, 127},
    {VX_DEFAULT_INT_15, 600},
    {VX_DEFAULT_INT_22, 0x3f},
    {VX_DEFAULT_INT_23, 360},
    {VX_DEFAULT_INT_24, 0x1c06},
    {VX_DEFAULT_INT_25, 720},
    {VX_DEFAULT_INT_29, 8},
    {VX_DEFAULT_INT_31, 9999},
    {VX_DEFAULT_INT_36, 1200},
    {VX_DEFAULT_INT_39, 8},
    {VX_DEFAULT_INT_40, 86400},
    {VX_DEFAULT_INT_41, 16},
    {VX_DEFAULT_INT_42, 45},
    {VX_DEFAULT_INT_43, 600},
    {VX_DEFAULT_INT_44, 0x80000},
    {VX_DEFAULT_INT_46, 600},
    {VX_DEFAULT_SUPERVISOR_HTTP_PORT, 44444},
    {VX_DEFAULT_SUPERVISOR_SUB_PORT, 50002},
    {VX_DEFAULT_INT_50, 0x80000},
    {VX_DEFAULT_INT_52, 10},
    {VX_DEFAULT_INT_53, 0x500000},
    {VX_DEFAULT_INT_54, 0x81ffff3},
    {VX_DEFAULT_INT_56, -4097},
    {VX_DEFAULT_INT_105, 500},
    {VX_DEFAULT_INT_106, 512},
    {VX_DEFAULT_INT_110, 1800},
    {VX_DEFAULT_WORKER_PORT, 50011},
    {VX_DEFAULT_INT_116, 43200},
    {VX_DEFAULT_INT_118, 10},
    {VX_DEFAULT_INT_119, 28},
    {VX_DEFAULT_INT_120, 120},
    {VX_DEFAULT_INT_126, 8},
    {VX_DEFAULT_INT_127, 256},
    {VX_DEFAULT_INT_128, 4},
    {VX_DEFAULT_INT_131, 0x80000},
    {VX_DEFAULT_INT_132, 30},
    {VX_DEFAULT_CLIENT_JOB_FLAGS, 8},
    {VX_DEFAULT_CLIENT_TIMEOUT, 600000},
    {VX_DEFAULT_INT_504, 3300},
    {VX_DEFAULT_INT_507, 1},
    {VX_DEFAULT_INT_604, 25},
    {VX_DEFAULT_INT_610, 144},
    {VX_DEFAULT_INT_701, 50002},
};

// Until a directory is set, the install directory is the default item's. Whether one was set is
// kept apart from the priority: a priority such as 256 records its low 8 bits, 0.
struct InstallState {
  // Read only while `set` is true; until then installDirectory composes the built-in path instead.
  VxString directory;
  uint8_t priority = 0;
  bool set = false;
};

// Function-local, so that files initialised before this one find it ready.
InstallState& installState() {
  static InstallState state;
  return state;
}

// Moves the data root, and with it the configuration files, between the two layouts. Major version
// 6 is Windows Vista, the release that introduced the VirtualStore folder used by kVirtualStore.
bool isNewPlatform() { return platformMajorVersion() >= 6; }

// `base` followed by `suffix`, whose '\' separators become the local separator.
VxString composed(VxString base, const char* suffix) {
  // Only the suffix is converted; the base is taken as it comes. With '/' as the separator,
  // "\logs\workerlog" is appended as "/logs/workerlog".
  const char separator = localSeparator();
  for (const char* c = suffix; *c; ++c) base.appendChar(*c == '\\' ? separator : *c);
  return base;
}

// The older layout adds no folder of its own, so there item 1 and item 1001 both give "vx.conf"
// directly in the system directory. The capitals differ from those in kInstallSuffix, which
// matters on a case-sensitive file system.
VxString dataRoot() { return isNewPlatform() ? composed(commonDataDirectory(), "\\Zint\\Vexa") : systemDirectory(); }

// On an older platform the logs, journals and pid files follow setInstallDirectory; on a newer one
// they stay under the data root whatever the install directory is.
VxString dataDirectory() { return isNewPlatform() ? dataRoot() : installDirectory(); }

// The install directory's "types", then "jobtypes" beside the install directory, then the same under
// "C:\Program Files (x86)" for an install directory under "C:\Program Files".
VxString jobTypeSearchPath() {
  // For "C:\Program Files\zint\vexa" the result is "C:\Program Files\zint\vexa\types;C:\Program
  // Files\zint\jobtypes;C:\Program Files (x86)\zint\jobtypes". The parent ends in a separator,
  // which is why "jobtypes" is appended without one. An install directory outside the programs
  // folder leaves the third entry equal to the second.
  const VxString install = installDirectory();
  const VxString parent = parentDirectory(install, 1, localSeparator());
  const VxString parent86 = parent.replaceAll(programFilesDirectory(), programFilesX86Directory());
  VxString path = composed(install, "\\types");
  path.appendChar(';').append(parent).appendText("jobtypes;").append(parent86).appendText("jobtypes");
  return path;
}

VxString built(const TextItem& entry) {
  switch (entry.base) {
    case kFixed: return VxString(entry.text);
    // Built from the programs folder and not from installDirectory, so item 0 remains the built-in
    // path even after another directory has been set.
    case kProgramFiles: return composed(programFilesDirectory(), entry.text);
    case kDataRoot: return composed(dataRoot(), entry.text);
    case kDataDirectory: return composed(dataDirectory(), entry.text);
    case kInstallDirectory: return composed(installDirectory(), entry.text);
    case kSystemDirectory: return composed(systemDirectory(), entry.text);
    case kTemporaryDirectory: return temporaryDirectory();
    case kSearchPath: return jobTypeSearchPath();
    case kWorkerLogPath:
      return isNewPlatform() ? composed(dataDirectory(), "\\logs") : composed(systemDirectory(), "\\Temp");
    case kVirtualStore:
      return isNewPlatform() ? composed(localDataDirectory(), "\\VirtualStore\\Windows\\vx.conf")
                             : composed(dataRoot(), "\\vx.conf");
  }
  // Reached only for a base that no case handles. The switch has no default, so compilers that
  // check enum switches can report a newly added base that was forgotten here.
  return VxString();
}

}  // namespace

VxString configDefaultString(int item) {
  for (const TextItem& entry : kTextItems) {
    if (entry.item == item) return built(entry);
  }
  return VxString();
}

int configDefaultInt(int item) {
  for (const IntItem& entry : kIntItems) {
    if (entry.item == item) return entry.value;
  }
  return 0;
}

VxString alternateDefaultString(int item) {
  // The emptied items are the configuration file paths of the numbered groups; the legacy and
  // VirtualStore files, 1001 and 1002, still come from the main table.
  switch (item) {
    case 1:
    case 101:
    case 301:
    case 401:
    case 501:
    case 601: return VxString();
    case 17: return VxString("priority");
    default: return configDefaultString(item);
  }
}

int alternateDefaultInt(int item) {
  switch (item) {
    case 22: return 16;
    case 24: return 4630;
    case 54: return -1;
    // Item 107 has no row in kIntItems, so configDefaultInt gives 0 for it where this set gives 1.
    case 107: return 1;
    default: return configDefaultInt(item);
  }
}

VxString installDirectory() {
  const InstallState& state = installState();
  // Composed directly instead of through configDefaultString, with the same base and suffix as the
  // row of item 0; the shared kInstallSuffix keeps the two equal.
  return state.set ? state.directory : composed(programFilesDirectory(), kInstallSuffix);
}

void setInstallDirectory(const VxString& directory, int priority) {
  InstallState& state = installState();
  // An equal priority loses, so the first of two sources of the same rank stays: after 2 and then
  // 4, a later 3 or another 4 changes nothing. As the record starts at 0, a priority of 0 or below
  // is never accepted.
  if (directory.length() == 0 || priority <= static_cast<int>(state.priority)) return;
  state.directory = directory;
  state.priority = static_cast<uint8_t>(priority & 0xff);
  state.set = true;
}

// All three fields go back together: a priority left behind would keep refusing lower sources, and
// a `set` left true would make installDirectory return the emptied text.
void resetInstallDirectory() {
  InstallState& state = installState();
  state.directory.clear();
  state.priority = 0;
  state.set = false;
}
