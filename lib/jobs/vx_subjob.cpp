#include "vx_subjob.h"

#include "vx_record_forms.h"
#include "vx_remainder.h"

int VxSubjob::pidModulo(int n) const { return vxRemainder(pid_, n); }

// The pack operations of the records of vx_subjob.h (see vx_record_forms.h).
template class VxRecord<VxSubjob>;
