/*
 * Reads log files of the job-log tree into VxLog pieces, either as a byte range (readRange) or as
 * the lines between work markers (keepWorkLines), and gathers the pieces into a VxLogList. Both
 * readers add to the data a piece already holds. loadFromFiles and loadFromFilesLimited run
 * through load, which takes position and length from the command's filters and handles work ids
 * before job ids. loadDirectory finds the subjobs by parsing file names instead.
 */
#include "vx_log.h"

#include "vx_record_forms.h"
#include <climits>
#include <cstdint>
#include <cstring>

#include "vx_ascii.h"
#include "vx_directory.h"
#include "vx_file_system.h"
#include "vx_filter.h"
#include "vx_job_log_tree.h"
#include "vx_regex.h"
#include "vx_string_list.h"

namespace {

// A plain search for this text spares other lines the regular expression. It has to stay the
// literal start of kMarkerPattern, or lines the pattern would match are passed over.
constexpr const char* kMarkerText = "got work:";
constexpr const char* kMarkerPattern = "got work:\\s*\\d+:(.+)\\s+-";

bool contains(const char* bytes, int n, const char* text) {
  const int t = static_cast<int>(std::strlen(text));
  for (int i = 0; i + t <= n; ++i)
    if (std::memcmp(bytes + i, text, t) == 0) return true;
  return false;
}

// The leading decimal digits of name[at...] as a number; false when there are none or the number
// does not fit an int. `at` moves past the digits.
bool readNumber(const VxString& name, int& at, int& value) {
  int64_t number = 0;
  const int start = at;
  while (at < name.length() && vxIsDigit(name.charAt(at))) {
    number = number * 10 + (name.charAt(at) - '0');
    // Tested after each digit, so number is at most INT_MAX before the next step and cannot
    // overflow 64 bits. On this return value is left as it was.
    if (number > INT_MAX) return false;
    ++at;
  }
  value = static_cast<int>(number);
  return at > start;
}

// The first field's name of the last filter called `name` that has a field, as a number.
void filterNumber(const VxFilterList& filters, const char* name, int& value) {
  for (int i = 0; i < filters.count(); ++i) {
    const VxFilter* filter = filters.get(i);
    if (filter == nullptr || !filter->name().sameBytes(name)) continue;
    const VxField* field = filter->fields().get(0);
    // No break here: a later filter of the same name overrides an earlier one, and without one the
    // caller's default stays.
    if (field != nullptr) value = field->name().toInt();
  }
}

}  // namespace

VxLog::VxLog(const VxString& path) { readRange(path, 0, 0); }

VxLog::VxLog(const VxString& root, int job, int subjob, int type, int position, int length)
    : jobId_(job), subId_(subjob < 0 ? 0 : subjob), cls_(type) {
  readRange(logFilePath(root, job, subId_, type), position, length);
}

VxLog::VxLog(const VxString& root, int job, const VxString& workName, int type, int position, int lineLimit)
    : jobId_(job), workName_(workName), cls_(type) {
  subId_ = subjobOfWork(root, job, workName);
  keepWorkLines(logFilePath(root, job, subId_, type), workName, position, lineLimit);
}

int VxLog::readRange(const VxString& path, int offset, int length) {
  pos_ = offset;
  return readFileRange(path, offset, length > 0 ? length : 0, data_);
}

int VxLog::keepWorkLines(const VxString& path, const VxString& workName, int position, int lineLimit, int byteLimit) {
  VxString text;
  readFileFrom(path, 0, text);
  const char* bytes = text.value();
  const int n = text.length();
  VxRegex marker(kMarkerPattern);
  bool wanted = false;
  int lines = 0;
  for (int start = 0; start < n;) {
    const char* feed = static_cast<const char*>(std::memchr(bytes + start, '\n', n - start));
    const int end = feed ? static_cast<int>(feed - bytes) + 1 : n;
    const VxString line(bytes + start, end - start);
    start = end;
    VxStringList groups;
    // Only a full marker changes wanted; a line that contains the text but fails the pattern is
    // treated like the lines around it.
    if (contains(line.value(), line.length(), kMarkerText) && marker.match(line, groups) && groups.count() > 0)
      wanted = groups.get(0)->sameBytes(workName);
    if (!wanted) continue;
    // The room is worked out by subtraction, as a sum of lengths could overflow. With a limit of
    // 101 and 90 bytes held, a line of 20 exceeds the 11 left, so 11 bytes go in and reading
    // stops.
    if (byteLimit > 0 && line.length() > byteLimit - data_.length()) {
      const int room = byteLimit - data_.length();
      if (room > 0) data_.appendBytes(line.value(), room);
      break;
    }
    data_.append(line);
    ++lines;
    if (lineLimit > 0 && lines >= lineLimit) break;
  }
  pos_ = position;
  return data_.length();
}

