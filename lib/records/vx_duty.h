// VxDuty: one job, one of its subjobs and the host that runs it, in one record (class id 44,
// "duty"); VxDutyList (45, "duty_list") is the reply of the duty query.
//
// A new duty holds a default job, subjob and host and a clear local flag, which is kept in memory
// only. Both forms carry subjob (tag 2), job (tag 1) and host (tag 3), in that order. Copies are
// deep and take the local flag too; the pack state stays each record's own.
#pragma once

#include "vx_host.h"
#include "vx_job.h"
#include "vx_record.h"
#include "vx_subjob.h"
#include "vx_typed_list.h"

class VxDuty : public VxRecord<VxDuty> {
 public:
  static constexpr int kClassId = 44;
  static constexpr const char* kTypeName = "duty";
  // Write order of both forms (not tag order).
  static const VxMembers<VxDuty>& members() {
    static const VxMembers<VxDuty> m = {
        vxMember<&VxDuty::subjob_>("subjob", 2),
        vxMember<&VxDuty::job_>("job", 1),
        vxMember<&VxDuty::host_>("host", 3),
    };
    return m;
  }

  VxDuty() = default;
  VxDuty(const VxDuty& other) = default;
  VxDuty& operator=(const VxDuty& other) = default;
  VxDuty& copyFrom(const VxDuty& other) { return *this = other; }

  // The duty's own members.
  VxJob& job() { return job_; }
  const VxJob& job() const { return job_; }
  VxSubjob& subjob() { return subjob_; }
  const VxSubjob& subjob() const { return subjob_; }
  VxHost& host() { return host_; }
  const VxHost& host() const { return host_; }
  bool localFlag() const { return localFlag_; }

  void setJob(const VxJob& job) { job_ = job; }
  void setSubjob(const VxSubjob& subjob) { subjob_ = subjob; }
  void setHost(const VxHost& host) { host_ = host; }
  void setLocalFlag(bool flag) { localFlag_ = flag; }

 private:
  VxJob job_;
  VxSubjob subjob_;
  VxHost host_;
  bool localFlag_ = false;
};

class VxDutyList : public VxTypedList<VxDutyList, VxDuty> {
 public:
  static constexpr int kClassId = 45;
  static constexpr const char* kTypeName = "duty_list";
};

// The pack operations of these records are compiled once, in vx_duty.cpp (see vx_record_forms.h).
extern template class VxRecord<VxDuty>;
extern template class VxList<VxDuty>;
