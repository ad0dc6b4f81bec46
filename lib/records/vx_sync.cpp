// The pack operations of the records of vx_sync.h (see vx_record_forms.h).
#include "vx_sync.h"

#include "vx_record_forms.h"

template class VxHash<VxJobId>;
template class VxRecord<VxSync>;
