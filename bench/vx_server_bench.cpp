// The message server and the client's exchange next to bare sockets on loopback.
//
// Servers: a bare epoll server of the same framing (one thread; reads each frame, inflates its
// body, answers the prepared reply body compressed at the frame's level, closes; its codecs are
// libdeflate's, made once, as the library's are) is the anchor;
// beside it the library's message server (a VxServer whose handle answers the same reply through
// VxServer::reply). 1, 8 and 64 client threads send one framed request per connection, as the
// protocol has it, with bare blocking sockets; every run serves kRequestsPerRun requests. The
// time is the wall time per request; "p99_us" is the 99th percentile of the request latencies
// (connect to the last byte of the reply) and "mean_us" their mean.
//
// Exchange: VxClient::transact (envelope, packing, framing, a new connection, reading the reply)
// next to a bare TCP round trip of the same bytes (connect, one write of the request frame, reads
// until the reply frame is in, close), both against the bare server; VxConnection's own exchange
// (send and receiveRecord of the packed message) is shown between them.
//
// Every benchmark runs --runs=N times (5 by default), interleaved: each run of a server at one
// client count is followed by the other server's, and each exchange by the round trip. The summary
// gives the medians of the runs and the median of the per-run ratios. Pin it to two cores:
//   taskset -c 2,3 bash scripts/isolated.sh build/bench/vx_server_bench
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vx_byte_order.h"
#include "vx_client.h"
#include "vx_compress.h"
#include "vx_connection.h"
#include "vx_server.h"
#include "vx_string_list.h"

namespace {

constexpr int kRequestsPerRun = 4000;
constexpr int kClientCounts[] = {1, 8, 64};
constexpr uint32_t kBareAddress = 0x7F000015u;      // 127.0.0.21
constexpr uint32_t kLibraryAddress = 0x7F000016u;   // 127.0.0.22
constexpr uint32_t kExchangeAddress = 0x7F000017u;  // 127.0.0.23
constexpr int kIdleMilliseconds = 20;               // how soon a server thread sees that it should stop

// The CPU time the calling thread has used, in seconds.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

sockaddr_in socketAddress(uint32_t address, int port) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_addr.s_addr = htonl(address);
  in.sin_port = htons(static_cast<uint16_t>(port));
  return in;
}

// The request a client makes: a text query with the envelope the client fills.
void fillRequest(VxMessage& request) {
  request.setTag(VX_MSG_QUERY_STRINGS);
  auto* texts = new VxStringList;
  texts->appendOrDelete(new VxString("render.frames_done"));
  request.setContent(texts);
}

void fillEnvelope(VxMessage& request) {
  const VxClientConfig config;
  request.setUser(localUserName());
  request.setDomain(localLogonDomain());
  request.setMacAddress(localMacAddress());
  request.setVexaDomain(config.domain());
  request.setVexaRegion(config.region());
}

// The reply both servers give: a handful of texts.
void fillReply(VxMessage& reply) {
  reply.setTag(VX_MSG_REPLY_OK);
  auto* texts = new VxStringList;
  for (const char* text : {"render-node-01", "render-node-02", "scenes/shot_010.lws", "frames 1-240", "done 117"})
    texts->appendOrDelete(new VxString(text));
  reply.setContent(texts);
}

std::string packed(VxMessage& message) {
  message.toBuffer();
  return std::string(message.buffer(), static_cast<size_t>(message.bufferLength()));
}

// The tcp frame of a body as zlib makes it.
std::string framed(const std::string& body) {
  int length = 0;
  const VxWipedBytes frame = frameBuffer(body.data(), static_cast<int>(body.size()), length);
  return std::string(frame.get(), static_cast<size_t>(length));
}

// --- the bare epoll server ---

