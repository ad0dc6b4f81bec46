#include "vx_string_hash.h"

#include "vx_record_forms.h"

VxString VxStringHash::typeName() const { return VxString("string_hash"); }

VxStringHash& VxStringHash::assign(const VxStringHash& other) {
  copyFrom(other);
  return *this;
}

// The pack operations of the records of vx_string_hash.h (see vx_record_forms.h).
template class VxHash<VxString>;
