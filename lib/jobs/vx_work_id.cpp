#include "vx_work_id.h"

#include <ostream>

#include "vx_log_stream.h"

void VxWorkId::toText(VxString& out) const {
  out.clear();
  out.appendInt(id_);
  if (name_.length() > 0) {
    out.appendChar(':');
    out.append(name_);
  }
}

void VxWorkId::fromText(const VxString& text) {
  const char* bytes = text.value();
  const int n = text.length();
  int colon = 0;
  while (colon < n && bytes[colon] != ':') ++colon;
  id_ = VxString(bytes, colon).toInt();
  // The name is the text after ":" (none without one); an earlier name never survives into it.
  name_.clear();
  if (colon + 1 < n) name_.appendBytes(bytes + colon + 1, n - colon - 1);
}

std::ostream& operator<<(std::ostream& os, const VxWorkId& id) {
  VxString text;
  id.toText(text);
  return os << text;
}

VxLogStream& operator<<(VxLogStream& log, const VxWorkId& id) {
  VxString text;
  id.toText(text);
  return log << text;
}
