// VxJobList: a list of jobs (class id 5, "job_list"), the payload of a submission and of the
// replies that carry jobs.
#pragma once

#include "vx_job.h"
#include "vx_list.h"

class VxJobList : public VxList<VxJob> {
 public:
  static constexpr int kClassId = 5;
  int classId() const override { return kClassId; }
  VxString typeName() const override { return VxString("job_list"); }
};
