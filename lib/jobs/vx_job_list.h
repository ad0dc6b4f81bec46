// VxJobList: a list of jobs (class id 5, "job_list"), the payload of a submission and of the
// replies that carry jobs.
#pragma once

#include "vx_job.h"
#include "vx_typed_list.h"

class VxJobList : public VxTypedList<VxJobList, VxJob> {
 public:
  static constexpr int kClassId = 5;
  static constexpr const char* kTypeName = "job_list";
};
