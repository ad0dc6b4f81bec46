// VxTalliedList: a named list that keeps a status and a tally beside its items.
//
// The status and the tally live in memory only: neither form carries them, copying the list
// (constructor, assignment, copyFrom) copies the items alone, and the library itself never reads
// or sets them.
#pragma once

#include "vx_status.h"
#include "vx_status_tally.h"
#include "vx_typed_list.h"

template <class Self, class T>
class VxTalliedList : public VxTypedList<Self, T> {
 public:
  VxTalliedList() = default;
  // The items are copied; the status and the tally start at none and all 0.
  VxTalliedList(const VxTalliedList& other) : VxTypedList<Self, T>(other) {}
  // The items are replaced by copies; the status and the tally stay as they were.
  VxTalliedList& operator=(const VxTalliedList& other) {
    VxTypedList<Self, T>::operator=(other);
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
