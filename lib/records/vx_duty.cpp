// The pack operations of the records of vx_duty.h (see vx_record_forms.h).
#include "vx_duty.h"

#include "vx_record_forms.h"

template class VxRecord<VxDuty>;
template class VxList<VxDuty>;
