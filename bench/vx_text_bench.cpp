// The text form at scale: reading a job list's document against expat's bare parse of the same
// document, and the first toText of a fresh list against a repeated one, at 100, 1,000 and 10,000
// jobs. The two smaller lists carry 100 work items per job, the largest 10 (a document of about
// 164 MB; at 100 items it would pass a gigabyte).
//
// Run it with repetitions in random interleaving (the main below asks for 5 when the command line
// names none): the summary divides medians of CPU time per iteration taken in the same run, so
// both sides of a ratio saw the same machine. BM_FirstToText builds and destroys a list per
// iteration; the allocator may hand a later list pages an earlier one used, so the cost of pages
// new to the process shows in --first_text.
//
//   --peak=JOBS[xWORKS]  instead of the benchmarks: writes the document to a temporary file, then
//                        runs this program again on it (a fresh process), which reads the file,
//                        reads it into a new list with fromText and prints the growth of its peak
//                        resident memory against the bytes the list holds (counted by the replaced
//                        operator new and delete below).
//   --first_text=JOBS[xWORKS]  instead of the benchmarks: in this fresh process, builds the list and
//                        times its first toText and a second one (wall clock and CPU).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "vx_bare_parse.h"
#include "vx_bench_jobs.h"
#include "vx_job.h"
#include "vx_counted_heap.h"
#include "vx_ratio_reporter.h"

namespace {

constexpr int kSizes[] = {100, 1000, 10000};
constexpr int kFewItemsFrom = 10000;  // lists of this many jobs carry kFewItems work items per job
constexpr int kFewItems = 10;

int itemsPerJob(int jobs) { return jobs >= kFewItemsFrom ? kFewItems : kItemsPerJob; }

void fill(VxJobList& list, int jobs, int items) {
  for (int i = 0; i < jobs; ++i) list.appendOrDelete(vxMakeJob(1000 + i, items));
}

// The document wrapped as the record-file reader wraps it.
std::string document(int jobs, int items) {
  VxJobList list;
  fill(list, jobs, items);
  list.toText();
  return "<pack>\n" + std::string(list.buffer(), list.bufferLength()) + "\n</pack>";
}

// One document per size, made once.
const std::string& documentOf(int jobs) {
  static std::vector<std::pair<int, std::string>> made;
  for (const auto& d : made)
    if (d.first == jobs) return d.second;
  made.emplace_back(jobs, document(jobs, itemsPerJob(jobs)));
  return made.back().second;
}

// What reading the document cannot do without: one parse of it whole with handlers that do
// nothing.
void BM_ExpatParse(benchmark::State& state) {
  const std::string& text = documentOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!vxBareParse(text)) state.SkipWithError("the document does not parse");
  }
  vxSetTotals(state, static_cast<int64_t>(text.size()));
}

// A new list, fromText, the list destroyed with its jobs and work items.
void BM_FromText(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string& text = documentOf(n);
  for (auto _ : state) {
    VxJobList list;
    if (list.fromText(text.data(), static_cast<int>(text.size())) != VX_TEXT_OK || list.count() != n ||
        list.get(n - 1)->agenda().count() != itemsPerJob(n))
      state.SkipWithError("the list read is incomplete");
    benchmark::DoNotOptimize(list.get(0));
  }
  vxSetTotals(state, static_cast<int64_t>(text.size()));
}

// toText of a list that wrote its document before: the buffer has its size.
void BM_RepeatedToText(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  VxJobList list;
  fill(list, n, itemsPerJob(n));
  list.toText();
  for (auto _ : state) {
    list.toText();
    benchmark::DoNotOptimize(list.buffer());
  }
  if (list.packFailed()) state.SkipWithError("toText failed");
  vxSetTotals(state, list.bufferLength());
}

// The first toText of a freshly built list: the list is built and destroyed outside the timing.
void BM_FirstToText(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* list = new VxJobList;
    fill(*list, n, itemsPerJob(n));
    state.ResumeTiming();
    list->toText();
    benchmark::DoNotOptimize(list->buffer());
    state.PauseTiming();
    if (list->packFailed()) state.SkipWithError("toText failed");
    bytes = list->bufferLength();
    delete list;
    state.ResumeTiming();
  }
  vxSetTotals(state, bytes);
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ExpatParse)->Apply(sizes);
BENCHMARK(BM_FromText)->Apply(sizes);
BENCHMARK(BM_RepeatedToText)->Apply(sizes);
BENCHMARK(BM_FirstToText)->Apply(sizes);

