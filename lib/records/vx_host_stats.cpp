// The pack operations of the records of vx_host_stats.h (see vx_record_forms.h).
#include "vx_host_stats.h"

#include "vx_record_forms.h"

template class VxRecord<VxHostStats>;
