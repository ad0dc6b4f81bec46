// Packing and unpacking a submission: a job list of 100 and of 1,000 jobs with 100 work items
// each, in the tagged form and the text form, next to a memcpy of the tagged body, a memcpy of
// the document and expat's bare parse of the document (empty handlers). At the end the main
// below prints per operation the time per job, the throughput over the body, the tagged
// operations as a multiple of the memcpy of the body, toText as a multiple of the memcpy of the
// document and fromText as a multiple of the bare parse, and the time per job at 1,000 jobs over
// that at 100.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <string>

#include "vx_job.h"
#include "vx_job_list.h"
#include "vx_ratio_reporter.h"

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

void BM_Memcpy(benchmark::State& state) { vxMemcpyBody(state, packedBinary(static_cast<int>(state.range(0)))); }

void BM_Pack(benchmark::State& state) {
  VxJobList list;
  fill(list, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    list.toBuffer();
    benchmark::DoNotOptimize(list.buffer());
  }
  if (list.packFailed()) state.SkipWithError("packing failed");
  vxSetTotals(state, list.bufferLength());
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
  vxSetTotals(state, static_cast<int64_t>(body.size()));
}

void BM_MemcpyText(benchmark::State& state) { vxMemcpyBody(state, packedText(static_cast<int>(state.range(0)))); }

void XMLCALL ignoreStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL ignoreEnd(void*, const XML_Char*) {}
void XMLCALL ignoreText(void*, const XML_Char*, int) {}

// What reading the document cannot do without: one parse with handlers that do nothing.
void BM_ExpatParse(benchmark::State& state) {
  const std::string text = packedText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, ignoreStart, ignoreEnd);
    XML_SetCharacterDataHandler(parser, ignoreText);
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK)
      state.SkipWithError("the document does not parse");
    XML_ParserFree(parser);
  }
  vxSetTotals(state, static_cast<int64_t>(text.size()));
}

void BM_PackText(benchmark::State& state) {
  VxJobList list;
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
    VxJobList list;
    list.fromText(text.data(), static_cast<int>(text.size()));
    if (list.count() != n || list.get(n - 1)->agenda().count() != kItemsPerJob)
      state.SkipWithError("unpacked list is incomplete");
    benchmark::DoNotOptimize(list.get(0));
  }
  vxSetTotals(state, static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_Memcpy)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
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
  config.operations = {{"Memcpy", "Memcpy"},       {"Pack", "Memcpy"},
                       {"Unpack", "Memcpy"},       {"MemcpyText", "MemcpyText"},
                       {"PackText", "MemcpyText"}, {"ExpatParse", "ExpatParse"},
                       {"UnpackText", "ExpatParse"}};
  config.unit = "job";
  config.yardstickLabel = "x memcpy";
  config.againstLabel = "x text";
  config.nsWidth = 11;
  config.nsPrecision = 0;
  config.bodyBytes = true;
  config.unitInScaling = true;
  return runWithRatios(argc, argv, config);
}
