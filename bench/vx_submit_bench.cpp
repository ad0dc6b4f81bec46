// Submitting to a supervisor stand-in on loopback: a job graph (vxSubmitGraph) and a job list
// (vxSubmit) of 10,000 jobs with 10 work items each, every job of the job type "render", which
// the calls find on VXPATH, in a vx.conf and a job type of the bench's own folders.
//
// Per call it reports:
//  - cpu_us_per_job: the client's CPU time (user and system, getrusage) over the call, per job;
//  - peak_rss_MB: the process's peak resident set after the call (getrusage; it never falls, so
//    the first call's figure is the one that counts);
//  - peak_heap_MB: the most heap the process held during the call, counted by the replaced
//    operator new and delete below, from the start of the bench's own heap;
//  - sent_heap_MB: the heap the sent jobs hold after the call (completed, as they went out);
//  - body_MB: the length of their tagged body;
//  - peak_ratio: peak_heap over sent_heap plus body.
// The stand-in runs in a child process, forked before anything large is built, so neither its
// CPU nor its memory counts. It answers the graph with the graph it was sent (the same jobs,
// completed the same way, with ids) and the list with the list it was sent, with new ids.
//
// Run it in a private network namespace: bash scripts/isolated.sh build/bench/vx_submit_bench
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "vx_counted_heap.h"
#include "vx_job_defaults.h"
#include "vx_job_graph.h"
#include "vx_settings.h"
#include "vx_stand_in.h"
#include "vx_submit.h"
#include "vx_temp_folders.h"

namespace {

constexpr int kJobs = 10000;
constexpr int kItemsPerJob = 10;
constexpr const char* kGraphSupervisor = "127.0.0.61";
constexpr const char* kListSupervisor = "127.0.0.62";
constexpr double kMegabyte = 1024.0 * 1024.0;

// A job as a client builds it before the submission completes it: type, name, label, scene data
// and a work item per ten-frame segment.
VxJob* newJob(int i) {
  char text[64];
  auto* job = new VxJob;
  job->setId(0);
  job->setPrototype("render");
  std::snprintf(text, sizeof text, "shot_%05d", i);
  job->setName(text);
  std::snprintf(text, sizeof text, "J%d", i);
  job->setLabel(text);
  job->setData("(=(sceneFile=/shows/x/scenes/shot.lws)(contentDir=/shows/x/content))");
  for (int w = 0; w < kItemsPerJob; ++w) {
    auto* work = new VxWork;
    std::snprintf(text, sizeof text, "%d-%d", 10 * w + 1, 10 * w + 10);
    work->setName(text);
    job->agenda().appendOrDelete(work);
  }
  return job;
}

// n jobs in chains of ten: each job but a chain's first waits for the one before it.
void fillGraph(VxJobGraph& graph, int n) {
  char start[16], end[16];
  for (int i = 0; i < n; ++i) {
    auto* node = new VxJobNode;
    node->job() = *std::unique_ptr<VxJob>(newJob(i));
    graph.nodes().appendOrDelete(node);
    if (i % 10 == 0) continue;
    std::snprintf(start, sizeof start, "J%d", i - 1);
    std::snprintf(end, sizeof end, "J%d", i);
    graph.links().appendOrDelete(new VxJobLink(start, end));
  }
}

void fillList(VxJobList& list, int n) {
  for (int i = 0; i < n; ++i) list.appendOrDelete(newJob(i));
}

// The bench's folders: vx.conf with a few client settings, and the job type "render" on VXPATH.
class Farm {
 public:
  bool make() {
    if (!folders_.make("vx_submit_bench")) return false;
    const std::string types = folders_.dir() + "/types";
    std::filesystem::create_directories(types + "/render");
    std::ofstream(types + "/render/job.conf") << "job_priority = 20\njob_cluster = /render\njob_kind = lw\n";
    vxPath_.set(types.c_str());
    useSupervisorPort(0);
    return true;
  }
  // The supervisor at `port` (on every address), with a few client settings.
  void useSupervisorPort(int port) const {
    std::ofstream(folders_.dir() + "/common/Zint/Vexa/vx.conf")
        << "supervisor_port = " << port << "\nclient_account = show\nclient_mail_address = artist@studio\n";
  }

