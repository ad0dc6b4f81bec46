/*
 * Reads the worker settings and writes the client settings back, each at a path looked up among
 * the configuration defaults. A save checks, renders and then replaces; a failed check or
 * replacement fills the last error and ends the call.
 */
#include "vx_config_calls.h"

#include <cstring>

#include "vx_config_defaults.h"
#include "vx_err.h"
#include "vx_replace_file.h"
#include "vx_guard.h"

static bool loadWorkerConfig(VxConfig& config) {
  config.readFile(configDefaultString(VX_DEFAULT_WORKER_CONFIG_FILE));
  return true;
}

static bool saveClientConfig(const VxConfig& config) {
  VxString key;
  if (config.findInexactOption(key)) {
    VxErr& last = vxLastError();
    last.setValue("KEY", key);
    last.setNumber(VX_ERROR_INEXACT_OPTION);
    return false;
  }
  const VxString path = configDefaultString(VX_DEFAULT_CLIENT_CONFIG_FILE);
  // The text is complete before the file is touched, because the same path is read as the template
  // and then overwritten.
  const VxString text = config.writeFromTemplate(path);
  int error = 0;
  if (replaceFile(path.value(), text.value(), text.length(), &error)) return true;
  VxErr& last = vxLastError();
  last.setValue("PATH", path);
  last.setValue("ERROR", std::strerror(error));
  last.setNumber(VX_ERROR_WRITE_FAILED);
  return false;
}

// The public calls: no exception leaves them (vx_guard.h).
bool vxLoadWorkerConfig(VxConfig& config) {
  return vxGuarded(false, [&] { return loadWorkerConfig(config); });
}
bool vxSaveClientConfig(const VxConfig& config) {
  return vxGuarded(false, [&] { return saveClientConfig(config); });
}
