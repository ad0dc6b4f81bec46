// Packing and unpacking a list of small records in both forms, next to a memcpy of the binary
// body. At the end the main below prints per operation the time per item, the binary
// operations as a multiple of that memcpy, the text ones as a multiple of their binary
// counterpart, and the time per item at the larger list size over that at the smaller one.
// The smaller body fits in the cache, so its memcpy is the harder yardstick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "vx_test_records.h"

namespace {

constexpr int kSmall = 10000;
constexpr int kLarge = 100000;

// Items as a job's work list holds them: frame names, a few dozen hosts, small ints.
void fill(TestItemList& list, int n) {
  char text[32];
  for (int i = 0; i < n; ++i) {
    auto* item = new TestItem;
    std::snprintf(text, sizeof text, "frame_%06d", i);
    item->name = text;
    item->id = i;
    std::snprintf(text, sizeof text, "render-node-%d", i % 48);
    item->host = text;
    item->status = i % 5;
    item->started.value = 3600 + i % 900;
    list.append(item);
  }
}

std::string packedBinary(int n) {
  TestItemList list;
  fill(list, n);
  list.toBuffer();
  return std::string(list.buffer(), list.bufferLength());
}

// The document wrapped as the record-file reader wraps it.
std::string packedText(int n) {
  TestItemList list;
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

void BM_PackBinary(benchmark::State& state) {
  TestItemList list;
  fill(list, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    list.toBuffer();
    benchmark::DoNotOptimize(list.buffer());
  }
  setTotals(state, list.bufferLength());
}

// Includes creating and destroying the fresh list and its items.
void BM_UnpackBinary(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string body = packedBinary(n);
  for (auto _ : state) {
    TestItemList list;
    list.fromBuffer(body.data(), static_cast<int>(body.size()));
    if (list.count() != n) state.SkipWithError("unpacked list has the wrong length");
    benchmark::DoNotOptimize(list.get(0));
  }
  setTotals(state, static_cast<int64_t>(body.size()));
}

void BM_PackText(benchmark::State& state) {
  TestItemList list;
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
    TestItemList list;
    list.fromText(text.data(), static_cast<int>(text.size()));
    if (list.count() != n) state.SkipWithError("unpacked list has the wrong length");
    benchmark::DoNotOptimize(list.get(0));
  }
  setTotals(state, static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_Memcpy)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackBinary)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnpackBinary)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackText)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnpackText)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's fastest time per iteration (in seconds) besides the usual output.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Repetitions reported as aggregates only still leave their median.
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

  // Binary operations against the memcpy of the binary body, text ones against their binary
  // counterpart.
  void printRatios() const {
    std::printf("\n%-13s %7s %9s %9s %9s %9s\n", "operation", "items", "ns/item", "MB/s", "x memcpy", "x binary");
    const char* operations[] = {"Memcpy", "PackBinary", "UnpackBinary", "PackText", "UnpackText"};
    const char* against[] = {"Memcpy", "Memcpy", "Memcpy", "PackBinary", "UnpackBinary"};
    for (int i = 0; i < 5; ++i) {
      for (int n : {kSmall, kLarge}) {
        const Best* b = find(operations[i], n);
        const Best* base = find(against[i], n);
        if (b == nullptr) continue;
        std::printf("%-13s %7d %9.1f %9.0f", operations[i], n, b->seconds * 1e9 / n, b->bytes / b->seconds / 1e6);
        const double ratio = base ? b->seconds / base->seconds : 0;
        if (i < 3)
          std::printf(" %9.1f %9s\n", ratio, "");
        else
          std::printf(" %9s %9.1f\n", "", ratio);
      }
    }
    std::printf("\nper-item time at %d over that at %d (1.0 = linear):", kLarge, kSmall);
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
