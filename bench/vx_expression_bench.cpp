// Expressions: reading a typical selection expression into a tree, evaluating the tree against a
// resolver, reading and evaluating a long chain ("1 - 1 - ... - 1"), and reading hostile texts
// that the nesting bound refuses (a run of unary minus signs and a run of unclosed parentheses),
// at 10k and 100k tokens: bytes_per_second staying of the same order at ten times the text shows
// that reading, walking and refusing them is linear.
#include <benchmark/benchmark.h>

#include <string>

#include "vx_expression.h"

namespace {

const char kTypical[] = "(cpus >= 8 and memory > 16384) or host in 'node1,node2,node3' and not busy";

class TableResolver : public VxReference {
 public:
  void value(const VxString& name, VxString& out) override {
    if (name.charAt(0) == 'c')
      out = "16";
    else if (name.charAt(0) == 'm')
      out = "32768";
    else if (name.charAt(0) == 'h')
      out = "node2";
    else
      out = "0";
  }
};

void BM_ParseTypical(benchmark::State& state) {
  const VxString text(kTypical);
  for (auto _ : state) {
    VxExpression root;
    if (!root.parse(text)) state.SkipWithError("no parse");
    benchmark::DoNotOptimize(root.right());
  }
  state.SetBytesProcessed(state.iterations() * text.length());
}
BENCHMARK(BM_ParseTypical);

void BM_EvaluateTypical(benchmark::State& state) {
  VxExpression root;
  root.setReference(new TableResolver);
  if (!root.parse(VxString(kTypical))) state.SkipWithError("no parse");
  for (auto _ : state) {
    VxExprValue out;
    root.evaluate(out);
    if (out.intValue() != 1) state.SkipWithError("wrong value");
  }
}
BENCHMARK(BM_EvaluateTypical);

void BM_RefuseHostile(benchmark::State& state, const char* piece) {
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += piece;
  text += "1";
  const VxString hostile(text.c_str());
  for (auto _ : state) {
    VxExpression root;
    if (root.parse(hostile)) state.SkipWithError("a tree past the nesting bound was built");
  }
  state.SetBytesProcessed(state.iterations() * hostile.length());
}
BENCHMARK_CAPTURE(BM_RefuseHostile, minus, "- ")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefuseHostile, unclosed, "(")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ParseAndEvaluateChain(benchmark::State& state) {
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += "1 - ";
  text += "1";
  const VxString chain(text.c_str());
  for (auto _ : state) {
    VxExpression root;
    if (!root.parse(chain)) state.SkipWithError("no parse");
    VxExprValue out;
    if (!root.evaluate(out)) state.SkipWithError("no value");
    benchmark::DoNotOptimize(out.intValue());
  }
  state.SetBytesProcessed(state.iterations() * chain.length());
}
BENCHMARK(BM_ParseAndEvaluateChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
