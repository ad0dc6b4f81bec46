/*
 * Turns the access number and group name into one text and back, splitting at the first colon.
 */
#include "vx_group_access.h"

#include "vx_record_forms.h"

VxString VxGroupAccess::text() const {
  VxString out;
  out.appendInt(access_).appendChar(':').append(name_);
  return out;
}

void VxGroupAccess::setText(const VxString& text) {
  const char* bytes = text.value();
  const int n = text.length();
  int colon = 0;
  while (colon < n && bytes[colon] != ':') ++colon;
  access_ = VxString(bytes, colon).toInt();
  if (colon == n) {
    name_.clear();
  } else {
    // With "3:a:b", colon is 1 and n is 5, so the three bytes from offset 2 give "a:b".
    name_ = VxString(bytes + colon + 1, n - colon - 1);
  }
}

// The pack operations of the records of vx_group_access.h (see vx_record_forms.h).
template class VxRecord<VxGroupAccess>;
template class VxList<VxGroupAccess>;
