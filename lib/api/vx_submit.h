// Submission: jobs built by a client completed with their defaults and sent to the supervisor.
#pragma once

#include "vx_job_list.h"

// Completes every unset field of the jobs from the client configuration and their job types,
// captures the environment, and sends the list to the supervisor (request 200). On success the
// reply's jobs, carrying their new ids, are moved into `submitted` (appended; the caller owns
// them) and the result is true; on failure false, with the library's last error saying why.
// The caller's `jobs` stay the caller's on every path.
//
// In order:
//  1. the environment is captured once: the search text (vx_job_defaults.h) and the submitter's
//     VXJOBID and VXPGRPID come from it; every job gets those ids and its defaults
//     (vxPrepareSubmittedJob), also when the send then fails;
//  2. with the test mode set (vxSetTestMode) nothing is sent: the local id counter goes back to 1
//     and the result is true, `submitted` untouched;
//  3. the list goes to the supervisor (vxSetUpClient, VxClient::sendToSupervisor). The last error
//     becomes, on each failure:
//       not delivered (nothing listening, busy, ...)  a copy of the client's last error
//       error (tag 4) or refused (tag 3)              the peer's text as 100000 for a VxError
//                                                     content, a copy of a VxErr content, else 2051
//       no content                                    2052
//       content not a job list as announced           2053, value "ID" the announced content_type
//     A reply whose content is a record of another kind, even one that matches its announcement
//     (the host name of a redirect, an error text), counts as the wrong class: nothing of it
//     reaches `submitted`.
// Nothing is printed. A null `jobs` or `submitted` sends nothing: false with last error 2051.
bool vxSubmit(VxJobList* jobs, VxJobList* submitted);
