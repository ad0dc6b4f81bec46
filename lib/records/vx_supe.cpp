// The pack operations of the records of vx_supe.h (see vx_record_forms.h).
#include "vx_supe.h"

#include "vx_record_forms.h"

template class VxRecord<VxSupe>;
template class VxList<VxSupe>;
