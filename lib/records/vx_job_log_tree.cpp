/*
 * Maps jobs, process groups, hosts and users to folders and files under a log root, and does the
 * small reads, appends and folder creation there. Paths grow in layers from root to file, each
 * builder extending the text of the one below, so a change to one layer moves everything under it.
 * Host and user names must pass isLogName before they join a path. The work map is written and
 * searched here too, so its line format has to stay the same on both sides.
 */
#include "vx_job_log_tree.h"

#include <atomic>
#include <cstring>

#include "vx_directory.h"
#include "vx_err.h"
#include "vx_farm_clock.h"
#include "vx_file_system.h"
#include "vx_folders.h"
#include "vx_time.h"
#include "vx_tokenizer.h"

namespace {

// Part of the layout on disk: with 500 instead, job 700 would be looked for in bucket 500 rather
// than 0, and its existing logs would not be found.
constexpr int kBucketSize = 1000;

VxString joined(const VxString& base, const VxString& name) {
  VxString path(base);
  path.appendChar(localSeparator()).append(name);
  return path;
}

VxString joined(const VxString& base, int number) {
  VxString path(base);
  path.appendChar(localSeparator()).appendInt(number);
  return path;
}

int bucket(int n) { return n / kBucketSize * kBucketSize; }

VxString historyPath(const VxString& dir, const VxString& name, bool history) {
  VxString path = joined(dir, name);
  path.appendChar('.');
  if (history) path.appendText("hst");
  return path;
}

// Both slashes count on every platform, whatever localSeparator gives; a NUL counts because it
// would cut the path short wherever it is used as a C string.
bool holdsSeparator(const VxString& name) {
  return name.containsChar('/') || name.containsChar('\\') || name.containsChar('\0');
}

// What a path builder gives for a refused name: the empty text, which names no file, with the
// reason as the last error.
VxString refused() {
  vxLastError().setNumber(VX_ERROR_LOG_NAME);
  return VxString();
}

}  // namespace

bool isLogName(const VxString& name) {
  // Dots are refused only as the whole name: "node.1" and "a..b" pass, since neither climbs a
  // folder as a single path component.
  return name.length() > 0 && !name.sameBytes(".") && !name.sameBytes("..") && !holdsSeparator(name);
}

VxString logTypeExtension(int type) {
  switch (type) {
    case VX_LOG_OUT: return "out";
    case VX_LOG_ERR: return "err";
    case VX_LOG_STS: return "sts";
    case VX_LOG_HST: return "hst";
    case VX_LOG_QJA: return "qja";
    case VX_LOG_ACC: return "acc";
    case VX_LOG_CB: return "cb";
    case VX_LOG_XJA: return "xja";
    case VX_LOG_MAIL: return "mail";
    case VX_LOG_MAP: return "map";
    // VX_LOG_USER_HST and VX_LOG_HOST_HST end here as well; historyPath adds "hst" for them
    // itself.
    default: return VxString();
  }
}

VxString jobLogRoot(const VxString& root) { return joined(root, "job"); }
VxString jobLogBucket(const VxString& root, int job) { return joined(jobLogRoot(root), bucket(job)); }
VxString jobLogDir(const VxString& root, int job) { return joined(jobLogBucket(root, job), job); }
VxString pgrpLogRoot(const VxString& root) { return joined(root, "pgrp"); }
VxString pgrpLogBucket(const VxString& root, int pgrp) { return joined(pgrpLogRoot(root), bucket(pgrp)); }
VxString pgrpLogDir(const VxString& root, int pgrp) { return joined(pgrpLogBucket(root, pgrp), pgrp); }
VxString hostLogRoot(const VxString& root) { return joined(root, "host"); }
VxString hostLogDir(const VxString& root, const VxString& host) {
  return isLogName(host) ? joined(hostLogRoot(root), host) : refused();
}
VxString userLogRoot(const VxString& root) { return joined(root, "user"); }
VxString userLogDir(const VxString& root, const VxString& user) {
  return isLogName(user) ? joined(userLogRoot(root), user) : refused();
}

VxString logFilePath(const VxString& root, int job, int subjob, int type) {
  VxString path = joined(jobLogDir(root, job), job);
  // VX_LOG_MAP is 15, which has bit 8 set, so job 7 gives "7.map"; VX_LOG_OUT is 1, so subjob 2 of
  // that job gives "7_2.out".
  if ((type & VX_LOG_PER_JOB) == 0) path.appendChar('_').appendInt(subjob);
  path.appendChar('.').append(logTypeExtension(type));
  return path;
}

VxString jobLogPath(const VxString& root, int job, int type) { return logFilePath(root, job, 0, type); }

