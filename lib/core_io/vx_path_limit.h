// The library's limit on the length of a path it examines, Windows' MAX_PATH, kept on every
// platform: a path of VX_MAX_PATH characters or more is refused after the line
//   WARNING: <path> exceeds MAX_PATH.
// has gone to the library log, under its lock.
#pragma once

#include "vx_string.h"

// The length from which a path is refused.
constexpr int VX_MAX_PATH = 260;

// True when the path is shorter than VX_MAX_PATH; false, after the warning, when it is not.
bool withinMaxPath(const VxString& path);
