/*
 * Converts a host record to and from its "host:port" text, which is also what the stream operator
 * prints.
 */
#include "vx_host_name.h"

#include "vx_record_forms.h"
#include <ostream>

VxString VxHostName::text() const {
  VxString out = host_;
  if (port_ != 0) out.appendChar(':').appendInt(port_);
  return out;
}

void VxHostName::setText(const VxString& text) {
  const char* bytes = text.value();
  const int n = text.length();
  int colon = 0;
  while (colon < n && bytes[colon] != ':') ++colon;
  if (colon == n) {
    host_ = text;
    port_ = 0;
    return;
  }
  // For "a:80:1" colon is 1, so the host becomes "a" and toInt gets "80:1", of which it takes the
  // leading 80.
  host_ = VxString(bytes, colon);
  port_ = VxString(bytes + colon + 1, n - colon - 1).toInt();
}

std::ostream& operator<<(std::ostream& os, const VxHostName& name) { return os << name.text(); }

// The pack operations of the records of vx_host_name.h (see vx_record_forms.h).
template class VxRecord<VxHostName>;
template class VxList<VxHostName>;
