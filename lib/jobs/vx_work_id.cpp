#include "vx_work_id.h"

#include "vx_record_forms.h"
#include <ostream>

#include "vx_log_stream.h"

VxString VxWorkId::text() const {
  VxString out;
  out.appendInt(id_);
  if (name_.length() > 0) {
    out.appendChar(':');
    out.append(name_);
  }
  return out;
}

void VxWorkId::setText(const VxString& text) {
  const char* bytes = text.value();
  const int n = text.length();
  int colon = 0;
  while (colon < n && bytes[colon] != ':') ++colon;
  id_ = VxString(bytes, colon).toInt();
  // The name is the text after ":" (none without one); an earlier name never survives into it.
  name_.clear();
  if (colon + 1 < n) name_.appendBytes(bytes + colon + 1, n - colon - 1);
}

std::ostream& operator<<(std::ostream& os, const VxWorkId& id) { return os << id.text(); }

VxLogStream& operator<<(VxLogStream& log, const VxWorkId& id) { return log << id.text(); }

// The pack operations of the records of vx_work_id.h (see vx_record_forms.h).
template class VxRecord<VxWorkId>;
template class VxList<VxWorkId>;
