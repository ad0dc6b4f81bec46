// VxSubjobList: a job's subjobs, or those running on a host (class id 6, "subjob_list"), with the
// in-memory status and tally of VxTalliedList.
#pragma once

#include "vx_subjob.h"
#include "vx_tallied_list.h"

class VxSubjobList : public VxTalliedList<VxSubjobList, VxSubjob> {
 public:
  static constexpr int kClassId = 6;
  static constexpr const char* kTypeName = "subjob_list";
};

// The pack operations of these records are compiled once, in vx_subjob_list.cpp (see vx_record_forms.h).
extern template class VxList<VxSubjob>;