 private:
  VxTempFolders folders_;
  ScopedEnv vxPath_{"VXPATH", nullptr};
  ScopedEnv jobId_{"VXJOBID", nullptr};
  ScopedEnv groupId_{"VXPGRPID", nullptr};
};

// A stand-in in a child process, answering every exchange with `reply()` built there. The child
// ends when the parent's end of the pipe closes.
class ChildStandIn {
 public:
  template <class MakeReply>
  bool start(const char* address, MakeReply makeReply) {
    int toParent[2], fromParent[2];
    if (pipe(toParent) != 0 || pipe(fromParent) != 0) return false;
    child_ = fork();
    if (child_ < 0) return false;
    if (child_ == 0) {
      close(toParent[0]);
      close(fromParent[1]);
      VxStandIn standIn({makeReply()});
      int port = standIn.start(address) ? standIn.port() : 0;
      if (write(toParent[1], &port, sizeof port) != sizeof port) _exit(1);
      char byte;
      while (read(fromParent[0], &byte, 1) > 0) {
      }
      standIn.stop();
      _exit(0);
    }
    close(toParent[1]);
    close(fromParent[0]);
    keepAlive_ = fromParent[1];
    const bool told = read(toParent[0], &port_, sizeof port_) == sizeof port_;
    close(toParent[0]);
    return told && port_ > 0;
  }
  ~ChildStandIn() {
    if (keepAlive_ >= 0) close(keepAlive_);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  int port() const { return port_; }

 private:
  pid_t child_ = -1;
  int keepAlive_ = -1;
  int port_ = 0;
};

Farm& farm() {
  static Farm f;
  return f;
}

// The stand-ins are forked before any benchmark builds its jobs.
ChildStandIn& graphStandIn() {
  static ChildStandIn s;
  return s;
}
ChildStandIn& listStandIn() {
  static ChildStandIn s;
  return s;
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double peakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0 / kMegabyte;
}

// The counters of one call: `sent` is the content that went out, `heapBefore` the heap before it
// was built.
template <class Sent>
void report(benchmark::State& state, Sent& sent, int jobs, double cpu, int64_t heapBefore, int64_t peak) {
  const int64_t held = gHeapBytes - heapBefore;
  const double peakRss = peakRssMegabytes();
  sent.toBuffer();
  const int64_t body = sent.bufferLength();
  state.counters["cpu_us_per_job"] = cpu * 1e6 / jobs;
  state.counters["peak_rss_MB"] = peakRss;
  state.counters["peak_heap_MB"] = static_cast<double>(peak - heapBefore) / kMegabyte;
  state.counters["sent_heap_MB"] = static_cast<double>(held) / kMegabyte;
  state.counters["body_MB"] = static_cast<double>(body) / kMegabyte;
  state.counters["peak_ratio"] = static_cast<double>(peak - heapBefore) / static_cast<double>(held + body);
}

// One call per iteration on content built fresh before it: `Kind` says how the content is built,
// sent and counted, and how the accepted reply is let go.
template <class Kind>
void submitEach(benchmark::State& state, ChildStandIn& standIn, const char* supervisor) {
  const int jobs = static_cast<int>(state.range(0));
  farm().useSupervisorPort(standIn.port());
  vxSetHost(supervisor);
  for (auto _ : state) {
    state.PauseTiming();
    const int64_t heapBefore = gHeapBytes;
    auto sent = std::make_unique<typename Kind::Content>();
    Kind::fill(*sent, jobs);
    typename Kind::Content accepted;
    gHeapPeak = gHeapBytes;
    state.ResumeTiming();
    const double before = cpuSeconds();
    const bool ok = Kind::submit(sent.get(), &accepted);
    const double cpu = cpuSeconds() - before;
    state.PauseTiming();
    if (!ok || Kind::count(accepted) != jobs) state.SkipWithError("the jobs were not accepted");
    const int64_t peak = gHeapPeak;
    Kind::release(accepted);
    report(state, *sent, jobs, cpu, heapBefore, peak);
    sent.reset();
    state.ResumeTiming();
  }
}

struct GraphKind {
  using Content = VxJobGraph;
  static void fill(VxJobGraph& graph, int jobs) { fillGraph(graph, jobs); }
  static bool submit(VxJobGraph* graph, VxJobGraph* accepted) { return vxSubmitGraph(graph, accepted); }
  static int count(VxJobGraph& accepted) { return accepted.nodes().count(); }
  static void release(VxJobGraph& accepted) {
    accepted.nodes().clear();
    accepted.links().clear();
  }
};

struct ListKind {
  using Content = VxJobList;
  static void fill(VxJobList& list, int jobs) { fillList(list, jobs); }
  static bool submit(VxJobList* list, VxJobList* submitted) { return vxSubmit(list, submitted); }
  static int count(VxJobList& submitted) { return submitted.count(); }
  static void release(VxJobList& submitted) { submitted.clear(); }
};

void BM_SubmitGraph(benchmark::State& state) { submitEach<GraphKind>(state, graphStandIn(), kGraphSupervisor); }
void BM_SubmitList(benchmark::State& state) { submitEach<ListKind>(state, listStandIn(), kListSupervisor); }

BENCHMARK(BM_SubmitGraph)->Arg(kJobs)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SubmitList)->Arg(kJobs)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!farm().make()) {
    std::fprintf(stderr, "cannot make the bench's folders\n");
    return 1;
  }
  // The graph's stand-in answers with the graph it is sent: the same jobs, completed here the
  // way the call completes them, given ids.
  const bool started = graphStandIn().start(kGraphSupervisor, [] {
    VxJobGraph graph;
    fillGraph(graph, kJobs);
    VxEnv env;
    env.capture();
    const VxString search = vxSubmitSearchText(env);
    for (int i = 0; i < graph.nodes().count(); ++i) {
      VxJob& job = graph.nodes().get(i)->job();
      vxPrepareSubmittedJob(&job, env, search);
      job.setId(i + 1);
    }
    return VxStandInReply::ok(graph);
  }) && listStandIn().start(kListSupervisor, [] { return VxStandInReply::okJobs(); });
  if (!started) {
    std::fprintf(stderr, "cannot start the stand-ins\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
