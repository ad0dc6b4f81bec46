// The containers of configuration records.
//
// VxConfigList: a list of VxConfig records (class id 51, "config_list"); the class factory makes
// it for class id 51.
// VxConfigHash: VxConfig records keyed by name (a section table, an administration order's
// configuration set). It answers the same class id and type name as the list; a record holding
// one reads it back into that member, and the factory never makes one.
//
// Both own their records (and the hash its keys). Every record read is made by VxConfig's default
// constructor and filled from its nested object; copies copy each record.
#pragma once

#include "vx_config.h"
#include "vx_typed_hash.h"
#include "vx_typed_list.h"

class VxConfigList : public VxTypedList<VxConfigList, VxConfig> {
 public:
  static constexpr int kClassId = 51;
  static constexpr const char* kTypeName = "config_list";
};

class VxConfigHash : public VxTypedHash<VxConfigHash, VxConfig> {
 public:
  static constexpr int kClassId = 51;
  static constexpr const char* kTypeName = "config_list";
};

// The pack operations of these records are compiled once, in vx_config_list.cpp (see vx_record_forms.h).
extern template class VxList<VxConfig>;
extern template class VxHash<VxConfig>;
