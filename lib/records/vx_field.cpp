#include "vx_field.h"

#include "vx_record_forms.h"
#include <cstring>

void VxField::setText(const VxString& text) {
  const char first = text.charAt(0);
  if (first == 0 || std::strchr(kSigns, first) == nullptr) {
    name_ = text;
    return;
  }
  sign_ = first;
  name_ = VxString(text.value() + 1, text.length() - 1);
}

// The pack operations of the records of vx_field.h (see vx_record_forms.h).
template class VxRecord<VxField>;
template class VxList<VxField>;
