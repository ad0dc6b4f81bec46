#include "vx_reference.h"

namespace {

// The marker an operand name carries when the default resolver is to select it.
const char kSelectedMarker[] = "bleh";

}  // namespace

bool VxReference::isTrue(const VxString&) { return true; }

bool VxReference::isSelected(const VxString& name) { return name.contains(VxString(kSelectedMarker)); }
