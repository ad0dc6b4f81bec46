#include "vx_post.h"

#include "vx_record_forms.h"

void VxPost::setTriggers(const char* bytes, int n) { triggers_.assignBytesOrClear(bytes, n); }

VxCallback VxPost::toCallback() const {
  VxString code = address_.text();
  code.appendChar(':').appendInt(port_);
  VxCallback callback;
  callback.setPid(pid_);
  callback.setTriggers(triggers_);
  callback.setLanguage(VX_LANGUAGE_POST);
  callback.setCode(code);
  return callback;
}

// The pack operations of the records of vx_post.h (see vx_record_forms.h).
template class VxRecord<VxPost>;
template class VxList<VxPost>;
