// The pack operations of the records of vx_order.h (see vx_record_forms.h).
#include "vx_order.h"

#include "vx_record_forms.h"

template class VxRecord<VxOrder>;
template class VxDerivedRecord<VxAdminOrder, VxOrder>;
