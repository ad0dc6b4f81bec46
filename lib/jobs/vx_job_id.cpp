/*
 * Converts job references to and from their short text. Both stream operators print through
 * text(), so standard streams and the log show the same form.
 */
#include "vx_job_id.h"

#include "vx_record_forms.h"
#include <ostream>

#include "vx_log_stream.h"
#include "vx_remainder.h"

VxString VxJobId::text() const {
  VxString out;
  out.appendInt(id_);
  if (subId_ == kAllSubjobs) {
    out.appendText(".*");
  } else if (subId_ >= 0) {
    out.appendChar('.');
    out.appendInt(subId_);
  }
  return out;
}

void VxJobId::setText(const VxString& text) {
  const char* bytes = text.value();
  const int n = text.length();
  int dot = 0;
  while (dot < n && bytes[dot] != '.') ++dot;
  id_ = VxString(bytes, dot).toInt();
  // Set before the early return, so a text without a sub id clears any earlier one. For "12." dot
  // is 2 and n is 3, so 3 >= 3 returns here.
  subId_ = kWholeJob;
  if (dot + 1 >= n) return;  // no "." or nothing after it
  const VxString sub(bytes + dot + 1, n - dot - 1);
  subId_ = sub.length() == 1 && sub.charAt(0) == '*' ? kAllSubjobs : sub.toInt();
}

int VxJobId::idModulo(int n) const { return vxRemainder(id_, n); }

std::ostream& operator<<(std::ostream& os, const VxJobId& id) { return os << id.text(); }

VxLogStream& operator<<(VxLogStream& log, const VxJobId& id) { return log << id.text(); }

// The pack operations of the records of vx_job_id.h (see vx_record_forms.h).
template class VxRecord<VxJobId>;
template class VxList<VxJobId>;
