// The calls of a running job process: its assignment from the local worker, the accessors of that
// assignment, the development mode, and the report of the subjob's status to the worker.
//
// State of the process (plain process-wide values without a lock; one caller at a time):
//   current assignment   null at load; vxInitJob, vxLoadDevJob, vxSetAssignment.
//   development flag     false at load; true after vxLoadDevJob, the assignment's own develop flag
//                        after vxSetAssignment of an assignment.
// An assignment that vxInitJob or vxLoadDevJob made is the library's and is deleted when another
// replaces it; one given to vxSetAssignment stays the caller's, who keeps it alive while it is
// current.
//
// The local worker is worker_address of vx.conf, else VX_LOCAL_WORKER_HOST (vx_exchange.h), at
// worker_port (50011 by default). These calls are made for a process that has nothing else to do:
// they retry for days, sleep between tries (whole seconds, through setClientSleep's seam; random
// waits through setClientDraw's), print their progress on standard output and standard error, and
// vxSendJobStatus ends the process itself (exit code 1) on a shutdown order or a silent worker.
// A line "on both" goes to standard output, then to standard error.
//
// A reply whose records passed the read budget loses its content, and the client logs "ERROR:
// reply from <peer> passed the read budget - content dropped." in the library log (standard output
// when the log has no file). Of any tag but failed (0) and busy (5) it is an answer
// (VxClient::answerPastBudget): the peer took the request. None of these calls sends again after
// one, nor warns that it would; each takes it as a reply without content (its tag still counts
// where the call reads only the tag), as told below, and prints only the lines told there beside
// the client's. Where the call then fails the last error is 2059 (VX_ERROR_REPLY_BUDGET). A failed
// or busy reply past the budget is no answer but the client's refusal, as within the budget (the
// client also logs its busy line): the call goes on as after any try not delivered, with its
// warnings, its waits and its next try.
#pragma once

#include "vx_assignment.h"
#include "vx_job.h"
#include "vx_status.h"
#include "vx_string.h"
#include "vx_subjob.h"

// Tries of the start-up query, and the seconds between them.
constexpr int VX_INIT_JOB_TRIES = 1440;
constexpr int VX_INIT_JOB_WAIT = 120;
// Tries of the job-status report; the first wait is 1 to 5 seconds and doubles while below 600.
constexpr int VX_JOB_STATUS_TRIES = 64;
constexpr int VX_JOB_STATUS_FIRST_WAITS = 5;
constexpr int VX_JOB_STATUS_WAIT_LIMIT = 600;
// The exit code of a process that vxSendJobStatus ends.
constexpr int VX_JOB_EXIT_CODE = 1;
// Warnings of the retry loops are printed on every fifth try (0, 5, 10, ...).
constexpr int VX_RETRY_WARNING_EVERY = 5;

// Asks the local worker (request 100, a VxJobId of VXJOBID and VXSUBID, 0 when unset) for this
// process's assignment, after printing "getting job details for: <job id>.<sub id>" on standard
// output. Up to 1440 tries, 120 s apart (none after a busy answer: the client slept already):
//   error reply (tag 4)   "WARNING: init api re-sent. (worker down?): <n>" on standard output
//                         on every fifth try
//   not delivered         "WARNING: job query request resent: <n>" on standard output on every
//                         fifth try
// The reply's assignment becomes the current assignment (the development flag is not changed).
// When no try was answered, or only by error replies, "ERROR: unable to contact worker...
// recommending immediate shutdown." goes to standard error and the assignment becomes null; a
// reply whose content is not an assignment, announced as one, also leaves it null, and so does an
// answer past the read budget, whatever its tag, with no line of its own, the client's line alone
// (last error 2059).
void vxInitJob();

// Development mode: prints "loading development environment. using file: <file>" on standard
// output and makes a new assignment current whose job is read from the file (vxReadPackFile, form
// 0; a file that cannot be read leaves a new job). The job gets id 0, subjob status pending, every
// agenda item status pending and todo the agenda's count; the subjob gets pid 0, id 0 and status
// pending. The development flag becomes true and the work index 0. The job, owned by the
// assignment; null only when no assignment could be made.
VxJob* vxLoadDevJob(const VxString& file);

// The current assignment becomes `assignment` (null: none); a non-null one also sets the
// development flag to its develop flag.
void vxSetAssignment(VxAssignment* assignment);
// The current assignment, or null. Prints nothing.
VxAssignment* vxCurrentAssignment();
// The development flag.
bool vxDevelopMode();

