// vxSetLastErrorNumber: sets the number of the process-wide last error (vxLastError, vx_err.h),
// its named values kept, for code that sets a number and has no use for the error record itself:
// the guard of the public calls and the readers below the records.
#pragma once

void vxSetLastErrorNumber(int number);
