/*
 * Holds the member-by-member copy behind the copy constructor and operator=; a new member is not
 * copied until it is added here.
 */
#include "vx_assignment.h"

#include "vx_record_forms.h"

VxAssignment& VxAssignment::copyFrom(const VxAssignment& other) {
  // Copying onto itself returns before any member's copyFrom is handed its own object.
  if (&other == this) return *this;
  job_.copyFrom(other.job_);
  subjob_.copyFrom(other.subjob_);
  procId_ = other.procId_;
  threadId_ = other.threadId_;
  stats_.copyFrom(other.stats_);
  outpos_ = other.outpos_;
  errpos_ = other.errpos_;
  outstartpos_ = other.outstartpos_;
  errstartpos_ = other.errstartpos_;
  develop_ = other.develop_;
  serverAddress_.copyFrom(other.serverAddress_);
  return *this;
}

// The pack operations of the records of vx_assignment.h (see vx_record_forms.h).
template class VxRecord<VxAssignment>;
template class VxList<VxAssignment>;