// The accessors: the current job id and sub id (0 without an assignment), and its job and subjob
// (null without one). Without an assignment each prints "ERROR: couldn't obtain assignment" on
// standard error.
int vxCurrentJobId();
int vxCurrentSubId();
VxJob* vxCurrentJob();
VxSubjob* vxCurrentSubjob();

// Reports a subjob to the local worker (request 206): a copy of `subjob` with pid the current job
// id, id the current sub id and host the assignment's host name.
//   no assignment (or a null subjob)  "unable to report job...  assignment not available." on
//                                     both; false
//   development mode                  "dev - reporting status on job: <status>" on both; true
//   ok (tag 1)                        "received confirmation from worker." on both; true
//   shut down (tag 203)               "received order to shutdown." on both; the process ends
//   error (tag 4)                     "worker reports a general problem... will retry again." on
//                                     both, then as a failed try
//   answer past the read budget       tag 1 and tag 203 as above; any other tag: false, with no
//                                     line of its own, the client's line alone, and the last
//                                     error 2059
// A failed try (every other outcome: not delivered, a failed or busy reply past the read budget
// too) sleeps w seconds (w = 1 to 5 at first, doubled while below 600) before the next.
// After 64 failed tries "the worker seems dead...  I'm exiting now. " on both; the process ends.
bool vxSendJobStatus(const VxSubjob* subjob);
// vxSendJobStatus of a subjob with that status.
bool vxReportJobStatus(const VxStatus& status);

// Tries of the work request, of its confirmation and of the work report.
constexpr int VX_WORK_TRIES = 1440;
// The work request sleeps 60 s plus 1 to 120, the confirmation 10 s plus 1 to 20, the work report
// 120 s, between tries.
constexpr int VX_WORK_REQUEST_BASE_WAIT = 60;
constexpr int VX_WORK_REQUEST_WAITS = 120;
constexpr int VX_WORK_CONFIRM_BASE_WAIT = 10;
constexpr int VX_WORK_CONFIRM_WAITS = 20;
constexpr int VX_WORK_REPORT_WAIT = 120;
// What each message about one work item adds to its sequence number.
constexpr int VX_WORK_SEQ_STEP = 3;

// Asks the supervisor's sub-port (supervisor_sub_port, 50002 by default; the host setting, else
// the configured search) for this subjob's next work item (request 600, a VxJobId of the current
// job and sub id) and copies the answer into `work`. Up to 1440 tries, 61 to 180 s apart (none
// after a busy answer); every fifth try warns on both. What arrives:
//   a complete item   "complete notification - job done: <pid>" on both: no more work
//   a pending item    "preempt order received - job should exit: <pid>" on both
//   any other item    handed out: its seq goes up by 3 and is remembered under the item's id
//                     text, and it is confirmed to the supervisor (request 602 with the item, up
//                     to 1440 tries 11 to 30 s apart); then "got work: <pid>:<name> - <status>"
//                     on both
// True when an item arrived. False, with `work`'s status complete (so a loop that stops on a
// complete item ends) when no try was answered, or only by error replies ("ERROR: unable to
// contact worker... recommending immediate shutdown."), when the answer has no content ("ERROR:
// work request malformed"; so too an answer past the read budget, whatever its tag, with the last
// error 2059) or holds no work item announced as one ("ERROR: worker returned incorrect data"),
// each on both. A null `work` sends nothing: false.
// The confirmation ends at its first reply that is not an error reply, or at an answer past the
// read budget whatever its tag; the item is handed out either way.
// In development mode nothing is sent: "dev - requesting work." on both, then the next agenda
// item of the development job, running ("got work: <name>" on both), or once all are handed out
// status complete ("dev - complete notification - job done." on both); true.
bool vxRequestWork(VxWork* work);

// Reports a work item to the supervisor's sub-port (request 602). A pid or sub id below 0 becomes
// the current job id or sub id, the seq becomes the one remembered for the item's id text (0 when
// none) plus 3, and the host this machine's name; "reporting status on work for: <pid>.<sub id>
// <name> - <status>" goes to both. Up to 1440 tries, 120 s apart (none after a busy answer);
// every answer but an error reply (tag 4) counts as received: true. After the last try "ERROR
// unable to report on work: <pid>.<sub id> - <status>" on both; false. An answer past the read
// budget is the last try: true unless it is an error reply, which ends the call as the last try
// does, with the last error 2059. A null `work`: false.
// In development mode nothing is sent: "dev - reporting status on work: <name> - <status>" on
// both, and "WARNING: work not set to complete.  Is this ok?" for an item not complete; true.
bool vxReportWork(VxWork* work);
