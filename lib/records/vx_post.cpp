#include "vx_post.h"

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
