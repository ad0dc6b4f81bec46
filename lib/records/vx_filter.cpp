#include "vx_filter.h"

#include "vx_record_forms.h"

VxFilter::VxFilter(const VxString& name, char sign, const VxString& fieldText) : name_(name), sign_(sign) {
  auto* field = new VxField(fieldText);
  fields_.appendOrDelete(field);
}

// The pack operations of the records of vx_filter.h (see vx_record_forms.h).
template class VxRecord<VxFilter>;
template class VxList<VxFilter>;
