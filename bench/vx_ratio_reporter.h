// Reporters for benchmarks that print a summary of their own after the usual table.
//
// VxBestReporter keeps each benchmark's fastest time per iteration (in seconds), every repetition's
// time, and the "body_bytes" counter that vxSetTotals leaves; a subclass prints the summary from
// them.
// VxRatioReporter is the one for operations run at a small and a large size: per operation and
// size the time per item, the throughput over the body, the time as a multiple of the operation
// it is compared against, and the time per item at the large size over that at the small one.
// runWithRatios and runWithReporter are the whole main of such a benchmark; vxSetTotals and
// vxMemcpyBody are the helpers its benchmarks share.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

// Counts `state.range(0)` items and `bytes` bytes per iteration, and leaves the body size for the
// reporter.
inline void vxSetTotals(benchmark::State& state, int64_t bytes) {
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["body_bytes"] = static_cast<double>(bytes);
}

// The yardstick of a packing benchmark: copies `body` into a buffer made once, per iteration.
inline void vxMemcpyBody(benchmark::State& state, const std::string& body) {
  std::vector<char> copy(body.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), body.data(), body.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  vxSetTotals(state, static_cast<int64_t>(body.size()));
}

class VxBestReporter : public benchmark::ConsoleReporter {
 public:
  VxBestReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Repetitions reported as aggregates only still leave their median.
      const bool usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
      if (!usable || run.error_occurred || run.iterations == 0) continue;
      const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      Best& best = best_[name];
      if (best.seconds < 0 || seconds < best.seconds) best.seconds = seconds;
      if (run.run_type == Run::RT_Iteration) best.each.push_back(seconds);
      const auto bytes = run.counters.find("body_bytes");
      if (bytes != run.counters.end()) best.bytes = bytes->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Printed once all benchmarks have run.
  virtual void printSummary() const = 0;

 protected:
  struct Best {
    double seconds = -1;
    double bytes = 0;
    std::vector<double> each;  // every repetition's time, in the order they ran

    // The middle of `each` (the mean of the two middle ones for an even count); -1 when empty.
    double median() const {
      if (each.empty()) return -1;
      std::vector<double> sorted = each;
      std::sort(sorted.begin(), sorted.end());
      const size_t half = sorted.size() / 2;
      return sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
    }
  };

  // `name` is the benchmark's full name, "BM_Pack/100" or "BM_Frame"; null when it did not run.
  const Best* find(const std::string& name) const {
    const auto found = best_.find(name);
    return found == best_.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::string, Best> best_;
};

struct VxRatioOperation {
  const char* name;     // the benchmark is BM_<name>
  const char* against;  // the operation its time is divided by at the same size
};

struct VxRatioConfig {
  int small = 0;
  int large = 0;
  // The first is the yardstick: the ratios of the operations compared against it fill the first
  // ratio column, the others the second.
  std::vector<VxRatioOperation> operations;
  const char* unit = "item";        // heads the count column in the plural and the time as "ns/<unit>"
  const char* yardstickLabel = "";  // head of the first ratio column
  const char* againstLabel = "";    // head of the second
  int nsWidth = 9;
  int nsPrecision = 1;
  bool bodyBytes = false;      // a last column with the body size
  bool unitInScaling = false;  // "at 1000 jobs" rather than "at 1000" on the scaling line
};

class VxRatioReporter : public VxBestReporter {
 public:
  explicit VxRatioReporter(VxRatioConfig config) : config_(std::move(config)) {}

  void printSummary() const override {
    const VxRatioConfig& c = config_;
    int nameWidth = 0;
    for (const VxRatioOperation& op : c.operations)
      nameWidth = std::max(nameWidth, static_cast<int>(std::strlen(op.name)) + 1);
    const std::string units = std::string(c.unit) + "s";
    const int countWidth =
        std::max(static_cast<int>(units.size()), static_cast<int>(std::to_string(c.large).size()) + 1);
    const std::string nsLabel = "ns/" + std::string(c.unit);

    std::printf("\n%-*s %*s %*s %9s %9s %9s", nameWidth, "operation", countWidth, units.c_str(), c.nsWidth,
                nsLabel.c_str(), "MB/s", c.yardstickLabel, c.againstLabel);
    if (c.bodyBytes) std::printf(" %11s", "body bytes");
    std::printf("\n");
    const char* yardstick = c.operations.empty() ? "" : c.operations.front().name;
    for (const VxRatioOperation& op : c.operations) {
      for (int n : {c.small, c.large}) {
        const Best* b = find(op.name, n);
        const Best* base = find(op.against, n);
        if (b == nullptr) continue;
        std::printf("%-*s %*d %*.*f %9.0f", nameWidth, op.name, countWidth, n, c.nsWidth, c.nsPrecision,
                    b->seconds * 1e9 / n, b->bytes / b->seconds / 1e6);
        const double ratio = base ? b->seconds / base->seconds : 0;
        if (std::strcmp(op.against, yardstick) == 0)
          std::printf(" %9.1f %9s", ratio, "");
        else
          std::printf(" %9s %9.1f", "", ratio);
        if (c.bodyBytes) std::printf(" %11.0f", b->bytes);
        std::printf("\n");
      }
    }
    const char* suffix = c.unitInScaling ? units.c_str() : "";
    const char* space = c.unitInScaling ? " " : "";
    std::printf("\nper-%s time at %d%s%s over that at %d (1.0 = linear):", c.unit, c.large, space, suffix, c.small);
    for (const VxRatioOperation& op : c.operations) {
      const Best *small = find(op.name, c.small), *large = find(op.name, c.large);
      if (small && large) std::printf(" %s %.2f", op.name, (large->seconds / c.large) / (small->seconds / c.small));
    }
    std::printf("\n");
  }

 private:
  using VxBestReporter::find;
  const Best* find(const char* op, int n) const { return find("BM_" + std::string(op) + "/" + std::to_string(n)); }

  VxRatioConfig config_;
};

// Runs the benchmarks selected on the command line through `reporter`, then prints its summary.
inline int runWithReporter(int argc, char** argv, VxBestReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary();
  benchmark::Shutdown();
  return 0;
}

inline int runWithRatios(int argc, char** argv, VxRatioConfig config) {
  VxRatioReporter reporter(std::move(config));
  return runWithReporter(argc, argv, reporter);
}
