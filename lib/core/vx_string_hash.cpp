#include "vx_string_hash.h"

VxString VxStringHash::typeName() const { return VxString("string_hash"); }

VxStringHash& VxStringHash::assign(const VxStringHash& other) {
  copyFrom(other);
  return *this;
}
