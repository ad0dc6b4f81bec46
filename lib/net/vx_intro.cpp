// The pack operations of the records of vx_intro.h (see vx_record_forms.h).
#include "vx_intro.h"

#include "vx_record_forms.h"

template class VxRecord<VxIntro>;
