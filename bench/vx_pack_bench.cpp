// Packing and unpacking a list of small records in both forms, next to a memcpy of the binary
// body. At the end the main below prints per operation the time per item, the binary
// operations as a multiple of that memcpy, the text ones as a multiple of their binary
// counterpart, and the time per item at the larger list size over that at the smaller one.
// The smaller body fits in the cache, so its memcpy is the harder yardstick.
//
// `vx_pack_bench --resident` instead packs lists of about 96 KB, 300 KB, 2 MB and 26 MB, each for
// the first time in a list of its own, in both forms, and prints per list the body's length, the
// buffer's capacity, how much of the buffer is resident (mincore over its pages) and how much the
// process's resident set grew by the packing (/proc/self/smaps_rollup; this also counts a huge
// page that reaches past the capacity).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vx_ratio_reporter.h"
#include "vx_resident.h"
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
    list.appendOrDelete(item);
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

void BM_Memcpy(benchmark::State& state) { vxMemcpyBody(state, packedBinary(static_cast<int>(state.range(0)))); }

void BM_PackBinary(benchmark::State& state) {
  TestItemList list;
  fill(list, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    list.toBuffer();
    benchmark::DoNotOptimize(list.buffer());
  }
  vxSetTotals(state, list.bufferLength());
}

// Includes creating and destroying the fresh list and its items.
void BM_UnpackBinary(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string body = packedBinary(n);
  for (auto _ : state) {
    TestItemList list;
    if (list.fromBuffer(body.data(), static_cast<int>(body.size())) != VX_BUFFER_OK || list.count() != n)
      state.SkipWithError("unpacked list has the wrong length");
    benchmark::DoNotOptimize(list.get(0));
  }
  vxSetTotals(state, static_cast<int64_t>(body.size()));
}

void BM_PackText(benchmark::State& state) {
  TestItemList list;
  fill(list, static_cast<int>(state.range(0)));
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
    TestItemList list;
    if (list.fromText(text.data(), static_cast<int>(text.size())) != VX_TEXT_OK || list.count() != n)
      state.SkipWithError("unpacked list has the wrong length");
    benchmark::DoNotOptimize(list.get(0));
  }
  vxSetTotals(state, static_cast<int64_t>(text.size()));
}

int printResident() {
  TestItemList sample;
  fill(sample, 1000);
  sample.toBuffer();
  const int64_t perItem = sample.bufferLength() / 1000;
  const struct {
    int64_t bytes;
    const char* label;
  } sizes[] = {{96 << 10, "96 KB"}, {300 << 10, "300 KB"}, {2 << 20, "2 MB"}, {26 << 20, "26 MB"}};
  std::printf("%-8s %-6s %12s %12s %12s %9s %12s\n", "list", "form", "length KB", "capacity KB", "resident KB",
              "res/len", "RSS grew KB");
  for (const auto& size : sizes) {
    for (const bool text : {false, true}) {
      TestItemList list;
      fill(list, static_cast<int>(size.bytes / perItem));
      const int64_t before = vxProcessResidentBytes();
      if (text)
        list.toText();
      else
        list.toBuffer();
      const int64_t grown = vxProcessResidentBytes() - before;
      const int64_t len = list.bufferLength();
      const int64_t resident = vxResidentBytes(list.buffer(), list.bufferCapacity());
      std::printf("%-8s %-6s %12.1f %12.1f %12.1f %9.2f %12.1f\n", size.label, text ? "text" : "tagged", len / 1024.0,
                  list.bufferCapacity() / 1024.0, resident / 1024.0, static_cast<double>(resident) / len,
                  grown / 1024.0);
    }
  }
  return 0;
}

BENCHMARK(BM_Memcpy)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackBinary)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnpackBinary)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackText)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnpackText)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--resident") == 0) return printResident();
  VxRatioConfig config;
  config.small = kSmall;
  config.large = kLarge;
  // Binary operations against the memcpy of the binary body, text ones against their binary
  // counterpart.
  config.operations = {{"Memcpy", "Memcpy"},
                       {"PackBinary", "Memcpy"},
                       {"UnpackBinary", "Memcpy"},
                       {"PackText", "PackBinary"},
                       {"UnpackText", "UnpackBinary"}};
  config.unit = "item";
  config.yardstickLabel = "x memcpy";
  config.againstLabel = "x binary";
  config.nsWidth = 9;
  config.nsPrecision = 1;
  return runWithRatios(argc, argv, config);
}
