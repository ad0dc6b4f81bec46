// The folders the library keeps its files in.
#pragma once

#include "vx_string.h"

// The temporary directory: $TMPDIR when set and not empty, else /tmp; without a trailing slash.
// Never fails.
VxString temporaryDirectory();
