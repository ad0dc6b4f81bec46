// The pack operations of the records of vx_int_hash.h (see vx_record_forms.h).
#include "vx_int_hash.h"

#include "vx_record_forms.h"

template class VxHash<int>;
