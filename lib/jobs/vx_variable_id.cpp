#include "vx_variable_id.h"

#include "vx_record_forms.h"
#include <ostream>

#include "vx_log_stream.h"

VxString VxVariableId::key() const {
  VxString text;
  text.appendInt(pid_);
  text.appendChar('-');
  text.append(variableScopeWord(cls_));
  text.appendChar('.');
  text.append(name_);
  return text;
}

VxString VxVariableId::text() const {
  VxString out;
  out.appendInt(pid_);
  if (name_.length() > 0) {
    out.appendChar('_');
    out.append(name_);
  }
  return out;
}

void VxVariableId::setText(const VxString& text) {
  const char* p = text.value();
  const int n = text.length();
  int cut = 0;
  while (cut < n && p[cut] != '_') ++cut;
  // Through copies: the text may be the name itself.
  const VxString pid(p, cut);
  const VxString rest(cut < n ? p + cut + 1 : p, cut < n ? n - cut - 1 : 0);
  pid_ = pid.toInt();
  name_ = rest;  // an earlier name never survives into the new one
}

std::ostream& operator<<(std::ostream& os, const VxVariableId& id) { return os << id.text(); }

VxLogStream& operator<<(VxLogStream& log, const VxVariableId& id) { return log << id.text(); }

// The pack operations of the records of vx_variable_id.h (see vx_record_forms.h).
template class VxRecord<VxVariableId>;
template class VxList<VxVariableId>;
