#include "vx_error.h"

VxError::VxError(const VxString& value) : value_(value) {}

VxError& VxError::assign(const VxError& other) {
  value_.assign(other.value_);
  return *this;
}

void VxError::setValue(const VxString& value) { value_.assign(value); }
