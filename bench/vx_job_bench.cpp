// Packing and unpacking a submission: a job list of 100 and of 1,000 jobs with 100 work items
// each, in the tagged form (and, for comparison, the text form), next to a memcpy of the tagged
// body. At the end the main below prints per operation the time per job, the throughput over
// the body, the tagged operations as a multiple of that memcpy and the text ones as a multiple
// of their tagged counterpart, and the time per job at 1,000 jobs over that at 100.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "vx_job.h"
#include "vx_job_list.h"

namespace {

constexpr int kSmall = 100;
constexpr int kLarge = 1000;
constexpr int kItemsPerJob = 100;

// A job as the submit panel makes it and the submit call completes it: settings, a data tree,
// a captured environment, and one work item per ten-frame segment.
VxJob* makeJob(int id) {
  char text[64];
  auto* job = new VxJob;
  job->setId(id);
  job->setPrototype("lightwave");
  std::snprintf(text, sizeof text, "shot_%04d_lighting", id);
  job->setName(text);
  job->setPriority(50);
  job->setCpus(8);
  job->setCluster("/lighting");
  job->setGroups("fast");
  job->setReservations("host.processors=1,host.memory=2048");
  job->setRequirements("host.os=linux");
  job->setUser("artist");
  job->setDomain("studio");
  job->setKind("render");
  job->setAccount("show");
  job->setFlags(0x18);
  job->setTimeSubmit(VxTime(700000000 + id));
  job->setData("(=(sceneFile=/shows/x/scenes/shot.lws)(configDir=/home/artist/.cfg)"
               "(contentDir=/shows/x/content)(appversion=11.6))");
  VxEnv& env = job->env();
  for (int v = 0; v < 20; ++v) {
    char name[16], value[64];
    std::snprintf(name, sizeof name, "VAR_%02d", v);
    std::snprintf(value, sizeof value, "/opt/tools/%02d/bin:/usr/local/bin", v);
    env.setVariable(name, value);
  }
  env.cwd() = "/shows/x/work";
  job->pathMap().logicalMap().insert(new VxString("/mnt/shows"), "shows");
  for (int i = 0; i < kItemsPerJob; ++i) {
    auto* work = new VxWork;
    std::snprintf(text, sizeof text, "%d-%d", 10 * i + 1, 10 * i + 10);
    work->setName(text);
    work->setPid(id);
    work->setId(i);
    work->setStatus(VxStatus(VX_STATUS_PENDING));
    job->agenda().append(work);
  }
  return job;
}

void fill(VxJobList& list, int n) {
  for (int i = 0; i < n; ++i) list.append(makeJob(1000 + i));
}

std::string packedBinary(int n) {
  VxJobList list;
  fill(list, n);
  list.toBuffer();
  return std::string(list.buffer(), list.bufferLength());
}

std::string packedText(int n) {
  VxJobList list;
  fill(list, n);
  list.toText();
  return "<pack>\n" + std::string(list.buffer(), list.bufferLength()) + "\n</pack>";
}

void setTotals(benchmark::State& state, int64_t bytes) {
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["body_bytes"] = static_cast<double>(bytes);
}

void BM_Memcpy(benchmark::State& state) {
  const std::string body = packedBinary(static_cast<int>(state.range(0)));
  std::vector<char> copy(body.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), body.data(), body.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  setTotals(state, static_cast<int64_t>(body.size()));
}

void BM_Pack(benchmark::State& state) {
  VxJobList list;
  fill(list, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    list.toBuffer();
    benchmark::DoNotOptimize(list.buffer());
  }
  if (list.packFailed()) state.SkipWithError("packing failed");
  setTotals(state, list.bufferLength());
}

// Includes creating and destroying the fresh list and its jobs.
void BM_Unpack(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string body = packedBinary(n);
  for (auto _ : state) {
    VxJobList list;
    list.fromBuffer(body.data(), static_cast<int>(body.size()));
    if (list.count() != n || list.get(n - 1)->agenda().count() != kItemsPerJob)
      state.SkipWithError("unpacked list is incomplete");
    benchmark::DoNotOptimize(list.get(0));
  }
  setTotals(state, static_cast<int64_t>(body.size()));
}

void BM_PackText(benchmark::State& state) {
  VxJobList list;
  fill(list, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    list.toText();
    benchmark::DoNotOptimize(list.buffer());
  }
  setTotals(state, list.bufferLength());
}

void BM_UnpackText(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = packedText(n);
  for (auto _ : state) {
    VxJobList list;
    list.fromText(text.data(), static_cast<int>(text.size()));
    if (list.count() != n || list.get(n - 1)->agenda().count() != kItemsPerJob)
      state.SkipWithError("unpacked list is incomplete");
    benchmark::DoNotOptimize(list.get(0));
  }
  setTotals(state, static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_Memcpy)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackText)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackText)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's fastest time per iteration (in seconds) besides the usual output.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
      if (!usable || run.error_occurred || run.iterations == 0) continue;
      const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      Best& best = best_[run.run_name.function_name + "/" + run.run_name.args];
      if (best.seconds < 0 || seconds < best.seconds) best.seconds = seconds;
      const auto bytes = run.counters.find("body_bytes");
      if (bytes != run.counters.end()) best.bytes = bytes->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printRatios() const {
    std::printf("\n%-11s %5s %11s %9s %9s %9s %11s\n", "operation", "jobs", "ns/job", "MB/s", "x memcpy",
                "x tagged", "body bytes");
    const char* operations[] = {"Memcpy", "Pack", "Unpack", "PackText", "UnpackText"};
    const char* against[] = {"Memcpy", "Memcpy", "Memcpy", "Pack", "Unpack"};
    for (int i = 0; i < 5; ++i) {
      for (int n : {kSmall, kLarge}) {
        const Best* b = find(operations[i], n);
        const Best* base = find(against[i], n);
        if (b == nullptr) continue;
        std::printf("%-11s %5d %11.0f %9.0f", operations[i], n, b->seconds * 1e9 / n, b->bytes / b->seconds / 1e6);
        const double ratio = base ? b->seconds / base->seconds : 0;
        if (i < 3)
          std::printf(" %9.1f %9s", ratio, "");
        else
          std::printf(" %9s %9.1f", "", ratio);
        std::printf(" %11.0f\n", b->bytes);
      }
    }
    std::printf("\nper-job time at %d jobs over that at %d (1.0 = linear):", kLarge, kSmall);
    for (const char* op : operations) {
      const Best *small = find(op, kSmall), *large = find(op, kLarge);
      if (small && large) std::printf(" %s %.2f", op, (large->seconds / kLarge) / (small->seconds / kSmall));
    }
    std::printf("\n");
  }

 private:
  struct Best {
    double seconds = -1;
    double bytes = 0;
  };
  const Best* find(const std::string& op, int n) const {
    const auto found = best_.find("BM_" + op + "/" + std::to_string(n));
    return found == best_.end() ? nullptr : &found->second;
  }
  std::map<std::string, Best> best_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
