// The pack operations of the records of vx_subscription.h (see vx_record_forms.h).
#include "vx_subscription.h"

#include "vx_record_forms.h"

template class VxRecord<VxSubscription>;
template class VxList<VxSubscription>;