void VxLog::setDataBytes(const char* bytes, int n) {
  if (bytes == nullptr || n <= 0)
    data_.clear();
  else
    data_.assignBytes(bytes, n);
}

VxString VxLog::text() const {
  VxString out;
  out.appendInt(workId_).appendChar(':').appendInt(jobId_).appendChar(':').appendInt(subId_).appendChar(':');
  out.append(workName_);
  return out;
}

int VxLogList::loadFromFiles(const VxString& root, const VxCommand& command, int type) {
  load(root, command, type, nullptr, 0);
  return command.jobIdList().count();
}

void VxLogList::loadFromFilesLimited(const VxString& root, const VxCommand& command, const VxString& notice, int limit,
                                     int type) {
  if (limit < 0) limit = 0;
  // Leaves room for the limit + 1 that load computes.
  if (limit > INT_MAX - 1) limit = INT_MAX - 1;
  load(root, command, type, &notice, limit);
}

void VxLogList::load(const VxString& root, const VxCommand& command, int type, const VxString* notice, int limit) {
  int position = 0;
  int length = -1;
  filterNumber(command.filterList(), "pos", position);
  filterNumber(command.filterList(), "len", length);

  const auto finish = [&](VxLog* log) {
    // Pieces are read up to limit + 1 bytes, so a length above limit shows that there was more to
    // give. With a limit of 100, a file of 100 bytes gets no notice and one of 101 does.
    if (notice != nullptr && log->data().length() > limit) {
      VxString tail("\n");
      tail.append(*notice).appendChar('\n');
      log->appendData(tail);
    }
    appendOrDelete(log);
  };

  const VxWorkIdList& works = command.workIdList();
  for (int i = 0; i < works.count(); ++i) {
    const VxWorkId* work = works.get(i);
    if (work == nullptr || work->name().length() == 0) continue;
    auto* log = new VxLog;
    log->setJobId(work->id());
    log->setWorkName(work->name());
    log->setCls(type);
    log->setSubId(subjobOfWork(root, work->id(), work->name()));
    // Here len counts lines, while for the job ids below it counts bytes, and pos is recorded
    // without skipping anything.
    log->keepWorkLines(logFilePath(root, work->id(), log->subId(), type), work->name(), position, length,
                       notice != nullptr ? limit + 1 : 0);
    finish(log);
  }

  const VxJobIdList& jobs = command.jobIdList();
  // With a limit of 100, a length of -1 or 500 becomes 101 and one of 50 stays 50, so a request
  // within the limit gets no notice.
  const int pieceLength = notice != nullptr && (length <= 0 || length > limit) ? limit + 1 : length;
  for (int i = 0; i < jobs.count(); ++i) {
    const VxJobId* job = jobs.get(i);
    if (job == nullptr) continue;
    finish(new VxLog(root, job->id(), job->subId(), type, position, pieceLength));
  }
}

void VxLogList::loadDirectory(const VxString& root, int job, int type) {
  const VxString extension = logTypeExtension(type);
  const VxDirectory dir(jobLogDir(root, job));
  for (int i = 0; i < dir.count(); ++i) {
    const VxString* name = dir.entry(i);
    if (name == nullptr) continue;
    int at = 0, number = 0, subjob = 0;
    if (!readNumber(*name, at, number) || number != job) continue;
    ++at;
    if (!readNumber(*name, at, subjob)) continue;
    ++at;
    // at may lie past the end here, and the length passed below must stay positive. For job 57 and
    // an extension ext, the name 57.3.ext leaves at on 5, where ext begins.
    if (at >= name->length()) continue;
    if (!extension.sameBytes(name->value() + at, name->length() - at)) continue;
    auto* log = new VxLog(root, job, subjob, type, 0, -1);
    appendOrDelete(log);
  }
}

// The pack operations of the records of vx_log.h (see vx_record_forms.h).
template class VxRecord<VxLog>;
template class VxList<VxLog>;
