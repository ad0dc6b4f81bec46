#include "vx_work.h"

void VxWork::setBytes(VxString& text, const char* bytes, int n) {
  if (bytes == nullptr || n <= 0) {
    text.clear();
  } else {
    text.assignBytes(bytes, n);
  }
}

VxString VxWork::idString() const {
  VxString text;
  text.appendInt(pid_);
  text.appendChar(':');
  text.append(name_);
  return text;
}

int VxWork::pidModulo(int n) const {
  // n of -1 is left out as well: INT_MIN % -1 overflows, and every remainder by -1 is 0.
  if (n == 0 || n == -1) return 0;
  return pid_ % n;
}
