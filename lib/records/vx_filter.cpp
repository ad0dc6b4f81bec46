#include "vx_filter.h"

VxFilter::VxFilter(const VxString& name, char sign, const VxString& fieldText) : name_(name), sign_(sign) {
  auto* field = new VxField(fieldText);
  fields_.appendOrDelete(field);
}
