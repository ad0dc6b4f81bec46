#include "vx_history.h"

#include "vx_record_forms.h"
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "vx_err.h"
#include "vx_farm_clock.h"
#include "vx_file_system.h"
#include "vx_files.h"
#include "vx_job_log_tree.h"

namespace {

constexpr int kFields = 6;

VxString historyLine(int job, const char* kind, const VxString& id, const VxString& event, const VxString& detail) {
  VxTime now;
  now.setNow(currentClockOffset());
  VxString line("[");
  line.append(now.toString()).appendText("]\t").appendInt(now.seconds()).appendChar('\t');
  line.appendText(kind).appendChar('\t').appendInt(job).appendChar('\t').append(id).appendChar('\t');
  line.append(event).appendText(" (").append(detail).appendText(")\n");
  return line;
}

// A field of a history line: a run of the file's text, never copied unless an entry keeps it.
struct Field {
  const char* bytes = "";
  int length = 0;

  bool is(const char* word, int n) const { return length == n && std::memcmp(bytes, word, n) == 0; }
  // The field read as VxString::toInt reads a text: leading white space, a sign, then decimal
  // digits, saturated to the int range; 0 without digits.
  int number() const { return vxDecimalInt(bytes, length); }
};

// The fields of one line, cut at its first five tabs: fields 0 to 4 between them, field 5 the
// rest of the line (tabs included); missing fields are empty.
struct Line {
  Field fields[kFields];

  Line(const char* bytes, int n) {
    int field = 0, from = 0;
    for (int i = 0; i < n && field < kFields - 1; ++i) {
      if (bytes[i] != '\t') continue;
      fields[field++] = {bytes + from, i - from};
      from = i + 1;
    }
    fields[field] = {bytes + from, n - from};
  }
  const Field& stamp() const { return fields[1]; }
  const Field& kind() const { return fields[2]; }
  const Field& job() const { return fields[3]; }
  const Field& id() const { return fields[4]; }
  const Field& comment() const { return fields[5]; }
  bool isWork() const { return kind().is("work", 4); }
  bool isSubjob() const { return kind().is("subjob", 6); }
};

// Calls `visit` with every non-empty line of the text, in order, while it answers true.
template <class Visit>
void forEachLine(const VxString& text, Visit visit) {
  const char* bytes = text.value();
  const int n = text.length();
  for (int start = 0; start < n;) {
    const char* feed = static_cast<const char*>(std::memchr(bytes + start, '\n', n - start));
    const int end = feed ? static_cast<int>(feed - bytes) : n;
    if (end > start && !visit(Line(bytes + start, end - start))) return;
    start = end + 1;
  }
}

// What a reader takes from a file: every line, or the lines of one work id text or one subjob.
struct Take {
  enum Kind { kEvery, kWork, kSubjob } kind = kEvery;
  const VxString* workId = nullptr;  // kWork
  int subjob = 0;                    // kSubjob

  bool wants(const Line& line) const {
    switch (kind) {
      case kWork: return line.isWork() && line.id().is(workId->value(), workId->length());
      case kSubjob: return line.isSubjob() && line.id().number() == subjob;
      default: return true;
    }
  }
};

// A text of exactly the field's bytes; false when it cannot be had.
bool exactText(const Field& field, VxString& text) {
  return text.assignExact(field.bytes, field.length).length() == field.length;
}

// False, with the last error set, for a reader that ran out of memory.
bool outOfMemory() {
  vxLastError().setNumber(VX_ERROR_OUT_OF_MEMORY);
  return false;
}

// The entry a line gives, or null when it cannot be had.
std::unique_ptr<VxHistory> entryOf(const Line& line) {
  std::unique_ptr<VxHistory> entry(new (std::nothrow) VxHistory);
  if (entry == nullptr) return nullptr;
  entry->setStamp(VxTime(line.stamp().number()));
  entry->setJobId(line.job().number());
  if (line.isWork()) {
    VxString workId;
    if (!exactText(line.id(), workId)) return nullptr;
    entry->setWorkId(std::move(workId));
  } else if (line.isSubjob()) {
    entry->setSubId(line.id().number());
  }
  VxString comment;
  if (!exactText(line.comment(), comment)) return nullptr;
  entry->setComment(std::move(comment));
  return entry;
}

// Appends the entries of the file that `take` wants. The list is first made room for exactly the
// entries the file gives, then each entry is built from its line.
bool readHistory(const VxString& path, const Take& take, VxHistoryList& list) {
  if (!fileExists(path)) return true;  // a missing file adds nothing
  VxString text;
  int error = 0;
  if (!readFileTextMode(path.value(), text, &error)) return error != ENOMEM || outOfMemory();
  int64_t wanted = 0;
  forEachLine(text, [&](const Line& line) {
    wanted += take.wants(line) ? 1 : 0;
    return true;
  });
  if (list.count() + wanted > INT_MAX || !list.reserveItems(static_cast<int>(list.count() + wanted)))
    return outOfMemory();
  bool whole = true;
  forEachLine(text, [&](const Line& line) {
    if (!take.wants(line)) return true;
    std::unique_ptr<VxHistory> entry = entryOf(line);
    whole = entry != nullptr && list.append(entry.get());
    if (whole) entry.release();
    return whole;
  });
  return whole || outOfMemory();
}

}  // namespace

VxString jobHistoryLine(int job, const VxString& event, const VxString& detail) {
  return historyLine(job, "job", "-1", event, detail);
}

VxString subjobHistoryLine(int job, int subjob, const VxString& event, const VxString& detail) {
  return historyLine(job, "subjob", VxString(subjob), event, detail);
}

VxString workHistoryLine(int job, const VxString& workId, const VxString& event, const VxString& detail) {
  return historyLine(job, "work", workId, event, detail);
}

bool readJobHistory(const VxString& root, int job, VxHistoryList& list) {
  return readHistory(jobLogPath(root, job, VX_LOG_HST), Take(), list);
}

bool readHostHistory(const VxString& root, const VxString& host, VxHistoryList& list) {
  const VxString path = hostHistoryPath(root, host, VX_LOG_HOST_HST);
  return path.length() > 0 && readHistory(path, Take(), list);
}

bool readWorkHistory(const VxString& root, int job, const VxString& workId, VxHistoryList& list) {
  Take take;
  take.kind = Take::kWork;
  take.workId = &workId;
  return readHistory(jobLogPath(root, job, VX_LOG_HST), take, list);
}

bool readSubjobHistory(const VxString& root, int job, int subjob, VxHistoryList& list) {
  Take take;
  take.kind = Take::kSubjob;
  take.subjob = subjob;
  return readHistory(jobLogPath(root, job, VX_LOG_HST), take, list);
}

// The pack operations of the records of vx_history.h (see vx_record_forms.h).
template class VxRecord<VxHistory>;
template class VxList<VxHistory>;
