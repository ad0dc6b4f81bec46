/*
 * Passes a path of 259 characters, logs and refuses one of 260.
 */
#include "vx_path_limit.h"

#include "vx_log_stream.h"

bool withinMaxPath(const VxString& path) {
  if (path.length() < VX_MAX_PATH) return true;
  vxLogLine("WARNING: ", path, " exceeds MAX_PATH.");
  return false;
}
