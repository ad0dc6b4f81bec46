/*
 * Moves the contents of one result into another and sorts out the tag that two lists of an
 * administration result share.
 */
#include "vx_result.h"

#include "vx_record_forms.h"

VxResult& VxResult::moveFrom(VxResult& other) {
  if (&other == this) return *this;
  faultList_.moveFrom(other.faultList_);
  jobIdList_.moveFrom(other.jobIdList_);
  workIdList_.moveFrom(other.workIdList_);
  hostnameList_.moveFrom(other.hostnameList_);
  callbackIdList_.moveFrom(other.callbackIdList_);
  error_.assign(other.error_);
  return *this;
}

void VxAdminResult::unpackTagged() {
  constexpr int kSharedTag = 5;
  int32_t classId = 0;
  // Only a string list is taken here; a host name list under the same tag, like every other
  // element, goes to the inherited reader.
  if (peekObjectClassId(kSharedTag, classId) && classId == VxStringList::kClassId) {
    unpackObject(kSharedTag, userList_);
    return;
  }
  VxDerivedRecord<VxAdminResult, VxResult>::unpackTagged();
}

// The pack operations of the records of vx_result.h (see vx_record_forms.h).
template class VxRecord<VxResult>;
template class VxDerivedRecord<VxAdminResult, VxResult>;
