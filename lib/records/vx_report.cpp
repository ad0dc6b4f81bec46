// The pack operations of the records of vx_report.h (see vx_record_forms.h).
#include "vx_report.h"

#include "vx_record_forms.h"

template class VxRecord<VxReport>;
