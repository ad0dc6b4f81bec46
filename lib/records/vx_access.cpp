#include "vx_access.h"

#include "vx_record_forms.h"

void VxAccess::unpackTagged() {
  if (currentTag() != kSharedTag) {
    VxRecord<VxAccess>::unpackTagged();
    return;
  }
  unpackString(kSharedTag, sudoJobFilter_);
  unpackInt(kSharedTag, valid_);
}

// The pack operations of the records of vx_access.h (see vx_record_forms.h).
template class VxRecord<VxAccess>;
template class VxList<VxAccess>;
