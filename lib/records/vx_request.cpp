// The pack operations of the records of vx_request.h (see vx_record_forms.h).
#include "vx_request.h"

#include "vx_record_forms.h"

template class VxRecord<VxRequest>;
template class VxList<VxRequest>;