class BareServer {
 public:
  BareServer(uint32_t address, std::string replyBody) : replyBody_(std::move(replyBody)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in in = socketAddress(address, 0);
    socklen_t size = sizeof in;
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    ok_ = listener_ >= 0 && epoll_ >= 0 && bind(listener_, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0 &&
          listen(listener_, 255) == 0 && getsockname(listener_, reinterpret_cast<sockaddr*>(&in), &size) == 0;
    port_ = ntohs(in.sin_port);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener_;
    ok_ = ok_ && compressor_ != nullptr && decompressor_ != nullptr &&
          epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &event) == 0;
    if (ok_) thread_ = std::thread([this] { run(); });
  }
  ~BareServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    libdeflate_free_compressor(compressor_);
    libdeflate_free_decompressor(decompressor_);
    for (size_t fd = 0; fd < connections_.size(); ++fd)
      if (connections_[fd].open) ::close(static_cast<int>(fd));
    if (epoll_ >= 0) ::close(epoll_);
    if (listener_ >= 0) ::close(listener_);
  }
  bool ok() const { return ok_; }
  int port() const { return port_; }
  // The CPU time of the server's thread so far; read once the clients are done.
  double cpuSeconds() const { return cpu_; }

 private:
  struct Connection {
    bool open = false;
    std::vector<unsigned char> in;  // the frame as it comes
    std::string out;                // the reply frame
    size_t sent = 0;
  };

  void run() {
    epoll_event events[64];
    while (!stop_) {
      const int n = epoll_wait(epoll_, events, 64, kIdleMilliseconds);
      for (int i = 0; i < n; ++i) {
        if (events[i].data.fd == listener_)
          acceptAll();
        else
          serve(events[i].data.fd);
      }
      cpu_ = threadSeconds();
    }
  }

  void acceptAll() {
    for (;;) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      if (static_cast<size_t>(fd) >= connections_.size()) connections_.resize(static_cast<size_t>(fd) + 1);
      Connection& c = connections_[static_cast<size_t>(fd)];
      c.open = true;
      c.in.clear();
      c.out.clear();
      c.sent = 0;
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.fd = fd;
      epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
    }
  }

  void finish(int fd) {
    connections_[static_cast<size_t>(fd)].open = false;
    ::close(fd);  // also leaves the epoll set
  }

  void serve(int fd) {
    Connection& c = connections_[static_cast<size_t>(fd)];
    if (!c.out.empty()) {
      write(fd, c);
      return;
    }
    unsigned char chunk[16384];
    for (;;) {
      const ssize_t r = ::recv(fd, chunk, sizeof chunk, 0);
      if (r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return finish(fd);
      if (r < 0) break;
      c.in.insert(c.in.end(), chunk, chunk + r);
    }
    if (c.in.size() < VX_FRAME_HEADER_LENGTH) return;
    const uint32_t z = vxGetBig32(&c.in[1]);
    const uint32_t raw = vxGetBig32(&c.in[5]);
    if (c.in[0] != VX_FRAME_VERSION || z == 0 || raw == 0 || z > (1u << 24) || raw > (1u << 26)) return finish(fd);
    if (c.in.size() < VX_FRAME_HEADER_LENGTH + z) return;
    body_.resize(raw);
    if (libdeflate_zlib_decompress(decompressor_, &c.in[VX_FRAME_HEADER_LENGTH], z, &body_[0], raw, nullptr) !=
        LIBDEFLATE_SUCCESS)
      return finish(fd);
    // The answer, compressed as a frame is.
    c.out.resize(VX_FRAME_HEADER_LENGTH + libdeflate_zlib_compress_bound(compressor_, replyBody_.size()));
    auto* out = reinterpret_cast<unsigned char*>(&c.out[0]);
    const size_t zipped = libdeflate_zlib_compress(compressor_, replyBody_.data(), replyBody_.size(),
                                                   out + VX_FRAME_HEADER_LENGTH, c.out.size() - VX_FRAME_HEADER_LENGTH);
    if (zipped == 0) return finish(fd);
    out[0] = VX_FRAME_VERSION;
    vxPutBig32(reinterpret_cast<char*>(out) + 1, static_cast<uint32_t>(zipped));
    vxPutBig32(reinterpret_cast<char*>(out) + 5, static_cast<uint32_t>(replyBody_.size()));
    c.out.resize(VX_FRAME_HEADER_LENGTH + zipped);
    write(fd, c);
  }

  void write(int fd, Connection& c) {
    while (c.sent < c.out.size()) {
      const ssize_t r = ::send(fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        epoll_event event{};
        event.events = EPOLLOUT;
        event.data.fd = fd;
        epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event);
        return;
      }
      if (r <= 0) break;
      c.sent += static_cast<size_t>(r);
    }
    finish(fd);
  }

  std::string replyBody_;
  std::string body_;
  libdeflate_compressor* compressor_ = libdeflate_alloc_compressor(VX_COMPRESSION_LEVEL);
  libdeflate_decompressor* decompressor_ = libdeflate_alloc_decompressor();
  std::vector<Connection> connections_;
  int listener_ = -1;
  int epoll_ = -1;
  int port_ = 0;
  bool ok_ = false;
  std::atomic<double> cpu_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// --- the library's message server ---

