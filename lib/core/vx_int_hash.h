// VxIntHash: a string-keyed hash of 32-bit integers (class id 176, "int_hash").
//
// The value slots hold the integers themselves; the hash owns its keys and nothing else. A lookup
// of an absent key answers 0, and inserting an existing key keeps one entry with the new value.
// Tagged form: the entry count under tag 1, then per entry the key (string, tag 10) and the value
// (int32, tag 30), a value 0 written like any other. An entry read without a usable int32 value
// element after its key is stored with the value 0. Text form: members "key" and "element".
#pragma once

#include "vx_typed_hash.h"

class VxIntHash : public VxTypedHash<VxIntHash, int> {
 public:
  static constexpr int kClassId = 176;
  static constexpr const char* kTypeName = "int_hash";
};

// The pack operations of these records are compiled once, in vx_int_hash.cpp (see vx_record_forms.h).
extern template class VxHash<int>;
