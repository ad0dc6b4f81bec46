// The job-log tree: where a supervisor keeps the logs of its jobs under a log root R, and the
// helpers that build its paths, create its directories and read and write its small files.
//
//   R/job/B(n)/n/n_s.out   standard output of subjob s of job n (err: standard error, sts: status)
//   R/job/B(n)/n/n.hst     the job's history; n.map its work map; other per-job types alike
//   R/pgrp/B(n)/n          a process group's directory
//   R/host/name/name.hst   a host's history; R/user/name/name.hst a user's
//
// Paths are composed with the platform's separator (localSeparator); R is taken unchanged. B(n) is
// n divided by 1000, truncated toward zero, times 1000 (1234: 1000, 999: 0, -1: 0). Numbers are
// decimal without leading zeros.
//
// A log type is a small number (the VX_LOG_ constants); its bit VX_LOG_PER_JOB marks a file of the
// whole job, written without a subjob number. A type without an extension gives a name that ends
// in ".".
//
// Names. A host or user name becomes a folder and a file name of its own, so it must be one plain
// name component (isLogName): not empty, not "." or "..", and without '/', '\' or a NUL. Every
// path built from such a name refuses any other: the builder gives the empty text, which names
// no file (a read finds nothing, a creation makes nothing), and leaves VX_ERROR_LOG_NAME as the
// last error; so no name can lead a path out of its folder. An extension given as text may be
// empty but holds none of those three bytes either.
//
// Apart from a refused name nothing here reports an error: a missing or unreadable file reads as
// empty, and directory creation does not say whether it worked.
#pragma once

#include "vx_command.h"
#include "vx_string.h"

constexpr int VX_LOG_OUT = 1;
constexpr int VX_LOG_ERR = 2;
constexpr int VX_LOG_STS = 3;
constexpr int VX_LOG_PER_JOB = 8;  // a bit: the file belongs to the whole job
constexpr int VX_LOG_HST = 8;
constexpr int VX_LOG_QJA = 9;
constexpr int VX_LOG_ACC = 10;
constexpr int VX_LOG_CB = 11;
constexpr int VX_LOG_XJA = 13;
constexpr int VX_LOG_MAIL = 14;
constexpr int VX_LOG_MAP = 15;
constexpr int VX_LOG_USER_HST = 108;
constexpr int VX_LOG_HOST_HST = 208;

// The extension of a type ("out", "err", "sts", "hst", "qja", "acc", "cb", "xja", "mail", "map");
// empty for any other type.
VxString logTypeExtension(int type);

VxString jobLogRoot(const VxString& root);
VxString jobLogBucket(const VxString& root, int job);
VxString jobLogDir(const VxString& root, int job);
VxString pgrpLogRoot(const VxString& root);
VxString pgrpLogBucket(const VxString& root, int pgrp);
VxString pgrpLogDir(const VxString& root, int pgrp);
VxString hostLogRoot(const VxString& root);
VxString userLogRoot(const VxString& root);
// The folder of one host (user); empty, with VX_ERROR_LOG_NAME, for a name isLogName refuses.
VxString hostLogDir(const VxString& root, const VxString& host);
VxString userLogDir(const VxString& root, const VxString& user);

// True when `name` can stand for a host or user in the tree: not empty, not "." or "..", and
// without '/', '\' or a NUL.
bool isLogName(const VxString& name);

// The job directory, then "<job>_<subjob>.<extension>", or "<job>.<extension>" for a per-job type.
VxString logFilePath(const VxString& root, int job, int subjob, int type);
// logFilePath with subjob 0.
VxString jobLogPath(const VxString& root, int job, int type);
// The job directory, then "<job>_<subjob>.<extension>", always with the subjob. Empty, with
// VX_ERROR_LOG_NAME, when the extension holds '/', '\' or a NUL.
VxString logFilePathWithExtension(const VxString& root, int job, int subjob, const VxString& extension);
// The host's directory, then "<name>." and "hst" when the type is VX_LOG_HOST_HST. Empty, with
// VX_ERROR_LOG_NAME, for a name isLogName refuses.
VxString hostHistoryPath(const VxString& root, const VxString& host, int type);
// The user's directory, then "<name>." and "hst" when the type is VX_LOG_USER_HST; a refused
// name as for the host.
VxString userHistoryPath(const VxString& root, const VxString& user, int type);

// Create R/job (R/pgrp), the bucket and the job's (group's) directory; R/host (R/user) and the
// named directory. Existing directories stay; the root itself is never created.
void createJobLogDirs(const VxString& root, int job);
void createPgrpLogDirs(const VxString& root, int pgrp);
// False, creating nothing, with VX_ERROR_LOG_NAME, for a name isLogName refuses; else true
// (whether the directories could be made is not checked, as for a job's).
bool createHostLogDirs(const VxString& root, const VxString& host);
bool createUserLogDirs(const VxString& root, const VxString& user);

// True when the job's directory exists.
bool jobLogDirExists(const VxString& root, int job);
// True when the directory of at least one job of the command's job id list exists; false for a
// command without job ids (its work ids are not looked at).
bool canReadJobLogsLocally(const VxString& root, const VxCommand& command);

// The subjob that ran a work item, from the job's work map: field 1 of the first line of at least
// four tab-separated fields whose field 3 is the work name (carriage returns dropped). -1 when no
// line names it or there is no map.
int subjobOfWork(const VxString& root, int job, const VxString& workName);
// Appends "<job>\t<subjob>\t<number>\t<work name>\n" to the job's map file, created when missing.
void appendMapLine(const VxString& root, int job, int subjob, int number, const VxString& workName);

// "\n=================  vexa! - retry/requeue on <farm time>  ===================\n\n": the text
// that marks a retry or requeue in a log.
VxString retryRequeueBanner();
// "vexau<n>.tmp" with n a process-wide counter from 0 (vexau0.tmp, vexau1.tmp ...); no directory.
VxString logTempFileName();
