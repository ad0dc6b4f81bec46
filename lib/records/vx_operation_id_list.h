// VxOperationIdList: the targets of an operation, named by filters, job ids and variable
// references (class id 132, "operation_id_list"). Only messages make one; restrictions (true by
// default) and limit (0) are carried with the targets and not interpreted here.
//
// Both forms carry filter_list (tag 1), job_id_list (tag 3), variable_id_list (tag 2),
// restrictions (tag 5) and limit (tag 6), in that order.
#pragma once

#include "vx_filter.h"
#include "vx_job_id.h"
#include "vx_record.h"
#include "vx_variable_id.h"

class VxOperationIdList : public VxRecord<VxOperationIdList> {
 public:
  static constexpr int kClassId = 132;
  static constexpr const char* kTypeName = "operation_id_list";
  static const VxMembers<VxOperationIdList>& members() {
    static const VxMembers<VxOperationIdList> m = {
        vxMember<&VxOperationIdList::filterList_>("filter_list", 1),
        vxMember<&VxOperationIdList::jobIdList_>("job_id_list", 3),
        vxMember<&VxOperationIdList::variableIdList_>("variable_id_list", 2),
        vxMember<&VxOperationIdList::restrictions_>("restrictions", 5),
        vxMember<&VxOperationIdList::limit_>("limit", 6),
    };
    return m;
  }

  // Three empty lists, restrictions true, limit 0.
  VxOperationIdList() = default;
  // Deep copies of the three lists, then restrictions and limit; the pack state stays each
  // record's own.
  VxOperationIdList(const VxOperationIdList& other) = default;
  VxOperationIdList& operator=(const VxOperationIdList& other) = default;
  VxOperationIdList& copyFrom(const VxOperationIdList& other) { return *this = other; }

  VxFilterList& filterList() { return filterList_; }
  const VxFilterList& filterList() const { return filterList_; }
  VxJobIdList& jobIdList() { return jobIdList_; }
  const VxJobIdList& jobIdList() const { return jobIdList_; }
  VxVariableIdList& variableIdList() { return variableIdList_; }
  const VxVariableIdList& variableIdList() const { return variableIdList_; }
  bool restrictions() const { return restrictions_; }
  int limit() const { return limit_; }
  void setRestrictions(bool restrictions) { restrictions_ = restrictions; }
  void setLimit(int limit) { limit_ = limit; }

 private:
  VxFilterList filterList_;
  VxJobIdList jobIdList_;
  VxVariableIdList variableIdList_;
  bool restrictions_ = true;
  int limit_ = 0;
};

// The pack operations of these records are compiled once, in vx_operation_id_list.cpp (see vx_record_forms.h).
extern template class VxRecord<VxOperationIdList>;
