#include "vx_work.h"
#include "vx_remainder.h"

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

int VxWork::pidModulo(int n) const { return vxRemainder(pid_, n); }
