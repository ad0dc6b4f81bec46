// VxStringHash: the library's plain string-to-string map (class id 56, "string_hash").
//
// Keys and values are owned VxString copies. Both forms are those of VxHash: a count under tag 1,
// then per entry the key under tag 10 and the value under tag 30; in the text form the members
// "key" and "element", later pairs numbered.
#pragma once

#include "vx_hash.h"

class VxStringHash : public VxHash<VxString> {
 public:
  static constexpr int kClassId = 56;

  VxStringHash() = default;
  VxStringHash(const VxStringHash& other) : VxHash<VxString>(other) {}
  // Copies the entries only; this hash keeps its own pack state.
  VxStringHash& operator=(const VxStringHash& other) { return assign(other); }

  int classId() const override { return kClassId; }
  VxString typeName() const override;

  // Deep copy: this hash is emptied and every entry of `other` is inserted anew as a copy of its
  // key and value, so that each one is found under this table's own size and probing, also when
  // `other` has grown or holds removed entries.
  VxStringHash& assign(const VxStringHash& other);
};

// The pack operations of these records are compiled once, in vx_string_hash.cpp (see vx_record_forms.h).
extern template class VxHash<VxString>;
