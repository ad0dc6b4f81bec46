#include "vx_work.h"

#include "vx_record_forms.h"
#include "vx_remainder.h"

VxString VxWork::idString() const {
  VxString text;
  text.appendInt(pid_);
  text.appendChar(':');
  text.append(name_);
  return text;
}

int VxWork::pidModulo(int n) const { return vxRemainder(pid_, n); }

// The pack operations of the records of vx_work.h (see vx_record_forms.h).
template class VxRecord<VxWork>;
