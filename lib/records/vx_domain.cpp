// The pack operations of the records of vx_domain.h (see vx_record_forms.h).
#include "vx_domain.h"

#include "vx_record_forms.h"

template class VxRecord<VxDomain>;
