// VxAssignment: what a worker hands to a job process it starts (class id 25, "assignment"), and
// VxAssignmentList, a worker's assignments (class id 26, "assignment_list").
//
// The job, the subjob this process runs, process and thread ids, run statistics, the output and
// error positions, the work items and variables of the run (text-keyed hashes), the development
// flag, the start time and a server address. Beside these it keeps fields that never travel: the
// host name, the path map, a text, a time, three flags and two ints.
//
// A new assignment has every int 0, develop false, localFlag2 true and the other flags false,
// empty hashes and texts, times 0, an unset server address, a new job, subjob and statistics.
//
// Both forms carry fourteen elements in tag order 1 to 14; the text form writes develop as 1 or 0.
// Reading a hash adds its entries to the hash, an entry under an existing key replacing the old.
//
// Copying (constructor, copyFrom, operator=) takes the job, subjob, ids, statistics, the four
// positions, develop and the server address: not the hashes, not time_start and none of the
// fields that never travel, which keep the target's own values.
#pragma once

#include "vx_address.h"
#include "vx_job.h"
#include "vx_job_stats.h"
#include "vx_pathmap.h"
#include "vx_record.h"
#include "vx_string.h"
#include "vx_subjob.h"
#include "vx_time.h"
#include "vx_typed_list.h"
#include "vx_variable.h"
#include "vx_work_list.h"

class VxAssignment : public VxRecord<VxAssignment> {
 public:
  static constexpr int kClassId = 25;
  static constexpr const char* kTypeName = "assignment";
  static const VxMembers<VxAssignment>& members() {
    static const VxMembers<VxAssignment> m = {
        vxMember<&VxAssignment::job_>("job", 1),
        vxMember<&VxAssignment::subjob_>("subjob", 2),
        vxMember<&VxAssignment::procId_>("proc_id", 3),
        vxMember<&VxAssignment::threadId_>("thread_id", 4),
        vxMember<&VxAssignment::stats_>("stats", 5),
        vxMember<&VxAssignment::outpos_>("outpos", 6),
        vxMember<&VxAssignment::errpos_>("errpos", 7),
        vxMember<&VxAssignment::work_>("work", 8),
        vxMember<&VxAssignment::develop_>("develop", 9),
        vxMember<&VxAssignment::timeStart_>("time_start", 10),
        vxMember<&VxAssignment::variable_>("variable", 11),
        vxMember<&VxAssignment::serverAddress_>("server_address", 12),
        vxMember<&VxAssignment::outstartpos_>("outstartpos", 13),
        vxMember<&VxAssignment::errstartpos_>("errstartpos", 14),
    };
    return m;
  }

  VxAssignment() = default;
  // A new assignment, then copyFrom.
  VxAssignment(const VxAssignment& other) : VxRecord<VxAssignment>() { copyFrom(other); }
  VxAssignment& operator=(const VxAssignment& other) { return copyFrom(other); }
  VxAssignment& copyFrom(const VxAssignment& other);

  VxJob& job() { return job_; }
  const VxJob& job() const { return job_; }
  void setJob(const VxJob& job) { job_.copyFrom(job); }
  VxSubjob& subjob() { return subjob_; }
  const VxSubjob& subjob() const { return subjob_; }
  void setSubjob(const VxSubjob& subjob) { subjob_.copyFrom(subjob); }
  VxJobStats& stats() { return stats_; }
  const VxJobStats& stats() const { return stats_; }
  void setStats(const VxJobStats& stats) { stats_.copyFrom(stats); }
  VxWorkHash& work() { return work_; }
  const VxWorkHash& work() const { return work_; }
  VxVariableHash& variable() { return variable_; }
  const VxVariableHash& variable() const { return variable_; }
  VxAddress serverAddress() const { return serverAddress_; }
  void setServerAddress(const VxAddress& address) { serverAddress_.copyFrom(address); }
  VxPathmap& pathMap() { return pathMap_; }
  const VxPathmap& pathMap() const { return pathMap_; }
  VxTime& timeStart() { return timeStart_; }
  const VxTime& timeStart() const { return timeStart_; }
  VxTime& localTime() { return localTime_; }
  const VxTime& localTime() const { return localTime_; }
  const VxString& hostName() const { return hostName_; }
  void setHostName(const VxString& name) { hostName_ = name; }
  const VxString& localText() const { return localText_; }
  void setLocalText(const VxString& text) { localText_ = text; }

  int procId() const { return procId_; }
  int threadId() const { return threadId_; }
  int outpos() const { return outpos_; }
  int errpos() const { return errpos_; }
  int outstartpos() const { return outstartpos_; }
  int errstartpos() const { return errstartpos_; }
  int localInt1() const { return localInt1_; }
  int localInt2() const { return localInt2_; }
  bool develop() const { return develop_; }
  bool localFlag1() const { return localFlag1_; }
  bool localFlag2() const { return localFlag2_; }
  bool localFlag3() const { return localFlag3_; }
  VxAssignment& setProcId(int id) { return set(procId_, id); }
  VxAssignment& setThreadId(int id) { return set(threadId_, id); }
  VxAssignment& setOutpos(int position) { return set(outpos_, position); }
  VxAssignment& setErrpos(int position) { return set(errpos_, position); }
  VxAssignment& setOutstartpos(int position) { return set(outstartpos_, position); }
  VxAssignment& setErrstartpos(int position) { return set(errstartpos_, position); }
  VxAssignment& setLocalInt1(int value) { return set(localInt1_, value); }
  VxAssignment& setLocalInt2(int value) { return set(localInt2_, value); }
  VxAssignment& setDevelop(bool develop) { return set(develop_, develop); }
  VxAssignment& setLocalFlag1(bool flag) { return set(localFlag1_, flag); }
  VxAssignment& setLocalFlag2(bool flag) { return set(localFlag2_, flag); }
  VxAssignment& setLocalFlag3(bool flag) { return set(localFlag3_, flag); }

 private:
  template <class T>
  VxAssignment& set(T& field, T value) {
    field = value;
    return *this;
  }

  bool localFlag1_ = false;
  VxJob job_;
  VxSubjob subjob_;
  VxJobStats stats_;
  int procId_ = 0;
  int threadId_ = 0;
  bool localFlag2_ = true;
  bool localFlag3_ = false;
  int localInt1_ = 0;
  int outpos_ = 0;
  int errpos_ = 0;
  int outstartpos_ = 0;
  int errstartpos_ = 0;
  VxString hostName_;
  int localInt2_ = 0;
  VxWorkHash work_;
  VxVariableHash variable_;
  VxTime localTime_;
  VxTime timeStart_;
  bool develop_ = false;
  VxAddress serverAddress_;
  VxString localText_;
  VxPathmap pathMap_;
};

class VxAssignmentList : public VxTypedList<VxAssignmentList, VxAssignment> {
 public:
  static constexpr int kClassId = 26;
  static constexpr const char* kTypeName = "assignment_list";
};

// The pack operations of these records are compiled once, in vx_assignment.cpp (see vx_record_forms.h).
extern template class VxRecord<VxAssignment>;
extern template class VxList<VxAssignment>;
