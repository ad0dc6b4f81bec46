// The farm variables of jobs, hosts and the farm: set, get and delete.
//
// A record whose pid is below 0 first gets the current job's id (vxCurrentJobId: 0, after "ERROR:
// couldn't obtain assignment" on standard error, outside a job), and keeps it after the call. The
// scope (cls) then says where the request goes:
//   VX_VARIABLE_JOB, VX_VARIABLE_GLOBAL      the supervisor
//   VX_VARIABLE_HOST, VX_VARIABLE_SCOPED     set and get: the local worker (worker_address of
//                                            vx.conf, else 127.0.0.1, at worker_port); delete: the
//                                            supervisor
//   any other                                nothing is sent: false (vxSetVariable also prints
//                                            "unidentified type!!!" on standard output)
// The library's host setting and request time-out apply (vxSetUpClient). A call fails when no reply
// came, and on a refusal (tag 3) or an error (tag 4), leaving the peer's error in the last error
// (100000 with the text of a VxError content, a copy of a VxErr content, else 2051). The records
// stay the caller's.
#pragma once

#include "vx_variable.h"
#include "vx_variable_id.h"

// Request 901 with the variable.
bool vxSetVariable(VxVariable& variable);
// Request 900 with the reference; the reply's VxVariable is copied into `variable`. A reply without
// content, or with one that is not a variable as announced, fails with `variable` unchanged.
bool vxGetVariable(VxVariableId& id, VxVariable& variable);
// Request 902 with the reference, always to the supervisor.
bool vxDeleteVariable(VxVariableId& id);
