#include "vx_access.h"

void VxAccess::unpackTagged() {
  if (currentTag() != kSharedTag) {
    VxRecord<VxAccess>::unpackTagged();
    return;
  }
  unpackString(kSharedTag, sudoJobFilter_);
  unpackInt(kSharedTag, valid_);
}
