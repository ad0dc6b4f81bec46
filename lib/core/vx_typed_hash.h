// VxTypedHash: a named hash class. It adds its own class id and type name to the template and
// nothing else (see VxTypedList).
#pragma once

#include "vx_hash.h"

template <class Self, class T>
class VxTypedHash : public VxHash<T> {
 public:
  int classId() const override { return Self::kClassId; }
  VxString typeName() const override { return VxString(Self::kTypeName); }
};

template <class Self, class T>
struct VxFixedTypeName<VxTypedHash<Self, T>> : std::true_type {
  static constexpr const char* kName = Self::kTypeName;
};
