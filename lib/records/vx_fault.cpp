#include "vx_fault.h"

void VxFault::unpackTagged() {
  constexpr int kSharedTag = 3;
  int32_t classId = 0;
  if (peekObjectClassId(kSharedTag, classId) && classId == VxHostNameList::kClassId) {
    unpackObject(kSharedTag, hostnameList_);
    return;
  }
  VxRecord<VxFault>::unpackTagged();
}
