// VxWorkList: a job's agenda, the list of its work items (class id 15, "work_list").
//
// Beside its items the list keeps a status and a tally in memory only: neither form carries them,
// copying the list (constructor, assignment, copyFrom) copies the items alone, and the library
// itself never reads or sets them.
#pragma once

#include "vx_status.h"
#include "vx_status_tally.h"
#include "vx_typed_list.h"
#include "vx_work.h"

class VxWorkList : public VxTypedList<VxWorkList, VxWork> {
 public:
  static constexpr int kClassId = 15;
  static constexpr const char* kTypeName = "work_list";

  VxWorkList() = default;
  // The items are copied; the status and the tally start at none and all 0.
  VxWorkList(const VxWorkList& other) : VxTypedList<VxWorkList, VxWork>(other) {}
  // The items are replaced by copies; the status and the tally stay as they were.
  VxWorkList& operator=(const VxWorkList& other) {
    VxTypedList<VxWorkList, VxWork>::operator=(other);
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