VxString logFilePathWithExtension(const VxString& root, int job, int subjob, const VxString& extension) {
  // Empty text and dots are accepted, unlike in isLogName, because the extension always follows
  // "<job>_<subjob>." and so is never a whole path component.
  if (holdsSeparator(extension)) return refused();
  VxString path = joined(jobLogDir(root, job), job);
  path.appendChar('_').appendInt(subjob).appendChar('.').append(extension);
  return path;
}

VxString hostHistoryPath(const VxString& root, const VxString& host, int type) {
  // Checked before hostLogDir is called, because its empty text for a refused name would still be
  // joined with that name into a non-empty path.
  if (!isLogName(host)) return refused();
  // The per-job VX_LOG_HST (8) does not match here; it gives a name ending in ".".
  return historyPath(hostLogDir(root, host), host, type == VX_LOG_HOST_HST);
}

VxString userHistoryPath(const VxString& root, const VxString& user, int type) {
  if (!isLogName(user)) return refused();
  return historyPath(userLogDir(root, user), user, type == VX_LOG_USER_HST);
}

void createJobLogDirs(const VxString& root, int job) {
  // Goes from the top down, so each folder's parent comes before it.
  VxDirectory(jobLogRoot(root)).create();
  VxDirectory(jobLogBucket(root, job)).create();
  VxDirectory(jobLogDir(root, job)).create();
}

void createPgrpLogDirs(const VxString& root, int pgrp) {
  VxDirectory(pgrpLogRoot(root)).create();
  VxDirectory(pgrpLogBucket(root, pgrp)).create();
  VxDirectory(pgrpLogDir(root, pgrp)).create();
}

bool createHostLogDirs(const VxString& root, const VxString& host) {
  if (!isLogName(host)) {
    // Called only to set the last error; the empty text it returns is dropped.
    refused();
    return false;
  }
  VxDirectory(hostLogRoot(root)).create();
  VxDirectory(hostLogDir(root, host)).create();
  return true;
}

bool createUserLogDirs(const VxString& root, const VxString& user) {
  if (!isLogName(user)) {
    refused();
    return false;
  }
  VxDirectory(userLogRoot(root)).create();
  VxDirectory(userLogDir(root, user)).create();
  return true;
}

bool jobLogDirExists(const VxString& root, int job) { return isDirectory(jobLogDir(root, job)); }

bool canReadJobLogsLocally(const VxString& root, const VxCommand& command) {
  const VxJobIdList& ids = command.jobIdList();
  for (int i = 0; i < ids.count(); ++i) {
    const VxJobId* id = ids.get(i);
    if (id != nullptr && jobLogDirExists(root, id->id())) return true;
  }
  return false;
}

int subjobOfWork(const VxString& root, int job, const VxString& workName) {
  const VxString text = readFileText(jobLogPath(root, job, VX_LOG_MAP));
  const char* bytes = text.value();
  const int n = text.length();
  VxString line;
  for (int start = 0; start < n;) {
    const char* feed = static_cast<const char*>(std::memchr(bytes + start, '\n', n - start));
    const int end = feed ? static_cast<int>(feed - bytes) : n;
    line.clear();
    for (int i = start; i < end; ++i)
      if (bytes[i] != '\r') line.appendChar(bytes[i]);
    // Steps over the line feed. A last line without one has end equal to n, so start becomes n + 1
    // and the loop ends.
    start = end + 1;
    VxBaseList<VxString> fields;
    splitAtTab(line, fields);
    // A line "7, 2, 0, shot", with tabs for the commas, answers 2 for the work name "shot".
    if (fields.count() >= 4 && fields.get(3)->sameBytes(workName)) return fields.get(1)->toInt();
  }
  return -1;
}

void appendMapLine(const VxString& root, int job, int subjob, int number, const VxString& workName) {
  VxString line;
  // subjobOfWork finds the subjob and the work name by their position, as fields 1 and 3, so this
  // order must not change.
  line.appendInt(job).appendChar('\t').appendInt(subjob).appendChar('\t').appendInt(number).appendChar('\t');
  line.append(workName).appendChar('\n');
  appendFileText(jobLogPath(root, job, VX_LOG_MAP), line);
}

VxString retryRequeueBanner() {
  VxTime now;
  now.setNow(currentClockOffset());
  VxString banner("\n=================  vexa! - retry/requeue on ");
  banner.append(now.toString()).appendText("  ===================\n\n");
  return banner;
}

VxString logTempFileName() {
  // Atomic, so threads asking at the same moment still get different numbers; the names are
  // distinct within one process only.
  static std::atomic<int> counter{0};
  VxString name("vexau");
  name.appendInt(counter++).appendText(".tmp");
  return name;
}
