/*
 * Stores named texts and replaces "$" references to them in one left-to-right pass. Inserted text
 * is not scanned again, so a value that contains '$' cannot start another expansion.
 */
#include "vx_macro.h"

#include "vx_record_forms.h"

namespace {

// Explicit ranges keep the test independent of the locale and valid for negative char values.
bool isNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

VxMacro& VxMacro::assign(const VxMacro& other) {
  values_.assign(other.values_);
  return *this;
}

void VxMacro::setValue(const VxString& name, const VxString& value) { values_.insert(new VxString(value), name); }

VxString* VxMacro::value(const VxString& name, VxString& out) const {
  const VxString* stored = values_.find(name);
  if (stored == nullptr) return nullptr;
  out.assign(*stored);
  return &out;
}

VxString VxMacro::expand(const VxString& text) const {
  VxString out;
  const char* p = text.value();
  const int n = text.length();
  int i = 0;
  while (i < n) {
    // Copy the run up to the next reference in one piece.
    int start = i;
    while (i < n && p[i] != '$') ++i;
    if (i > start) out.appendBytes(p + start, i - start);
    if (i >= n) break;
    ++i;  // the '$'

    VxString name;
    if (i < n && p[i] == '(') {
      start = ++i;
      while (i < n && p[i] != ')') ++i;
      name.assignBytes(p + start, i - start);
      if (i < n) ++i;  // the ')'
    } else {
      // With X stored as 1, "a$X-b" gives "a1-b": the '-' ends the name and opens the next copied
      // run.
      start = i;
      while (i < n && isNameByte(p[i])) ++i;
      name.assignBytes(p + start, i - start);
    }

    // A stored value wins even when it is empty; the resolver is then not asked.
    if (const VxString* stored = values_.find(name)) {
      out.append(*stored);
    } else if (resolver_) {
      VxString resolved;
      // Text written by a resolver that returns false is discarded.
      if (resolver_(name, resolved)) out.append(resolved);
    }
  }
  return out;
}

// The pack operations of the records of vx_macro.h (see vx_record_forms.h).
template class VxRecord<VxMacro>;
