// The pack operations of the records of vx_operation_id_list.h (see vx_record_forms.h).
#include "vx_operation_id_list.h"

#include "vx_record_forms.h"

template class VxRecord<VxOperationIdList>;
