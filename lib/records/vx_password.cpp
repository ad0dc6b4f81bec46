// The pack operations of the records of vx_password.h (see vx_record_forms.h).
#include "vx_password.h"

#include "vx_record_forms.h"

template class VxRecord<VxPassword>;
template class VxList<VxPassword>;
