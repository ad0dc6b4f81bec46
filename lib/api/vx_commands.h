// Commands on jobs, work items and callbacks that already exist on the farm: remove, kill, block,
// retry, requeue, bump and the rest. A VxCommand selects what it acts on (job, work and callback
// ids, filters); its action code is at the same time the request type, and the supervisor answers
// with a VxResult naming what the command affected (a supervisor of version 529 or below with a
// bare VxJobIdList or VxWorkIdList).
//
// Every call that sends sets up its client as vxSetUpClient does and leaves the caller's command
// or record the caller's. Output lists are appended to, never emptied first. A call fails (false)
// when:
//   the code is not a command code         nothing sent; the log line "ERROR: unknown command: "
//                                          and the code
//   the supervisor is not reached, or      nothing printed, last error unchanged
//   refuses (a failed or busy reply, past
//   the read budget too)
//   any other reply passed the read budget last error 2059 (VX_ERROR_REPLY_BUDGET)
//   the reply is refused (tag 3) or an     last error: the peer's text as 100000 for a VxError
//   error (tag 4), whatever its version    content, a copy of a VxErr content, else 2051
//   the reply has no content               "ERROR: data returned blank" on standard error
//   the content is not a VxResult as       "ERROR: report object returned invalid. - " and the
//   announced (an id list of an older      announced class id on standard error; nothing of it
//   supervisor as announced)               is taken
// A reply of an older supervisor whose content is neither id list is taken as an empty answer.
#pragma once

#include "vx_callback_id.h"
#include "vx_command.h"
#include "vx_job_id.h"
#include "vx_result.h"
#include "vx_work_id.h"

// The value the name "VX_REVERSE" stands for in vxCommandCode.
constexpr int VX_REVERSE = 1;

// The protocol version from which a command is answered with a VxResult.
constexpr int VX_RESULT_REPLY_VERSION = 530;

// True for the command codes vxCommand sends: 201, 207 to 211, 215 to 217, 219 to 221, 223 to
// 227, 231, 290, 291 (bumps, sent as 223), 604 to 615 and 802.
bool vxIsCommandCode(int code);

// Sends the command with its action as the request type (290 and 291: a VxBumpCommand copy of it,
// direction 1 or 2, as 223). On success the reply's lists are moved into `result` (appended) and
// its error record copied; for an older supervisor its job ids or work ids land in the result's
// job-id or work-id list.
bool vxCommand(VxCommand& command, VxResult& result);
bool vxJobCommand(VxCommand& command, VxResult& result);
bool vxWorkCommand(VxCommand& command, VxResult& result);

// The command's action becomes `code` (the caller's command is changed), then vxCommand; the
// result's job ids (work ids, callback ids) are moved into `ids` and the rest of it dropped.
bool vxRunJobCommand(int code, VxCommand& command, VxJobIdList& ids);
bool vxRunWorkCommand(int code, VxCommand& command, VxWorkIdList& ids);
bool vxRunCallbackCommand(int code, VxCommand& command, VxCallbackIdList& ids);
bool vxJobCommandCode(int code, VxCommand& command, VxJobIdList& ids);
bool vxWorkCommandCode(int code, VxCommand& command, VxWorkIdList& ids);

// vxRunJobCommand with the code of the name.
bool vxRemoveJob(VxCommand& command, VxJobIdList& ids);
bool vxKillJob(VxCommand& command, VxJobIdList& ids);
bool vxJobCommand208(VxCommand& command, VxJobIdList& ids);
bool vxPreemptJob(VxCommand& command, VxJobIdList& ids);
bool vxBlockJob(VxCommand& command, VxJobIdList& ids);
bool vxUnblockJob(VxCommand& command, VxJobIdList& ids);
bool vxSuspendJob(VxCommand& command, VxJobIdList& ids);
bool vxResumeJob(VxCommand& command, VxJobIdList& ids);
bool vxRequeueJob(VxCommand& command, VxJobIdList& ids);
bool vxRetryJob(VxCommand& command, VxJobIdList& ids);
bool vxMigrateJob(VxCommand& command, VxJobIdList& ids);
bool vxShoveJob(VxCommand& command, VxJobIdList& ids);
bool vxRetireJob(VxCommand& command, VxJobIdList& ids);
bool vxResetJob(VxCommand& command, VxJobIdList& ids);
// vxRunWorkCommand with the code of the name.
bool vxRetryWork(VxCommand& command, VxWorkIdList& ids);
bool vxKillWork(VxCommand& command, VxWorkIdList& ids);
bool vxBlockWork(VxCommand& command, VxWorkIdList& ids);
bool vxUnblockWork(VxCommand& command, VxWorkIdList& ids);
bool vxRequeueWork(VxCommand& command, VxWorkIdList& ids);
bool vxCompleteWork(VxCommand& command, VxWorkIdList& ids);
bool vxRetireWork(VxCommand& command, VxWorkIdList& ids);
// vxRunCallbackCommand with 802.
bool vxCallbackCommand(VxCommand& command, VxCallbackIdList& ids);

// Sends the record unchanged as request 211 (the supervisor says which records it accepts); the
// reply's job ids are appended to `ids`. Failures as vxCommand.
bool vxModifyJob(VxPack& record, VxJobIdList& ids);
// Sends a VxBumpCommand copy of the command with direction 1 (top) or 2 (bottom) as request 223;
// the reply's job ids are appended to `ids`. Failures as vxCommand.
bool vxBumpJobTop(const VxCommand& command, VxJobIdList& ids);
bool vxBumpJobBottom(const VxCommand& command, VxJobIdList& ids);

// Request 1032 without content. False when not delivered, refused or an error (the last error as
// above); else true.
bool vxRequest1032();

// The code of a command or administration-action name ("VX_COMMAND_KILL_JOB" 207,
// "VX_ADMIN_ORDER_ACTION_RESET" 8, "VX_REVERSE" 1, ...), compared exactly; 0 for any other text.
int vxCommandCode(const VxString& name);
