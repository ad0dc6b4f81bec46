#include "vx_folders.h"

#include <cstdlib>

VxString temporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  VxString path(dir && dir[0] ? dir : "/tmp");
  int n = path.length();
  while (n > 0 && path.charAt(n - 1) == '/') --n;
  return VxString(path.value(), n);
}
