#include "vx_option.h"

#include <cstring>

int VxOption::matchLength(const VxString& text) const {
  const int n = text.length();
  if (n == 0 || n > name_.length()) return 0;
  return std::memcmp(text.value(), name_.value(), n) == 0 ? n : 0;
}
