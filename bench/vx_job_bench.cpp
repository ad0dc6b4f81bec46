// Packing and unpacking a submission: a job list of 100 and of 1,000 jobs with 100 work items
// each, in the tagged form and the text form, next to a memcpy of the tagged body, a memcpy of
// the document and expat's bare parse of the document (empty handlers). At the end the main
// below prints per operation the time per job, the throughput over the body, the tagged
// operations as a multiple of the memcpy of the body, toText as a multiple of the memcpy of the
// document and fromText as a multiple of the bare parse, and the time per job at 1,000 jobs over
// that at 100. BM_Unpack also reports the heap the decoded list holds (heap_bytes, the usable
// bytes of its blocks, and heap_blocks), counted by the replaced operator new and delete below.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "vx_bare_parse.h"
#include "vx_bench_jobs.h"
#include "vx_job.h"
#include "vx_counted_heap.h"
#include "vx_ratio_reporter.h"

namespace {

constexpr int kSmall = 100;
constexpr int kLarge = 1000;

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

std::string packedText(int n) {
  VxJobList list;
  vxFillJobList(list, n);
  list.toText();
  return "<pack>\n" + std::string(list.buffer(), list.bufferLength()) + "\n</pack>";
}

void BM_Memcpy(benchmark::State& state) { vxMemcpyBody(state, vxPackedJobList(static_cast<int>(state.range(0)))); }

void BM_Pack(benchmark::State& state) {
  VxJobList list;
  vxFillJobList(list, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    list.toBuffer();
    benchmark::DoNotOptimize(list.buffer());
  }
  if (list.packFailed()) state.SkipWithError("packing failed");
  vxSetTotals(state, list.bufferLength());
}

// The first packing of a freshly built list, as a submission packs it once: its buffer starts
// empty, so the body's pages are new. The heap's free memory is given back to the system before
// each packing, as a fresh process has none. Reports the page faults of one packing (faults).
void BM_FirstPack(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int64_t faults = 0, bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* list = new VxJobList;
    vxFillJobList(*list, n);
    malloc_trim(0);
    const long before = minorFaults();
    state.ResumeTiming();
    list->toBuffer();
    state.PauseTiming();
    faults += minorFaults() - before;
    if (list->packFailed()) state.SkipWithError("packing failed");
    bytes = list->bufferLength();
    delete list;
    state.ResumeTiming();
  }
  state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
  vxSetTotals(state, bytes);
}

// Includes creating and destroying the fresh list and its jobs.
void BM_Unpack(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string body = vxPackedJobList(n);
  {
    const int64_t bytes = gHeapBytes, blocks = gHeapBlocks;
    auto* list = new VxJobList;
    if (list->fromBuffer(body.data(), static_cast<int>(body.size())) != VX_BUFFER_OK)
      state.SkipWithError("the body does not read");
    state.counters["heap_bytes"] = static_cast<double>(gHeapBytes - bytes);
    state.counters["heap_blocks"] = static_cast<double>(gHeapBlocks - blocks);
    delete list;
  }
  for (auto _ : state) {
    VxJobList list;
    if (list.fromBuffer(body.data(), static_cast<int>(body.size())) != VX_BUFFER_OK || list.count() != n ||
        list.get(n - 1)->agenda().count() != kItemsPerJob)
      state.SkipWithError("unpacked list is incomplete");
    benchmark::DoNotOptimize(list.get(0));
  }
  vxSetTotals(state, static_cast<int64_t>(body.size()));
}

void BM_MemcpyText(benchmark::State& state) { vxMemcpyBody(state, packedText(static_cast<int>(state.range(0)))); }

// What reading the document cannot do without: one parse with handlers that do nothing.
void BM_ExpatParse(benchmark::State& state) {
  const std::string text = packedText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!vxBareParse(text)) state.SkipWithError("the document does not parse");
  }
  vxSetTotals(state, static_cast<int64_t>(text.size()));
}

// The buffer grows once before the timing, as the first document of a list grows it: at 1,000
// jobs a single iteration would time that growth (a 4x larger buffer, its fresh pages and the
// copies), at 100 jobs it fades over the many iterations.
void BM_PackText(benchmark::State& state) {
  VxJobList list;
  vxFillJobList(list, static_cast<int>(state.range(0)));
  list.toText();
  for (auto _ : state) {
    list.toText();
    benchmark::DoNotOptimize(list.buffer());
  }
  vxSetTotals(state, list.bufferLength());
}

void BM_UnpackText(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = packedText(n);
  for (auto _ : state) {
    VxJobList list;
    if (list.fromText(text.data(), static_cast<int>(text.size())) != VX_TEXT_OK || list.count() != n ||
        list.get(n - 1)->agenda().count() != kItemsPerJob)
      state.SkipWithError("unpacked list is incomplete");
    benchmark::DoNotOptimize(list.get(0));
  }
  vxSetTotals(state, static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_Memcpy)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPack)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyText)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpatParse)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackText)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackText)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  VxRatioConfig config;
  config.small = kSmall;
  config.large = kLarge;
  // Tagged operations against the memcpy of the tagged body; toText against the memcpy of the
  // document, fromText against expat's bare parse of it.
  config.operations = {{"Memcpy", "Memcpy"},         {"Pack", "Memcpy"},           {"FirstPack", "Memcpy"},
                       {"Unpack", "Memcpy"},         {"MemcpyText", "MemcpyText"}, {"PackText", "MemcpyText"},
                       {"ExpatParse", "ExpatParse"}, {"UnpackText", "ExpatParse"}};
  config.unit = "job";
  config.yardstickLabel = "x memcpy";
  config.againstLabel = "x text";
  config.nsWidth = 11;
  config.nsPrecision = 0;
  config.bodyBytes = true;
  config.unitInScaling = true;
  return runWithRatios(argc, argv, config);
}
