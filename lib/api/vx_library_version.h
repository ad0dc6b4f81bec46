// The library's own version, as the client calls report it.
#pragma once

#include "vx_string.h"

constexpr const char* VX_LIBRARY_VERSION = "5.4-0";

// Assigns VX_LIBRARY_VERSION to `version` and returns it.
VxString& vxVersion(VxString& version);
