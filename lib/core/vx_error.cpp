#include "vx_error.h"

#include "vx_record_forms.h"

VxError::VxError(const VxString& value) : value_(value) {}

VxError& VxError::assign(const VxError& other) {
  value_.assign(other.value_);
  return *this;
}

void VxError::setValue(const VxString& value) { value_.assign(value); }

// The pack operations of the records of vx_error.h (see vx_record_forms.h).
template class VxRecord<VxError>;
