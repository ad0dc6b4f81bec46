// VxWorkList: a job's agenda, the list of its work items (class id 15, "work_list"), with the
// in-memory status and tally of VxTalliedList; VxWorkHash: work items under text keys.
#pragma once

#include "vx_tallied_list.h"
#include "vx_typed_hash.h"
#include "vx_work.h"

class VxWorkList : public VxTalliedList<VxWorkList, VxWork> {
 public:
  static constexpr int kClassId = 15;
  static constexpr const char* kTypeName = "work_list";
};

// Work items under text keys (class id 70, "work_hash"), as an assignment carries them.
class VxWorkHash : public VxTypedHash<VxWorkHash, VxWork> {
 public:
  static constexpr int kClassId = 70;
  static constexpr const char* kTypeName = "work_hash";
};

// The pack operations of these records are compiled once, in vx_work_list.cpp (see vx_record_forms.h).
extern template class VxList<VxWork>;
extern template class VxHash<VxWork>;
