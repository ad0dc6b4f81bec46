#include "vx_history.h"

#include <cstring>

#include "vx_file_system.h"
#include "vx_job_log_tree.h"

namespace {

constexpr int kFields = 6;

VxString historyLine(int job, const char* kind, const VxString& id, const VxString& event, const VxString& detail) {
  VxTime now;
  now.setNow();
  VxString line("[");
  line.append(now.toString()).appendText("]\t").appendInt(now.seconds()).appendChar('\t');
  line.appendText(kind).appendChar('\t').appendInt(job).appendChar('\t').append(id).appendChar('\t');
  line.append(event).appendText(" (").append(detail).appendText(")\n");
  return line;
}

bool is(const VxString& text, const char* word) {
  const int n = static_cast<int>(std::strlen(word));
  return text.length() == n && std::memcmp(text.value(), word, n) == 0;
}

// What a reader takes from a line.
enum class Take { kEvery, kWork, kSubjob };

// Cuts every non-empty line of the file into its six fields and appends the entry it gives.
void readHistory(const VxString& path, Take take, const VxString& workId, int subjob, VxHistoryList& list) {
  const VxString text = readFileText(path);
  const char* bytes = text.value();
  const int n = text.length();
  for (int start = 0; start < n;) {
    const char* feed = static_cast<const char*>(std::memchr(bytes + start, '\n', n - start));
    const int end = feed ? static_cast<int>(feed - bytes) : n;
    const int lineStart = start;
    start = end + 1;
    if (end == lineStart) continue;
    VxString fields[kFields];
    int field = 0, from = lineStart;
    for (int i = lineStart; i < end && field < kFields - 1; ++i) {
      if (bytes[i] != '\t') continue;
      fields[field++].assignBytes(bytes + from, i - from);
      from = i + 1;
    }
    fields[field].assignBytes(bytes + from, end - from);
    const VxString& kind = fields[2];
    const VxString& id = fields[4];
    const bool work = is(kind, "work");
    const bool sub = is(kind, "subjob");
    if (take == Take::kWork &&
        !(work && id.length() == workId.length() && std::memcmp(id.value(), workId.value(), id.length()) == 0))
      continue;
    if (take == Take::kSubjob && !(sub && id.toInt() == subjob)) continue;

    auto* entry = new VxHistory;
    entry->setStamp(VxTime(fields[1].toInt()));
    entry->setJobId(fields[3].toInt());
    if (work)
      entry->setWorkId(id);
    else if (sub)
      entry->setSubId(id.toInt());
    entry->setComment(fields[5]);
    list.appendOrDelete(entry);
  }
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

void readJobHistory(const VxString& root, int job, VxHistoryList& list) {
  readHistory(jobLogPath(root, job, VX_LOG_HST), Take::kEvery, VxString(), 0, list);
}

void readHostHistory(const VxString& root, const VxString& host, VxHistoryList& list) {
  readHistory(hostHistoryPath(root, host, VX_LOG_HOST_HST), Take::kEvery, VxString(), 0, list);
}

void readWorkHistory(const VxString& root, int job, const VxString& workId, VxHistoryList& list) {
  readHistory(jobLogPath(root, job, VX_LOG_HST), Take::kWork, workId, 0, list);
}

void readSubjobHistory(const VxString& root, int job, int subjob, VxHistoryList& list) {
  readHistory(jobLogPath(root, job, VX_LOG_HST), Take::kSubjob, VxString(), subjob, list);
}
