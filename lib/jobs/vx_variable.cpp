#include "vx_variable.h"

#include "vx_record_forms.h"
#include <ostream>

VxString variableScopeWord(int cls) {
  switch (cls) {
    case VX_VARIABLE_JOB: return VxString("job");
    case VX_VARIABLE_GLOBAL: return VxString("global");
    case VX_VARIABLE_HOST: return VxString("host");
    case VX_VARIABLE_SCOPED: return VxString("scoped");
    default: return VxString("unknown");
  }
}

int variableScopeOfWord(const VxString& word) {
  if (word.equals("host")) return VX_VARIABLE_HOST;
  if (word.equals("scoped")) return VX_VARIABLE_SCOPED;
  if (word.equals("global")) return VX_VARIABLE_GLOBAL;
  if (word.equals("job")) return VX_VARIABLE_JOB;
  return VX_VARIABLE_UNKNOWN;
}

namespace {

// Appends the characters from pos up to the end, a "." or (when dashStops) a "-" to word, and moves
// pos past that "." or "-" when there is one.
void collectWord(const VxString& text, int& pos, bool dashStops, VxString& word) {
  const int n = text.length();
  const char* p = text.value();
  const int start = pos;
  while (pos < n && p[pos] != '.' && !(dashStops && p[pos] == '-')) ++pos;
  word.appendBytes(p + start, pos - start);
  if (pos < n) ++pos;
}

}  // namespace

void parseVariableKey(const VxString& key, int& pid, int& cls, VxString& name) {
  int pos = 0;
  VxString word;
  collectWord(key, pos, true, word);
  if (word.isInteger()) {
    pid = word.toInt();
    word.clear();
    collectWord(key, pos, false, word);
  }
  cls = variableScopeOfWord(word);
  // Through a copy: the key may be the name itself.
  const VxString rest(key.value() + pos, key.length() - pos);
  name.clear();
  name.append(rest);
}

VxString VxVariable::key() const {
  VxString text;
  if (cls_ != VX_VARIABLE_GLOBAL) {
    text.appendInt(pid_);
    text.appendChar('-');
  }
  text.append(variableScopeWord(cls_));
  text.appendChar('.');
  text.append(name_);
  return text;
}

std::ostream& operator<<(std::ostream& os, const VxVariable& variable) { return os << variable.value(); }

// The pack operations of the records of vx_variable.h (see vx_record_forms.h).
template class VxRecord<VxVariable>;
template class VxList<VxVariable>;
template class VxHash<VxVariable>;
