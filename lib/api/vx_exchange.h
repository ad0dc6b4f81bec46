// The set-up of the client a call makes for its exchange with the farm.
#pragma once

#include "vx_client.h"

// Step 1 of every request call: the client gets the host setting (vxHost) and the library's
// request time-out: the override of vxSetTimeout when above 0, else the client's own
// client_timeout.
void vxSetUpClient(VxClient& client);
