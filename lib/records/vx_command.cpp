#include "vx_command.h"

VxString VxBumpCommand::directionText() const {
  switch (direction_) {
    case kTop: return VxString("top");
    case kBottom: return VxString("bottom");
    default: return VxString();
  }
}

int VxModifyCommand::copyFrom(const VxModifyCommand& other) {
  *this = other;
  return fields_.count();
}
