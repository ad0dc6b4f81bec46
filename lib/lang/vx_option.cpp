#include "vx_option.h"

#include "vx_record_forms.h"
#include <cstring>

int VxOption::matchLength(const VxString& text) const {
  const int n = text.length();
  if (n == 0 || n > name_.length()) return 0;
  return std::memcmp(text.value(), name_.value(), n) == 0 ? n : 0;
}

// The pack operations of the records of vx_option.h (see vx_record_forms.h).
template class VxRecord<VxOption>;
template class VxList<VxOption>;
