// The pack operations of the records of vx_config_list.h (see vx_record_forms.h).
#include "vx_config_list.h"

#include "vx_record_forms.h"

template class VxList<VxConfig>;
template class VxHash<VxConfig>;