class ReplyingServer : public VxServer {
 public:
  ReplyingServer() { fillReply(reply_); }

 protected:
  void handle(int tag, VxMessage& message, VxConnection& connection) override {
    (void)tag;
    (void)message;
    reply(reply_, connection);
  }

 private:
  VxMessage reply_;
};

class LibraryServer {
 public:
  explicit LibraryServer(uint32_t address) {
    server_.setSelectTimeout(kIdleMilliseconds);
    ok_ = server_.openPort(address, 0, VX_TRANSPORT_TCP);
    if (ok_)
      thread_ = std::thread([this] {
        while (!stop_) {
          (void)server_.serve(1 << 30);  // back after an idle select time-out
          cpu_ = threadSeconds();
        }
      });
  }
  ~LibraryServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool ok() const { return ok_; }
  int port() const { return server_.port(0); }
  // The CPU time of the server's thread up to its last idle time-out.
  double cpuSeconds() const { return cpu_; }

 private:
  ReplyingServer server_;
  bool ok_ = false;
  std::atomic<double> cpu_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// --- bare clients ---

bool writeAll(int fd, const char* from, size_t n) {
  while (n > 0) {
    const ssize_t r = ::send(fd, from, n, MSG_NOSIGNAL);
    if (r <= 0) return false;
    from += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool readAll(int fd, unsigned char* into, size_t n) {
  while (n > 0) {
    const ssize_t r = ::recv(fd, into, n, 0);
    if (r <= 0) return false;
    into += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

// One request on a new connection: connect, one write of the frame, reads until the reply frame is
// in, close.
bool roundTrip(uint32_t address, int port, const std::string& frame, std::vector<unsigned char>& reply) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const sockaddr_in in = socketAddress(address, port);
  bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0 &&
            writeAll(fd, frame.data(), frame.size()) && readAll(fd, reply.data(), VX_FRAME_HEADER_LENGTH);
  if (ok) {
    const uint32_t z = vxGetBig32(&reply[1]);
    ok = z > 0 && z <= reply.size() - VX_FRAME_HEADER_LENGTH && readAll(fd, reply.data() + VX_FRAME_HEADER_LENGTH, z);
  }
  ::close(fd);
  return ok;
}

struct Load {
  double seconds = 0;
  std::vector<double> latencies;  // microseconds
  int failures = 0;
};

// `clients` threads share kRequestsPerRun requests to the server.
Load runClients(uint32_t address, int port, int clients, const std::string& frame) {
  std::mutex lock;
  std::condition_variable started;
  bool go = false;
  std::atomic<int> left{kRequestsPerRun};
  std::atomic<int> failures{0};
  std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  for (int t = 0; t < clients; ++t) {
    threads.emplace_back([&, t] {
      std::vector<unsigned char> reply(1 << 16);
      std::vector<double>& mine = latencies[static_cast<size_t>(t)];
      mine.reserve(kRequestsPerRun);
      {
        std::unique_lock<std::mutex> hold(lock);
        started.wait(hold, [&] { return go; });
      }
      while (left.fetch_sub(1) > 0) {
        const auto begin = std::chrono::steady_clock::now();
        if (!roundTrip(address, port, frame, reply)) ++failures;
        mine.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
      }
    });
  }
  const auto begin = std::chrono::steady_clock::now();
  {
    const std::lock_guard<std::mutex> hold(lock);
    go = true;
  }
  started.notify_all();
  for (std::thread& t : threads) t.join();
  Load load;
  load.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  for (const auto& each : latencies) load.latencies.insert(load.latencies.end(), each.begin(), each.end());
  load.failures = failures;
  return load;
}

const std::string& requestFrame() {
  static const std::string frame = [] {
    VxMessage request;
    fillRequest(request);
    fillEnvelope(request);
    return framed(packed(request));
  }();
  return frame;
}

// What the library server answers, this machine's hardware address included.
const std::string& replyBody() {
  static const std::string body = [] {
    VxMessage reply;
    fillReply(reply);
    reply.setMacAddress(adapterMacAddress());
    return packed(reply);
  }();
  return body;
}

// The server thread's CPU time, read after it has been idle for longer than its wait.
template <class Server>
double idleCpu(const Server& server) {
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kIdleMilliseconds));
  return server.cpuSeconds();
}

void reportLoad(benchmark::State& state, const Load& load, double cpuBefore, double cpuAfter) {
  if (load.failures > 0) state.SkipWithError("requests failed");
  std::vector<double> sorted = load.latencies;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double v : sorted) sum += v;
  state.SetIterationTime(load.seconds / kRequestsPerRun);
  state.counters["p99_us"] = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
  state.counters["mean_us"] = sorted.empty() ? 0 : sum / static_cast<double>(sorted.size());
  state.counters["server_cpu_us"] = (cpuAfter - cpuBefore) * 1e6 / kRequestsPerRun;
}

void bareServer(benchmark::State& state, int clients) {
  for (auto _ : state) {
    BareServer server(kBareAddress, replyBody());
    if (!server.ok()) state.SkipWithError("no server");
    const double before = idleCpu(server);
    const Load load = runClients(kBareAddress, server.port(), clients, requestFrame());
    reportLoad(state, load, before, idleCpu(server));
  }
}

void messageServer(benchmark::State& state, int clients) {
  for (auto _ : state) {
    LibraryServer server(kLibraryAddress);
    if (!server.ok()) state.SkipWithError("no server");
    const double before = idleCpu(server);
    const Load load = runClients(kLibraryAddress, server.port(), clients, requestFrame());
    reportLoad(state, load, before, idleCpu(server));
  }
}

// --- the exchange ---

void tcpRoundTrip(benchmark::State& state) {
  BareServer server(kExchangeAddress, replyBody());
  if (!server.ok()) state.SkipWithError("no server");
  std::vector<unsigned char> reply(1 << 16);
  for (auto _ : state)
    if (!roundTrip(kExchangeAddress, server.port(), requestFrame(), reply)) state.SkipWithError("round trip failed");
}

void connectionExchange(benchmark::State& state) {
  BareServer server(kExchangeAddress, replyBody());
  if (!server.ok()) state.SkipWithError("no server");
  const VxString host("127.0.0.23");
  VxMessage request;
  fillRequest(request);
  fillEnvelope(request);
  for (auto _ : state) {
    VxConnection connection(host, server.port(), VX_TRANSPORT_TCP);
    request.toBuffer();
    VxMessage reply;
    if (connection.send(request.buffer(), request.bufferLength()) != VxSendResult::kDone ||
        connection.receiveRecord(reply) == VX_RECEIVE_FAILED || reply.tag() != VX_MSG_REPLY_OK)
      state.SkipWithError("connection exchange failed");
  }
}

void clientExchange(benchmark::State& state) {
  BareServer server(kExchangeAddress, replyBody());
  if (!server.ok()) state.SkipWithError("no server");
  const VxString host("127.0.0.23");
  VxClient client;
  VxMessage request;
  fillRequest(request);
  for (auto _ : state) {
    VxMessage reply;
    if (!client.transact(host, server.port(), request, reply) || reply.tag() != VX_MSG_REPLY_OK)
      state.SkipWithError("exchange failed");
  }
}

// --- the summary ---

std::string runName(const std::string& what, int run) { return what + "/run:" + std::to_string(run); }

std::string serverName(const char* server, int clients) {
  return std::string(server) + "/clients:" + std::to_string(clients);
}

class ServerReporter : public benchmark::ConsoleReporter {
 public:
  explicit ServerReporter(int runs) : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular), runs_(runs) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      Result& r = results_[run.run_name.function_name];
      r.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const auto p99 = run.counters.find("p99_us");
      if (p99 != run.counters.end()) r.p99 = p99->second.value;
      const auto cpu = run.counters.find("server_cpu_us");
      if (cpu != run.counters.end()) r.cpu = cpu->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printSummary() const {
    std::printf("\n%-7s %10s %8s %7s %9s %8s %7s %10s %8s %7s\n", "clients", "us/request", "anchor", "ratio", "p99 us",
                "anchor", "ratio", "server cpu", "anchor", "ratio");
    for (int clients : kClientCounts) {
      const std::string ours = serverName("MessageServer", clients);
      const std::string anchor = serverName("BareServer", clients);
      const Pair time = pair(ours, anchor, kTime);
      const Pair p99 = pair(ours, anchor, kP99);
      const Pair cpu = pair(ours, anchor, kCpu);
      if (time.ratio < 0) continue;
      std::printf("%-7d %10.2f %8.2f %7.3f %9.1f %8.1f %7.3f %10.2f %8.2f %7.3f\n", clients, time.ours * 1e6,
                  time.anchor * 1e6, time.ratio, p99.ours, p99.anchor, p99.ratio, cpu.ours, cpu.anchor, cpu.ratio);
    }
    std::printf(
        "(message server over the bare epoll server: medians of %d interleaved runs, a ratio the median of "
        "the per-run ratios; goals: time 1.20, p99 1.50; server cpu: the server thread's CPU time per "
        "request, in us)\n",
        runs_);
    std::printf("\n%-34s %11s %11s %9s\n", "exchange", "us", "anchor", "ratio");
    for (const char* what : {"ConnectionExchange", "ClientExchange"}) {
      const Pair time = pair(what, "TcpRoundTrip", kTime);
      if (time.ratio < 0) continue;
      std::printf("%-34s %11.2f %11.2f %9.3f\n", what, time.ours * 1e6, time.anchor * 1e6, time.ratio);
    }
    std::printf("(anchor: a bare TCP round trip of the same bytes; goal for the client's exchange: 1.10)\n");
  }

