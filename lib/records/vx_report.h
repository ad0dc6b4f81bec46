// VxReport: a report on one subjob (class id 43, "report"): the subjob, its run statistics and
// excerpts of its standard-output and standard-error logs.
//
// A new report holds a new subjob, new statistics and two new logs. Both forms write subjob
// (tag 2), job_stats (1), out_log (3) and err_log (4), in that order. Copies copy all four.
#pragma once

#include "vx_job_stats.h"
#include "vx_log.h"
#include "vx_record.h"
#include "vx_subjob.h"

class VxReport : public VxRecord<VxReport> {
 public:
  static constexpr int kClassId = 43;
  static constexpr const char* kTypeName = "report";
  static const VxMembers<VxReport>& members() {
    static const VxMembers<VxReport> m = {
        vxMember<&VxReport::subjob_>("subjob", 2),
        vxMember<&VxReport::jobStats_>("job_stats", 1),
        vxMember<&VxReport::outLog_>("out_log", 3),
        vxMember<&VxReport::errLog_>("err_log", 4),
    };
    return m;
  }

  VxReport() = default;
  VxReport(const VxReport& other) = default;
  VxReport& operator=(const VxReport& other) = default;
  VxReport& copyFrom(const VxReport& other) { return *this = other; }

  VxSubjob& subjob() { return subjob_; }
  const VxSubjob& subjob() const { return subjob_; }
  VxJobStats& jobStats() { return jobStats_; }
  const VxJobStats& jobStats() const { return jobStats_; }
  VxLog& outLog() { return outLog_; }
  const VxLog& outLog() const { return outLog_; }
  VxLog& errLog() { return errLog_; }
  const VxLog& errLog() const { return errLog_; }
  void setSubjob(const VxSubjob& subjob) { subjob_.copyFrom(subjob); }
  void setJobStats(const VxJobStats& stats) { jobStats_.copyFrom(stats); }

 private:
  VxSubjob subjob_;
  VxJobStats jobStats_;
  VxLog outLog_;
  VxLog errLog_;
};

// The pack operations of these records are compiled once, in vx_report.cpp (see vx_record_forms.h).
extern template class VxRecord<VxReport>;
