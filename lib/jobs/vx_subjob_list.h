// VxSubjobList: a job's subjobs, or those running on a host (class id 6, "subjob_list").
//
// Beside its items the list keeps a status and a tally in memory only: neither form carries them,
// copying the list (constructor, assignment, copyFrom) copies the items alone, and the library
// itself never reads or sets them.
#pragma once

#include "vx_status.h"
#include "vx_status_tally.h"
#include "vx_subjob.h"
#include "vx_typed_list.h"

class VxSubjobList : public VxTypedList<VxSubjobList, VxSubjob> {
 public:
  static constexpr int kClassId = 6;
  static constexpr const char* kTypeName = "subjob_list";

  VxSubjobList() = default;
  // The items are copied; the status and the tally start at none and all 0.
  VxSubjobList(const VxSubjobList& other) : VxTypedList<VxSubjobList, VxSubjob>(other) {}
  // The items are replaced by copies; the status and the tally stay as they were.
  VxSubjobList& operator=(const VxSubjobList& other) {
    VxTypedList<VxSubjobList, VxSubjob>::operator=(other);
    return *this;
  }

  VxStatus& status() { return status_; }
  const VxStatus& status() const { return status_; }
  VxStatusTally& tally() { return tally_; }
  const VxStatusTally& tally() const { return tally_; }

 private:
  VxStatus status_;
  VxStatusTally tally_;
};
