/*
 * Hands the library's version text out through the caller's own string.
 */
#include "vx_library_version.h"

VxString& vxVersion(VxString& version) {
  version = VX_LIBRARY_VERSION;
  return version;
}
