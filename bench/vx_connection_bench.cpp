// The connection's costs next to their floors:
//  - framing a body (frameBuffer: the zlib stream behind a 9-byte header in a new buffer, wiped as it
//    is freed) next to zlib's own compress of the same body into a buffer made once;
//  - inflating zlib's stream of that body as the frame reader does (uncompressBuffer, into a new
//    buffer of the announced length) next to zlib's own uncompress into a buffer made once;
//    both for a 1 MiB reply body, a 100-job submission and a 1000-job one (each job of 100 work
//    items); the summary also gives the stream's size next to zlib's for each body;
//  - one request-and-reply exchange on loopback through VxConnection (connect, send a frame, receive
//    the reply frame, close: a new connection each time, as the protocol has it) next to the same
//    bytes moved by bare socket calls of the platform layer (connect, one send, reads until the
//    reply is in, close). Both talk to the same server thread, which reads one frame and answers
//    a prepared one.
// The main below prints the ratios after the usual table: of the fastest repetitions, and of the
// medians with each side's spread (slowest over fastest repetition), for runs with
// --benchmark_repetitions.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "vx_bench_jobs.h"
#include "vx_compress.h"
#include "vx_connection.h"
#include "vx_ratio_reporter.h"
#include "vx_socket.h"
#include "vx_test_records.h"

