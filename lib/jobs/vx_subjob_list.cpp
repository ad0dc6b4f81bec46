// The pack operations of the records of vx_subjob_list.h (see vx_record_forms.h).
#include "vx_subjob_list.h"

#include "vx_record_forms.h"

template class VxList<VxSubjob>;
