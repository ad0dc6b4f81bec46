// VxFault: an error with the jobs, work items and hosts it concerns (class id 187, "fault");
// VxFaultList: the faults of a result (class id 186, "fault_list"). Neither travels alone: the
// class factory builds neither.
//
// Both forms carry error (tag 1), job_id_list (tag 2), work_id_list (tag 3) and hostname_list,
// also under tag 3, in that order. The two tag-3 lists are told apart by the class id inside the
// element.
#pragma once

#include "vx_err.h"
#include "vx_host_name.h"
#include "vx_job_id.h"
#include "vx_record.h"
#include "vx_typed_list.h"
#include "vx_work_id.h"

class VxFault : public VxRecord<VxFault> {
 public:
  static constexpr int kClassId = 187;
  static constexpr const char* kTypeName = "fault";
  static const VxMembers<VxFault>& members() {
    static const VxMembers<VxFault> m = {
        vxMember<&VxFault::error_>("error", 1),
        vxMember<&VxFault::jobIdList_>("job_id_list", 2),
        vxMember<&VxFault::workIdList_>("work_id_list", 3),
        vxMember<&VxFault::hostnameList_>("hostname_list", 3),
    };
    return m;
  }

  // Error number 0 without values, three empty lists.
  VxFault() = default;
  // The error's number and values and deep copies of the three lists; the pack state stays each
  // record's own.
  VxFault(const VxFault& other) = default;
  VxFault& operator=(const VxFault& other) = default;
  VxFault& copyFrom(const VxFault& other) { return *this = other; }

  // Tag 3 holds two lists: the element's class id says which. The table alone would offer a host
  // name list to the work id list, whose class-id check would drop the rest of the run.
  void unpackTagged() override;

  VxErr& error() { return error_; }
  const VxErr& error() const { return error_; }
  VxJobIdList& jobIdList() { return jobIdList_; }
  const VxJobIdList& jobIdList() const { return jobIdList_; }
  VxWorkIdList& workIdList() { return workIdList_; }
  const VxWorkIdList& workIdList() const { return workIdList_; }
  VxHostNameList& hostnameList() { return hostnameList_; }
  const VxHostNameList& hostnameList() const { return hostnameList_; }

 private:
  VxJobIdList jobIdList_;
  VxWorkIdList workIdList_;
  VxHostNameList hostnameList_;
  VxErr error_;
};

class VxFaultList : public VxTypedList<VxFaultList, VxFault> {
 public:
  static constexpr int kClassId = 186;
  static constexpr const char* kTypeName = "fault_list";
};

// The pack operations of these records are compiled once, in vx_fault.cpp (see vx_record_forms.h).
extern template class VxRecord<VxFault>;
extern template class VxList<VxFault>;