namespace {

constexpr int kBody = 1 << 20;

// A job's work list, packed, cut to exactly 1 MiB: the kind of body a large reply carries.
const std::string& workListBody() {
  static const std::string body = [] {
    TestItemList list;
    char text[32];
    for (int i = 0; list.bufferLength() < kBody; i += 1000) {
      for (int j = i; j < i + 1000; ++j) {
        auto* item = new TestItem;
        std::snprintf(text, sizeof text, "frame_%06d", j);
        item->name = text;
        item->id = j;
        std::snprintf(text, sizeof text, "render-node-%d", j % 48);
        item->host = text;
        item->status = j % 5;
        item->started.value = 3600 + j % 900;
        list.appendOrDelete(item);
      }
      list.toBuffer();
    }
    return std::string(list.buffer(), kBody);
  }();
  return body;
}

// A submission of 100 jobs with 100 work items each, packed (some 2.5 MB): the body an artist's
// machine compresses.
const std::string& submissionBody() {
  static const std::string body = vxPackedJobList(100);
  return body;
}

// A submission of 1000 such jobs (some 26 MB), as a large farm job is sent.
const std::string& largeSubmissionBody() {
  static const std::string body = vxPackedJobList(1000);
  return body;
}

// The bodies the codec benchmarks take as their argument.
enum BodyKind { kWorkList = 0, kSubmission = 1, kLargeSubmission = 2 };

const std::string& bodyOf(int kind) {
  switch (kind) {
    case kSubmission: return submissionBody();
    case kLargeSubmission: return largeSubmissionBody();
    default: return workListBody();
  }
}

const std::string& bodyOf(const benchmark::State& state) { return bodyOf(static_cast<int>(state.range(0))); }

// The body as a zlib peer sends it: zlib's compress at the default level.
std::string zlibStreamOf(const std::string& body) {
  std::string out(compressBound(body.size()), '\0');
  uLongf length = out.size();
  if (compress(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(body.data()), body.size()) !=
      Z_OK)
    length = 0;
  out.resize(length);
  return out;
}

// The zlib stream our frame carries for the body: the frame less its header; 0 when framing failed.
int64_t frameStreamLength(const std::string& body) {
  int length = 0;
  const VxWipedBytes frame = frameBuffer(body.data(), static_cast<int>(body.size()), length);
  return frame ? length - VX_FRAME_HEADER_LENGTH : 0;
}

void BM_ZlibCompress(benchmark::State& state) {
  const std::string& body = bodyOf(state);
  std::vector<Bytef> out(compressBound(body.size()));
  uLongf length = 0;
  for (auto _ : state) {
    length = out.size();
    if (compress(out.data(), &length, reinterpret_cast<const Bytef*>(body.data()), body.size()) != Z_OK)
      state.SkipWithError("compress failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
  state.counters["stream_bytes"] = static_cast<double>(length);
}

void BM_Frame(benchmark::State& state) {
  const std::string& body = bodyOf(state);
  int length = 0;
  for (auto _ : state) {
    VxWipedBytes frame = frameBuffer(body.data(), static_cast<int>(body.size()), length);
    if (!frame) state.SkipWithError("framing failed");
    benchmark::DoNotOptimize(frame.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
  state.counters["stream_bytes"] = static_cast<double>(length - VX_FRAME_HEADER_LENGTH);
}

void BM_ZlibUncompress(benchmark::State& state) {
  const std::string& body = bodyOf(state);
  const std::string stream = zlibStreamOf(body);
  std::vector<Bytef> out(body.size());
  for (auto _ : state) {
    uLongf length = out.size();
    if (uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(stream.data()), stream.size()) != Z_OK ||
        length != body.size())
      state.SkipWithError("uncompress failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}

void BM_Inflate(benchmark::State& state) {
  const std::string& body = bodyOf(state);
  const std::string stream = zlibStreamOf(body);
  for (auto _ : state) {
    char* inflated = uncompressBuffer(static_cast<int>(body.size()), stream.data(), static_cast<int>(stream.size()));
    if (inflated == nullptr) state.SkipWithError("inflating failed");
    benchmark::DoNotOptimize(inflated);
    delete[] inflated;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}

// --- exchanges ---

std::string requestBody() {
  TestRecord request;
  request.name = "work request";
  request.count = 1203;
  request.words.appendOrDelete(new VxString("render-node-17"));
  request.words.appendOrDelete(new VxString("lightwave"));
  request.toBuffer();
  return std::string(request.buffer(), request.bufferLength());
}

std::string replyBody() {
  TestRecord reply;
  reply.name = "work assignment";
  reply.count = 42;
  reply.flag = true;
  reply.words.appendOrDelete(new VxString("scenes/shot_010.lws"));
  reply.words.appendOrDelete(new VxString("frames 1-10"));
  reply.toBuffer();
  return std::string(reply.buffer(), reply.bufferLength());
}

std::string framed(const std::string& body) {
  int length = 0;
  const VxWipedBytes frame = frameBuffer(body.data(), static_cast<int>(body.size()), length);
  return std::string(frame.get(), static_cast<size_t>(length));
}

bool readAll(int s, char* into, long n) {
  long got = 0;
  while (got < n) {
    if (socketWaitTimedOut(s, 5000, VX_WAIT_READABLE)) return false;
    const long r = socketReceive(s, into + got, n - got);
    if (r == VX_SOCKET_WOULD_BLOCK) continue;
    if (r <= 0) return false;
    got += r;
  }
  return true;
}

bool sendAll(int s, const char* from, long n) {
  long sent = 0;
  while (sent < n) {
    const long r = socketSend(s, from + sent, n - sent);
    if (r == VX_SOCKET_WOULD_BLOCK) {
      if (socketWaitTimedOut(s, 5000, VX_WAIT_WRITABLE)) return false;
      continue;
    }
    if (r <= 0) return false;
    sent += r;
  }
  return true;
}

// Reads one frame per connection and answers the prepared reply frame.
class FrameServer {
 public:
  explicit FrameServer(uint32_t address) : reply_(framed(replyBody())) {
    listener_ = socketOpenStream();
    uint32_t bound = 0;
    socketSetReuseAddress(listener_);
    ok_ = socketBind(listener_, address, 0) && socketListen(listener_, 128) && socketLocalName(listener_, bound, port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~FrameServer() {
    stop_ = true;
    thread_.join();
    socketClose(listener_);
  }
  bool ok() const { return ok_; }
  int port() const { return port_; }

 private:
  void serve() {
    std::vector<char> request(1 << 16);
    while (!stop_) {
      if (socketWaitTimedOut(listener_, 50, VX_WAIT_READABLE)) continue;
      uint32_t from = 0;
      int fromPort = 0;
      const int s = socketAccept(listener_, from, fromPort);
      if (s < 0) continue;
      if (readAll(s, request.data(), 9)) {
        const auto* h = reinterpret_cast<const unsigned char*>(request.data());
        const long z = static_cast<long>(h[1]) << 24 | h[2] << 16 | h[3] << 8 | h[4];
        if (z > 0 && z < static_cast<long>(request.size()) && readAll(s, request.data(), z))
          sendAll(s, reply_.data(), static_cast<long>(reply_.size()));
      }
      socketClose(s);
    }
  }

  std::string reply_;
  int listener_ = VX_NO_SOCKET;
  int port_ = 0;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_PlainExchange(benchmark::State& state) {
  FrameServer server(0x7F000007u);  // 127.0.0.7
  if (!server.ok()) state.SkipWithError("no server");
  const std::string request = framed(requestBody());
  const long replyLength = static_cast<long>(framed(replyBody()).size());
  std::vector<char> reply(static_cast<size_t>(replyLength));
  for (auto _ : state) {
    const int s = socketOpenStream();
    const bool ok = socketConnect(s, 0x7F000007u, server.port(), 30000) &&
                    sendAll(s, request.data(), static_cast<long>(request.size())) &&
                    readAll(s, reply.data(), replyLength);
    socketClose(s);
    if (!ok) state.SkipWithError("plain exchange failed");
  }
}

void BM_ConnectionExchange(benchmark::State& state) {
  FrameServer server(0x7F000008u);  // 127.0.0.8
  if (!server.ok()) state.SkipWithError("no server");
  const std::string request = requestBody();
  const int expected = static_cast<int>(replyBody().size());
  for (auto _ : state) {
    VxConnection connection("127.0.0.8", server.port(), VX_TRANSPORT_TCP);
    int length = 0;
    VxWipedBytes reply;
    if (connection.send(request.data(), static_cast<int>(request.size())) == VxSendResult::kDone)
      reply = connection.receive(length);
    if (!reply || length != expected) state.SkipWithError("library exchange failed");
  }
}

void codecBodies(benchmark::internal::Benchmark* b) {
  b->Arg(kWorkList)->Arg(kSubmission)->Arg(kLargeSubmission)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ZlibCompress)->Apply(codecBodies);
BENCHMARK(BM_Frame)->Apply(codecBodies);
BENCHMARK(BM_ZlibUncompress)->Apply(codecBodies);
BENCHMARK(BM_Inflate)->Apply(codecBodies);
BENCHMARK(BM_PlainExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ConnectionExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Each of our operations next to its floor, with the ratio we aim to stay under.
class FloorReporter : public VxBestReporter {
 public:
  void printSummary() const override {
    std::printf("\n%-44s %12s %12s %8s %6s\n", "measure", "ours", "floor", "ratio", "goal");
    for (const Measure& m : kMeasures) line(m);
    sizes();
    const Best* frame = find(kMeasures[0].ours);
    if (frame == nullptr || frame->each.size() < 2) return;  // run without repetitions
    std::printf("\n%-44s %5s %12s %7s %12s %7s %8s\n", "medians of repetitions", "runs", "ours", "spread", "floor",
                "spread", "ratio");
    for (const Measure& m : kMeasures) medians(m);
  }

 private:
  struct Measure {
    const char* what;
    const char* ours;
    const char* floor;
    double scale;  // seconds to the unit in `what`
    double goal;
  };
  static constexpr Measure kMeasures[] = {
      {"framing 1 MiB / zlib compress (ms)", "BM_Frame/0", "BM_ZlibCompress/0", 1e3, 0.5},
      {"inflating 1 MiB / zlib uncompress (ms)", "BM_Inflate/0", "BM_ZlibUncompress/0", 1e3, 0.25},
      {"framing a submission / zlib compress (ms)", "BM_Frame/1", "BM_ZlibCompress/1", 1e3, 0.5},
      {"inflating a submission / zlib uncompress (ms)", "BM_Inflate/1", "BM_ZlibUncompress/1", 1e3, 0.25},
      {"framing 1000 jobs / zlib compress (ms)", "BM_Frame/2", "BM_ZlibCompress/2", 1e3, 0.5},
      {"inflating 1000 jobs / zlib uncompress (ms)", "BM_Inflate/2", "BM_ZlibUncompress/2", 1e3, 0.25},
      {"loopback exchange / plain sockets (us)", "BM_ConnectionExchange", "BM_PlainExchange", 1e6, 1.5},
  };

  void line(const Measure& m) const {
    const Best *a = find(m.ours), *b = find(m.floor);
    if (a == nullptr || b == nullptr) return;
    std::printf("%-44s %12.2f %12.2f %8.2f %6.2f\n", m.what, a->seconds * m.scale, b->seconds * m.scale,
                a->seconds / b->seconds, m.goal);
  }

  // The frame's stream next to zlib's compress of each body that was framed: the stream may be
  // no larger (goal 1.00).
  void sizes() const {
    static const struct {
      const char* what;
      const char* benchmark;
      BodyKind body;
    } kBodies[] = {
        {"1 MiB work list", "BM_Frame/0", kWorkList},
        {"100-job submission", "BM_Frame/1", kSubmission},
        {"1000-job submission", "BM_Frame/2", kLargeSubmission},
    };
    std::printf("\n%-44s %12s %12s %8s %6s\n", "stream bytes", "ours", "zlib", "ratio", "goal");
    for (const auto& b : kBodies) {
      if (find(b.benchmark) == nullptr) continue;
      const std::string& body = bodyOf(b.body);
      const double ours = static_cast<double>(frameStreamLength(body));
      const double zlibs = static_cast<double>(zlibStreamOf(body).size());
      std::printf("%-44s %12.0f %12.0f %8.3f %6.2f\n", b.what, ours, zlibs, ours / zlibs, 1.0);
    }
  }

  // The spread is the slowest repetition over the fastest: 1.00 when they agree.
  void medians(const Measure& m) const {
    const Best *a = find(m.ours), *b = find(m.floor);
    if (a == nullptr || b == nullptr || a->each.size() < 2 || b->each.size() < 2) return;
    const auto spread = [](const Best& best) {
      return *std::max_element(best.each.begin(), best.each.end()) / best.seconds;
    };
    std::printf("%-44s %5zu %12.3f %7.2f %12.3f %7.2f %8.3f\n", m.what, a->each.size(), a->median() * m.scale,
                spread(*a), b->median() * m.scale, spread(*b), a->median() / b->median());
  }
};

}  // namespace

int main(int argc, char** argv) {
  FloorReporter reporter;
  return runWithReporter(argc, argv, reporter);
}
