// VxResult: the outcome of a command or order (class id 188, "result"): its faults, the jobs, work
// items, hosts and callbacks it concerned, and an error record. VxAdminResult: the outcome of an
// administration order (class id 190, "admin_result"), a result with a list of user names.
//
// A result writes fault_list (tag 3), job_id_list (1), work_id_list (2), error (4), hostname_list
// (5) and callback_id_list (6), in that order, also when every list is empty. An administration
// result then writes user_list, also under tag 5: its reader tells the two tag-5 lists apart by
// the class id inside the element.
#pragma once

#include "vx_callback_id.h"
#include "vx_derived_record.h"
#include "vx_err.h"
#include "vx_fault.h"
#include "vx_host_name.h"
#include "vx_job_id.h"
#include "vx_record.h"
#include "vx_string_list.h"
#include "vx_work_id.h"

class VxResult : public VxRecord<VxResult> {
 public:
  static constexpr int kClassId = 188;
  static constexpr const char* kTypeName = "result";
  static const VxMembers<VxResult>& members() {
    static const VxMembers<VxResult> m = {
        vxMember<&VxResult::faultList_>("fault_list", 3),
        vxMember<&VxResult::jobIdList_>("job_id_list", 1),
        vxMember<&VxResult::workIdList_>("work_id_list", 2),
        vxMember<&VxResult::error_>("error", 4),
        vxMember<&VxResult::hostnameList_>("hostname_list", 5),
        vxMember<&VxResult::callbackIdList_>("callback_id_list", 6),
    };
    return m;
  }

  // Five empty lists and error number 0 without values.
  VxResult() = default;
  // Deep copies of the five lists, in order, and the error's number and values; the pack state
  // stays each record's own.
  VxResult(const VxResult& other) = default;
  VxResult& operator=(const VxResult& other) = default;
  VxResult& copyFrom(const VxResult& other) { return *this = other; }
  // Deletes this result's items and takes over `other`'s, which ends with five empty lists; the
  // error record is copied. Where a list cannot grow, the items that did not move stay `other`'s.
  VxResult& moveFrom(VxResult& other);

  VxFaultList& faultList() { return faultList_; }
  const VxFaultList& faultList() const { return faultList_; }
  VxJobIdList& jobIdList() { return jobIdList_; }
  const VxJobIdList& jobIdList() const { return jobIdList_; }
  VxWorkIdList& workIdList() { return workIdList_; }
  const VxWorkIdList& workIdList() const { return workIdList_; }
  VxHostNameList& hostnameList() { return hostnameList_; }
  const VxHostNameList& hostnameList() const { return hostnameList_; }
  VxCallbackIdList& callbackIdList() { return callbackIdList_; }
  const VxCallbackIdList& callbackIdList() const { return callbackIdList_; }
  VxErr& error() { return error_; }
  const VxErr& error() const { return error_; }

 private:
  VxHostNameList hostnameList_;
  VxFaultList faultList_;
  VxJobIdList jobIdList_;
  VxWorkIdList workIdList_;
  VxCallbackIdList callbackIdList_;
  VxErr error_;
};

class VxAdminResult : public VxDerivedRecord<VxAdminResult, VxResult> {
 public:
  static constexpr int kClassId = 190;
  static constexpr const char* kTypeName = "admin_result";
  static const VxMembers<VxAdminResult>& members() {
    static const VxMembers<VxAdminResult> m = {
        vxMember<&VxAdminResult::userList_>("user_list", 5),
    };
    return m;
  }

  // An empty result and no user names.
  VxAdminResult() = default;

  // Tag 5 holds two lists: the element's class id says which. The result's reader alone would
  // offer the user list to the host name list, whose class-id check would drop the rest of the run.
  void unpackTagged() override;

  VxStringList& userList() { return userList_; }
  const VxStringList& userList() const { return userList_; }

 private:
  VxStringList userList_;
};

// The pack operations of these records are compiled once, in vx_result.cpp (see vx_record_forms.h).
extern template class VxRecord<VxResult>;
extern template class VxDerivedRecord<VxAdminResult, VxResult>;
