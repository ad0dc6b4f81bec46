// Frame ranges as the submit panel uses them: parse the artist's range text and cut it into
// segments, one work item each. Every benchmark runs at 100k and 1M frames: items_per_second
// staying of the same order at ten times the frames shows that no step is quadratic (one would
// drop it tenfold).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "vx_range.h"
#include "vx_string_list.h"

namespace {

VxString rangeText(const char* form, int64_t n) {
  char text[48];
  std::snprintf(text, sizeof text, form, static_cast<long long>(n));
  return VxString(text);
}

void BM_ParseAndSplit(benchmark::State& state) {
  const VxString text = rangeText("1-%lld", state.range(0));
  const int64_t expected = (state.range(0) + 9) / 10;
  for (auto _ : state) {
    VxRange range(text);
    VxStringList segments;
    range.splitIntoSegments(10, segments);
    if (segments.count() != expected) state.SkipWithError("wrong number of segments");
    benchmark::DoNotOptimize(segments.get(0));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Reverse order: the input a last-element-pivot quicksort degrades on.
void BM_ParseReversedAndCompact(benchmark::State& state) {
  const VxString text = rangeText("%lld-1", state.range(0));
  for (auto _ : state) {
    VxRange range(text);
    const VxString compact = range.toString();
    if (compact.length() == 0) state.SkipWithError("empty compact text");
    benchmark::DoNotOptimize(compact.value());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every other frame but one in three: no runs longer than two, so every frame is a segment.
void BM_SplitScattered(benchmark::State& state) {
  const VxString text = rangeText("1-%lldX3", state.range(0));
  for (auto _ : state) {
    VxRange range(text);
    VxStringList segments;
    range.splitIntoSegments(10, segments);
    benchmark::DoNotOptimize(segments.get(0));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReorderBinary(benchmark::State& state) {
  const VxString text = rangeText("1-%lld", state.range(0));
  for (auto _ : state) {
    VxRange range(text);
    range.reorderBinary();
    benchmark::DoNotOptimize(range.get(2));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ParseAndSplit)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseReversedAndCompact)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitScattered)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReorderBinary)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
