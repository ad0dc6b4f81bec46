#include "vx_fault.h"

#include "vx_record_forms.h"

void VxFault::unpackTagged() {
  constexpr int kSharedTag = 3;
  int32_t classId = 0;
  if (peekObjectClassId(kSharedTag, classId) && classId == VxHostNameList::kClassId) {
    unpackObject(kSharedTag, hostnameList_);
    return;
  }
  VxRecord<VxFault>::unpackTagged();
}

// The pack operations of the records of vx_fault.h (see vx_record_forms.h).
template class VxRecord<VxFault>;
template class VxList<VxFault>;
