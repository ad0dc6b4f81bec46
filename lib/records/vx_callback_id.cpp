/*
 * Converts a callback reference to and from its text form, which the two stream operators also
 * print.
 */
#include "vx_callback_id.h"

#include "vx_record_forms.h"
#include <ostream>

#include "vx_log_stream.h"

VxString VxCallbackId::text() const {
  VxString out(id_);
  if (callid_ == kAllCalls) {
    out.appendText("^*");
  } else if (callid_ >= 0) {
    out.appendChar('^');
    out.appendInt(callid_);
  }
  return out;
}

void VxCallbackId::setText(const VxString& text) {
  const char* bytes = text.value();
  const int n = text.length();
  int caret = 0;
  while (caret < n && bytes[caret] != '^') ++caret;
  id_ = VxString(bytes, caret).toInt();
  // Reset first, so a call id held from before does not survive a text that names none.
  callid_ = kNone;
  // Without a "^" caret equals n; for "12^" caret is 2 and n is 3, so both cases stop here.
  if (caret + 1 >= n) return;  // no "^" or nothing after it
  const VxString call(bytes + caret + 1, n - caret - 1);
  callid_ = call.length() == 1 && call.charAt(0) == '*' ? kAllCalls : call.toInt();
}

std::ostream& operator<<(std::ostream& os, const VxCallbackId& id) { return os << id.text(); }

VxLogStream& operator<<(VxLogStream& log, const VxCallbackId& id) { return log << id.text(); }

// The pack operations of the records of vx_callback_id.h (see vx_record_forms.h).
template class VxRecord<VxCallbackId>;
template class VxList<VxCallbackId>;
