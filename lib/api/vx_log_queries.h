// The job-log queries: the status, standard-output and standard-error logs of jobs, read straight
// from the job-log tree when the client reaches it (client_logpath), else asked of the supervisor,
// the output and error logs in slices; and the readers of one subjob's log file in the worker's
// log directory.
//
// Logs are appended to the caller's list, never emptied first. A query fails (false) as the list
// queries of vx_queries.h do: not reached (nothing printed), refused or error (last error filled),
// no content ("ERROR: data returned blank"), content not a log list as announced ("ERROR: list
// object returned invalid. - " and the announced class id). A paged query that fails keeps what
// earlier slices appended.
#pragma once

#include "vx_command.h"
#include "vx_log.h"
#include "vx_string.h"

// The most bytes of one log a paged query asks for per request.
constexpr int VX_LOG_SLICE = 1024000;

// The status logs of the command's jobs: from the job-log tree when the log directory of one of
// the command's jobs is there, else request 110 with the command.
bool vxQueryStatusLogs(VxCommand& command, VxLogList& logs);

// The standard-output (request 104) and standard-error (105) logs of the command's jobs: from the
// job-log tree when the log directory of one of them is there, else from the supervisor. A command
// with a "len" filter is sent once as it is. Otherwise the query pages: it keeps a "pos" filter
// (its first field the start offset, the last such filter counting, a negative one read as 0; one
// "pos" filter "0" is added when there is none) and adds a "len" filter "1024000", then asks slice after slice, moving
// the position on by the longest text of each slice, until a slice brings no text. A slice's log joins the caller's
// first log of its job id and sub id (its text appended) or is appended itself. The filters stay in the command with
// the last position. The pages end, true, where the position would pass what an int holds.
bool vxQueryOutLog(VxCommand& command, VxLogList& logs);
bool vxQueryErrLog(VxCommand& command, VxLogList& logs);

// The output (error) log of subjob `subId` of job `jobId` in the worker's log directory
// (worker_logpath) from `offset`: vxReadLogFile (vx_log_files.h) on that file.
int vxReadOutLogFile(int jobId, int subId, int offset, VxString& text);
int vxReadErrLogFile(int jobId, int subId, int offset, VxString& text);