 private:
  struct Result {
    double seconds = -1;
    double p99 = -1;
    double cpu = -1;
  };
  enum Measure { kTime, kP99, kCpu };
  struct Pair {
    double ours = -1;
    double anchor = -1;
    double ratio = -1;
  };

  static double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t half = v.size() / 2;
    return v.size() % 2 ? v[half] : (v[half - 1] + v[half]) / 2;
  }

  static double of(const Result& r, Measure m) { return m == kTime ? r.seconds : m == kP99 ? r.p99 : r.cpu; }

  Pair pair(const std::string& ours, const std::string& anchor, Measure measure) const {
    std::vector<double> a, b, ratios;
    for (int run = 0; run < runs_; ++run) {
      const auto x = results_.find(runName(ours, run));
      const auto y = results_.find(runName(anchor, run));
      if (x == results_.end() || y == results_.end()) continue;
      const double u = of(x->second, measure);
      const double v = of(y->second, measure);
      a.push_back(u);
      b.push_back(v);
      if (v > 0) ratios.push_back(u / v);
    }
    return {median(a), median(b), ratios.empty() ? -1 : median(ratios)};
  }

  int runs_;
  std::map<std::string, Result> results_;
};

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0)
      runs = std::max(1, std::atoi(argv[i] + 7));
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  for (int run = 0; run < runs; ++run) {
    for (int clients : kClientCounts) {
      benchmark::RegisterBenchmark(runName(serverName("BareServer", clients), run).c_str(), bareServer, clients)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(runName(serverName("MessageServer", clients), run).c_str(), messageServer, clients)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
    }
  }
  for (int run = 0; run < runs; ++run) {
    benchmark::RegisterBenchmark(runName("TcpRoundTrip", run).c_str(), tcpRoundTrip)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(runName("ConnectionExchange", run).c_str(), connectionExchange)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(runName("ClientExchange", run).c_str(), clientExchange)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ServerReporter reporter(runs);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary();
  benchmark::Shutdown();
  return 0;
}
