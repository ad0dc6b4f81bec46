// The pack operations of the records of vx_query.h (see vx_record_forms.h).
#include "vx_query.h"

#include "vx_record_forms.h"

template class VxRecord<VxQuery>;
