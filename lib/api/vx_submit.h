// Submission: jobs built by a client completed with their defaults and sent to the supervisor.
#pragma once

#include "vx_job_graph.h"
#include "vx_job.h"

// Completes every unset field of the jobs from the client configuration and their job types,
// captures the environment, and sends the list to the supervisor (VX_MSG_SUBMIT). On success the
// reply's jobs, carrying their new ids, are moved into `submitted` (appended; the caller owns
// them) and the result is true; on failure false, with the library's last error saying why.
// The caller's `jobs` stay the caller's on every path.
//
// In order:
//  1. the call's client is made, which reads the client configuration; the jobs are completed from
//     that same reading, from one reading of the running process and from one reading of each job
//     type they name (VxJobDefaults), so a call reads vx.conf and each job type once however many
//     jobs it holds. The environment is captured once: the search text (vx_job_defaults.h) and the
//     submitter's VXJOBID and VXPGRPID come from it; every job gets those ids and its defaults
//     (vxPrepareSubmittedJob), also when the send then fails;
//  2. with the test mode set (vxSetTestMode) nothing is sent: the local id counter goes back to 1
//     and the result is true, `submitted` untouched;
//  3. the list goes to the supervisor (VxExchange::sendToSupervisor: the host setting and the
//     library's request time-out). The last error becomes, on each failure:
//       not delivered (nothing listening, a           a copy of the client's last error
//       failed or busy reply, past the read
//       budget too, ...)
//       any other reply past the read budget (its     VX_ERROR_REPLY_BUDGET
//       records take more than its bytes allow)
//       error or refused (VX_MSG_REPLY_ERROR,         the peer's text as VX_ERROR_PEER for a
//       VX_MSG_REPLY_REFUSED)                         VxError content, a copy of a VxErr content,
//                                                     else VX_ERROR_UNSPECIFIED
//       no content                                    VX_ERROR_BLANK_DATA
//       content not a job list as announced           VX_ERROR_WRONG_TYPE, value "ID" the announced
//                                                     content_type
//     A reply whose content is a record of another kind, even one that matches its announcement
//     (the host name of a redirect, an error text), counts as the wrong class: nothing of it
//     reaches `submitted`.
// Nothing is printed. A null `jobs` or `submitted` sends nothing: false with last error
// VX_ERROR_UNSPECIFIED.
bool vxSubmit(VxJobList* jobs, VxJobList* submitted);

// Completes the job of every node of `graph` as vxSubmit completes its jobs (the submitter's ids,
// the defaults of the configuration and job type, each read once for the call) and sends the graph
// to the supervisor (VX_MSG_POST). There is no test mode: the graph is always sent. On success the
// reply's graph is copied over `submitted` (its nodes and links, as VxJobGraph::operator= leaves
// them; they are moved out of the reply, not copied) and the result is true. The caller's `graph`
// stays the caller's on every path; its jobs stay completed also when the send fails.
//
// Failures, each false:
//   not delivered                     the last error is left as it was (a failed or busy reply
//                                     past the read budget is not delivered either)
//   any other reply past the budget   VX_ERROR_REPLY_BUDGET
//   error (VX_MSG_REPLY_ERROR)        the last error from the reply, as vxSubmit takes it
//   no content                        "ERROR: data returned blank" on standard error
//   content not a graph as announced  "ERROR: list object returned invalid. - <content_type>" on
//                                     standard error
// A refusal (VX_MSG_REPLY_REFUSED) carries no graph and fails as a reply without content. A null
// `graph` or `submitted` sends nothing: false with last error VX_ERROR_UNSPECIFIED.
bool vxSubmitGraph(VxJobGraph* graph, VxJobGraph* submitted);
