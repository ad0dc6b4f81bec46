/*
 * Gives the bump direction as a word and copies modify commands, reporting how many fields they
 * carry.
 */
#include "vx_command.h"

#include "vx_record_forms.h"

VxString VxBumpCommand::directionText() const {
  switch (direction_) {
    case kTop: return VxString("top");
    case kBottom: return VxString("bottom");
    default: return VxString();
  }
}

int VxModifyCommand::copyFrom(const VxModifyCommand& other) {
  *this = other;
  // Counted after the assignment, so this is the target's new field count.
  return fields_.count();
}

// The pack operations of the records of vx_command.h (see vx_record_forms.h).
template class VxRecord<VxCommand>;
template class VxDerivedRecord<VxBumpCommand, VxCommand>;
template class VxDerivedRecord<VxModifyCommand, VxCommand>;
