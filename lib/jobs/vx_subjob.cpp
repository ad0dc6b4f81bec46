#include "vx_subjob.h"
#include "vx_remainder.h"

int VxSubjob::pidModulo(int n) const { return vxRemainder(pid_, n); }
