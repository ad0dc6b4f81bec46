// Queries: the farm records the supervisor (or a named worker) holds, handed to a list or record
// the caller supplies; and the calls that hand the supervisor or a worker a record the caller built
// and say only whether it was taken.
//
// Every call runs one exchange through a VxClient of its own, set up as vxSetUpClient does (the
// worker calls marked 30000 ms keep the client's own time-out). A record given as request content
// stays the caller's. Output lists are appended to in reply order, never emptied first, and own
// what was moved into them; an output record is overwritten. A failed call leaves what the output
// held before, and prints nothing beyond the lines below.
//
// A call fails (false) when:
//   the peer is not reached, or refuses    the call's own line on standard error where it names
//   (a failed or busy reply, past the      one ("ERROR: unable to contact supervisor."); the last
//   read budget too)                       error is not touched
//   any other reply passed the read budget last error 2059 (VX_ERROR_REPLY_BUDGET); no line
//   the reply is refused (tag 3)           the calls marked "2054": last error 2054; every other
//                                          call: as an error reply
//   the reply is an error (tag 4)          last error: the peer's text as 100000 for a VxError
//                                          content, a copy of a VxErr content, else 2051
//   the reply has no content               "ERROR: data returned blank" on standard error
//   the content is not the expected class  "ERROR: list object returned invalid. - " (config
//   as announced                           queries: "config") and the announced class id on
//                                          standard error; nothing of it is taken
// The tags are tested whatever the reply's version, so a refusal's or an error's own record is
// never taken for the list asked for.
#pragma once

#include "vx_access.h"
#include "vx_assignment.h"
#include "vx_callback.h"
#include "vx_config.h"
#include "vx_data_table.h"
#include "vx_duty.h"
#include "vx_file.h"
#include "vx_history.h"
#include "vx_host.h"
#include "vx_job.h"
#include "vx_pack.h"
#include "vx_resource.h"
#include "vx_string.h"
#include "vx_string_list.h"
#include "vx_supe.h"

// Supervisor queries; the record or list given is sent unchanged as the request content.
bool vxQueryJobs(VxPack& record, VxJobList& jobs);                 // 100; "unable to contact"
bool vxQueryJobs1002(VxPack& record, VxJobList& jobs);             // 1002
bool vxQueryHosts(VxPack& record, VxHostList& hosts);              // 101
bool vxQueryHosts1003(VxPack& record, VxHostList& hosts);          // 1003
bool vxQueryHistory(VxPack& record, VxHistoryList& history);       // 103
bool vxQueryDuties(VxDutyList& duties);                            // 112, no content; "unable to contact"
bool vxQueryResources(VxResourceList& resources);                  // 1020, no content; "unable to contact"
bool vxQueryCallbacks(VxPack& list, VxCallbackList& callbacks);    // 801
bool vxQueryDataTables(VxDataTableList& tables);                   // 115, no content
bool vxQueryJobDataTables(VxPack& list, VxDataTableList& tables);  // 106
bool vxQueryAccess(VxAccessList& access);                          // 1008, no content; "unable to contact"
bool vxQuerySupervisors(VxSupeList& supervisors);                  // 1035, no content
// 109 with a VxStringList holding a copy of the text.
bool vxQueryStrings(const VxString& text, VxStringList& strings);
bool vxQueryStrings1403(VxStringList& strings);      // 1403, no content; "unable to contact"
bool vxQueryFiles(VxPack& list, VxFileList& files);  // 1401; "unable to contact"

// Request 111 without content; the reply's VxConfig is assigned to `config`. From the supervisor
// ("ERROR: unable to contact supervisor.") or from the worker on `host` ("ERROR: unable to contact
// worker.").
bool vxSupervisorConfig(VxConfig& config);
bool vxWorkerConfig(const VxString& host, VxConfig& config);

// Request 108 without content to the worker on `host`; the reply's assignments are appended.
// vxWorkerAssignments prints "Could not talk to worker" on standard output when the worker is not
// reached or refuses (a failed or busy reply, past the read budget too); a worker whose answer of
// any other tag passed the read budget was reached (no line, last error 2059).
// vxWorkerAssignmentsQuiet (30000 ms) prints nothing at all: a reply without a list of
// assignments fails it silently.
bool vxWorkerAssignments(const VxString& host, VxAssignmentList& assignments);
bool vxWorkerAssignmentsQuiet(const VxString& host, VxAssignmentList& assignments);
// Request 101 without content to the worker on `host` (30000 ms); the reply's VxHost is assigned
// to `record`. Prints nothing: a reply without a host record fails silently.
bool vxWorkerHost(const VxString& host, VxHost& record);

// Record-sending calls: true when the record was taken. The hash or list is sent as a whole.
bool vxSendHash1004(VxPack& hash);                              // 1004
bool vxSendWorkerHash1010(VxPack& hash, const VxString& host);  // 1010 to the worker, 30000 ms
bool vxSendList1014(VxPack& list);                              // 1014; 2054; "unable to contact"
bool vxSendList1038(VxPack& list);                              // 1038; 2054; "unable to contact"
bool vxSendList1001(VxPack& list);                              // 1001; 2054; "unable to contact"
bool vxSendList1001Alias(VxPack& list);                         // vxSendList1001
