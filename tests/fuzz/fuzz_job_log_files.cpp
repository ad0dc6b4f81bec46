// The readers of the job-log tree over hostile files: the input is written as a job's history
// file, its work map and a subjob's output log, then every reader takes it. Nothing may crash,
// and every piece read holds no more than the file it came from.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "vx_fuzz_check.h"
#include "vx_history.h"
#include "vx_job_log_tree.h"
#include "vx_log.h"
#include "vx_temp_folder.h"

namespace {

constexpr int kJob = 57;

// The tree lies in a folder of the run's own, removed when the run ends.
const VxString& root() {
  static VxTempFolder folder;
  static const VxString path = [] {
    if (!folder.make("vx_fuzz_log")) std::abort();
    VxString made(folder.dir().c_str());
    createJobLogDirs(made, kJob);
    return made;
  }();
  return path;
}

void writeFile(const VxString& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.value(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const VxString& r = root();
  writeFile(jobLogPath(r, kJob, VX_LOG_HST), data, size);
  writeFile(jobLogPath(r, kJob, VX_LOG_MAP), data, size);
  writeFile(logFilePath(r, kJob, 0, VX_LOG_OUT), data, size);
  const int n = static_cast<int>(size);

  VxHistoryList history;
  FUZZ_CHECK(readJobHistory(r, kJob, history));
  FUZZ_CHECK(history.count() <= n / 2 + 1);
  FUZZ_CHECK(readWorkHistory(r, kJob, "57:1", history));
  FUZZ_CHECK(readSubjobHistory(r, kJob, 0, history));
  FUZZ_CHECK(history.count() <= 3 * (n / 2 + 1));

  const int subjob = subjobOfWork(r, kJob, "frame1");
  (void)subjob;

  VxLog piece;
  FUZZ_CHECK(piece.keepWorkLines(logFilePath(r, kJob, 0, VX_LOG_OUT), "a", 0, 0) <= n);
  VxLog limited;
  FUZZ_CHECK(limited.keepWorkLines(logFilePath(r, kJob, 0, VX_LOG_OUT), "a", 0, 3, 16) <= 16);

  VxCommand command;
  command.jobIdList().appendOrDelete(new VxJobId(kJob, -1));
  command.workIdList().appendOrDelete(new VxWorkId(kJob, "a"));
  VxLogList list;
  list.loadFromFilesLimited(r, command, "(cut)", 64, VX_LOG_OUT);
  for (int i = 0; i < list.count(); ++i) FUZZ_CHECK(list.get(i)->data().length() <= 65 + 7);
  return 0;
}
