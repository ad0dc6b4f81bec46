// Replacing a record file (replaceFile) in a folder the writer holds alone: a new file made
// without a name, written, synchronised, named and renamed over the old one. Each run replaces a
// 1 KiB file in a folder that holds 0, 1000, 10000 and 100000 other files besides it: the time per
// write shows whether the cost of a write grows with the folder (no write lists it).
#include <benchmark/benchmark.h>

#include <string>

#include "vx_replace_file.h"
#include "vx_raw_file.h"
#include "vx_temp_folder.h"

namespace {

constexpr int kRecordBytes = 1024;

void BM_ReplaceFileBesideOthers(benchmark::State& state) {
  VxTempFolder folder;
  if (!folder.make("vx_files_bench")) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (int64_t i = 0; i < state.range(0); ++i) folder.write("other." + std::to_string(i), "x");
  const std::string path = folder.path("job.txt");
  const std::string record(kRecordBytes, 'r');
  for (auto _ : state) {
    if (!replaceFile(path.c_str(), record.data(), kRecordBytes)) state.SkipWithError("the write failed");
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ReplaceFileBesideOthers)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
