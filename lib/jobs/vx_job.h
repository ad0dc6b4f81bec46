// VxJob: the job record (class id 1, "job").
#pragma once

#include "vx_record.h"

class VxJob : public VxRecord<VxJob> {
 public:
  static constexpr int kClassId = 1;
  static constexpr const char* kTypeName = "job";
  static const VxMembers<VxJob>& members() {
    static const VxMembers<VxJob> m = {};
    return m;
  }
};
