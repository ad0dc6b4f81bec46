// The process-wide settings of the client calls: plain values without a lock, one caller at a
// time.
//   supervisor host     empty at load; vxSetHost. Empty means the configured search (list, cache
//                       file, discovery); a host means that supervisor alone.
//   request time-out    0 at load; vxSetTimeout. 0 or less means client_timeout of vx.conf.
//   test mode           empty at load; vxSetTestMode. Not empty: vxSubmit sends nothing.
//   local id counter    0 at load; vxNextLocalId, vxResetLocalIds.
// A client call's exchange applies the host and the time-out (vx_exchange.h). The last error of the
// calls is vxLastError (vx_err.h): a successful call never clears it.
#pragma once

#include "vx_job.h"
#include "vx_string.h"

void vxSetHost(const VxString& host);
const VxString& vxHost();
void vxSetTimeout(int milliseconds);
// The override as vxSetTimeout stored it.
int vxTimeoutOverride();
// The override when above 0, else client_timeout of a freshly read configuration.
int vxTimeout();
const VxString& vxSetTestMode(const VxString& text);
const VxString& vxTestMode();
// Stored and never read.
void vxSetReserved(int first, int second);

// The job's id becomes the counter, which then goes up by 1. Always true.
bool vxNextLocalId(VxJob* job);
// The counter becomes 1; both lists are ignored. Always true.
bool vxResetLocalIds(VxJobList* jobs, VxJobList* out);
