#include "vx_config_calls.h"

#include <cstring>

#include "vx_config_defaults.h"
#include "vx_err.h"
#include "vx_files.h"

bool vxLoadWorkerConfig(VxConfig& config) {
  config.readFile(configDefaultString(VX_DEFAULT_WORKER_CONFIG_FILE));
  return true;
}

bool vxSaveClientConfig(const VxConfig& config) {
  const VxString path = configDefaultString(VX_DEFAULT_CLIENT_CONFIG_FILE);
  const VxString text = config.writeFromTemplate(path);
  int error = 0;
  if (replaceFile(path.value(), text.value(), text.length(), &error)) return true;
  VxErr& last = vxLastError();
  last.setValue("PATH", path);
  last.setValue("ERROR", std::strerror(error));
  last.setNumber(VX_ERROR_WRITE_FAILED);
  return false;
}