// Medians of CPU time per iteration: fromText over the bare parse, the first toText over a
// repeated one.
class TextReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      times_[run.run_name.function_name + "/" + run.run_name.args].push_back(run.GetAdjustedCPUTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printSummary() const {
    std::printf("\nmedians of CPU time per iteration (ms)\n%6s %10s %10s %7s %10s %10s %7s\n", "jobs", "fromText",
                "expat", "ratio", "first", "repeated", "ratio");
    for (int n : kSizes) {
      const double from = median("BM_FromText", n), expat = median("BM_ExpatParse", n);
      const double first = median("BM_FirstToText", n), repeated = median("BM_RepeatedToText", n);
      std::printf("%6d %10.2f %10.2f %7.2f %10.2f %10.2f %7.2f\n", n, from, expat, expat > 0 ? from / expat : 0, first,
                  repeated, repeated > 0 ? first / repeated : 0);
    }
  }

 private:
  double median(const std::string& op, int n) const {
    const auto found = times_.find(op + "/" + std::to_string(n));
    if (found == times_.end() || found->second.empty()) return 0;
    std::vector<double> sorted = found->second;
    std::sort(sorted.begin(), sorted.end());
    const size_t half = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
  }

  std::map<std::string, std::vector<double>> times_;
};

int64_t peakResident() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<int64_t>(usage.ru_maxrss) * 1024;
}

// In the fresh process: the document from `path`, read into a new list.
int readPeak(const char* path) {
  // Read into a string of the file's size: no larger copy of it raises the peak before the read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string text(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(&text[0], static_cast<std::streamsize>(text.size()));
  if (!in || text.empty()) return 1;
  // The document is resident now: the growth from here is what reading it adds.
  const int64_t before = peakResident();
  const int64_t heapBefore = gHeapBytes;
  auto* list = new VxJobList;
  const VxTextResult result = list->fromText(text.data(), static_cast<int>(text.size()));
  const int64_t held = gHeapBytes - heapBefore;
  const int64_t growth = peakResident() - before;
  std::printf(
      "document %.1f MB, %d jobs: fromText %d, list holds %.1f MB, peak grew %.1f MB = %.2f x the list "
      "(goal <= 2)\n",
      text.size() / 1e6, list->count(), static_cast<int>(result), held / 1e6, growth / 1e6,
      held > 0 ? static_cast<double>(growth) / held : 0);
  return result == VX_TEXT_OK ? 0 : 1;
}

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double wallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// In this fresh process: a list built, its first toText, then a second one, each timed.
int firstText(const char* shape) {
  int jobs = 0, items = kItemsPerJob;
  if (std::sscanf(shape, "%dx%d", &jobs, &items) < 1 || jobs <= 0 || items < 0) return 2;
  VxJobList list;
  fill(list, jobs, items);
  double wall = wallMs(), cpu = cpuMs();
  list.toText();
  const double firstWall = wallMs() - wall, firstCpu = cpuMs() - cpu;
  wall = wallMs();
  cpu = cpuMs();
  list.toText();
  const double againWall = wallMs() - wall, againCpu = cpuMs() - cpu;
  std::printf("%dx%d, %.1f MB: first toText %.2f ms (cpu %.2f), repeated %.2f ms (cpu %.2f): %.2fx (cpu %.2fx)\n", jobs,
              items, list.bufferLength() / 1e6, firstWall, firstCpu, againWall, againCpu, firstWall / againWall,
              firstCpu / againCpu);
  return list.packFailed() ? 1 : 0;
}

int writeAndMeasure(const char* self, const char* shape) {
  int jobs = 0, items = kItemsPerJob;
  if (std::sscanf(shape, "%dx%d", &jobs, &items) < 1 || jobs <= 0 || items < 0) {
    std::fprintf(stderr, "--peak=JOBS[xWORKS]\n");
    return 2;
  }
  char path[] = "/tmp/vx_text_bench_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 1;
  close(fd);
  {
    const std::string text = document(jobs, items);
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const pid_t child = fork();
  if (child == 0) {
    execl(self, self, "--read_peak", path, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 1;
  waitpid(child, &status, 0);
  unlink(path);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--read_peak") == 0) return readPeak(argv[2]);
  if (argc == 2 && std::strncmp(argv[1], "--peak=", 7) == 0) return writeAndMeasure(argv[0], argv[1] + 7);
  if (argc == 2 && std::strncmp(argv[1], "--first_text=", 13) == 0) return firstText(argv[1] + 13);
  std::vector<char*> args(argv, argv + argc);
  bool repetitions = false;
  for (char* a : args) repetitions = repetitions || std::strncmp(a, "--benchmark_repetitions", 23) == 0;
  static char kRepeat[] = "--benchmark_repetitions=5";
  static char kInterleave[] = "--benchmark_enable_random_interleaving=true";
  if (!repetitions) {
    args.push_back(kRepeat);
    args.push_back(kInterleave);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  TextReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary();
  benchmark::Shutdown();
  return 0;
}
