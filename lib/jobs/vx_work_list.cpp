// The pack operations of the records of vx_work_list.h (see vx_record_forms.h).
#include "vx_work_list.h"

#include "vx_record_forms.h"

template class VxList<VxWork>;
template class VxHash<VxWork>;
