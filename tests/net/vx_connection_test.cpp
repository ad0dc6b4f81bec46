// Connections against peers on 127.0.0.x: each test's peer listens at a port the system picks, so
// tests may run side by side. Peers that misbehave on purpose are raw sockets driven from a thread
// of their own (or, for datagrams, from the test itself); frames and datagrams they send are
// written out byte by byte below.
#include "vx_connection.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "vx_adapters.h"
#include "vx_bytes.h"
#include "vx_child_run.h"
#include "vx_compress.h"
#include "vx_host_lookup.h"
#include "vx_interrupter.h"
#include "vx_job.h"
#include "vx_peak_memory.h"
#include "vx_repeated_frames.h"
#include "vx_socket.h"
#include "vx_test_records.h"
#include "vx_test_text.h"

namespace vx_connection_test {

namespace {

constexpr int kPatience = 10000;  // ms a peer waits for the test before it gives up

uint32_t loopback(int last) { return 0x7F000000u | static_cast<uint32_t>(last); }
constexpr uint32_t kLoopbackBroadcast = 0x7FFFFFFFu;  // 127.255.255.255

VxString dotted(uint32_t address) { return VxAddress(static_cast<int>(address)).text(); }

std::string message(const VxConnection& c) { return str(c.lastError().message()); }
std::string errorValue(const VxConnection& c, const char* name) {
  VxString value;
  return c.lastError().values().value(name, value) ? str(value) : std::string("(none)");
}

using ::operator+;
Bytes operator+(Bytes a, const char* s) {
  a.insert(a.end(), s, s + std::strlen(s));
  return a;
}

uint32_t bigEndianAt(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// "abc" as one stored zlib block, worked out by hand (see vx_compress_test.cpp), and its frame:
// version 2, Z = 14, R = 3.
const Bytes kAbcStream = hexBytes("78 01 01 03 00 FC FF 61 62 63 02 4D 01 27");
const Bytes kAbcFrame = hexBytes("02 00 00 00 0E 00 00 00 03") + kAbcStream;

// A payload that zlib cannot shrink.
Bytes noise(size_t n) {
  Bytes bytes(n);
  uint64_t x = 88172645463325252ull;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    b = static_cast<unsigned char>(x >> 32);
  }
  return bytes;
}

const char* chars(const Bytes& b) { return reinterpret_cast<const char*>(b.data()); }
int size(const Bytes& b) { return static_cast<int>(b.size()); }

// What zlib itself reads from a body (capacity: the most bytes expected).
Bytes zlibReads(const Bytes& body, size_t capacity) {
  Bytes out(capacity + 1);
  uLongf n = static_cast<uLongf>(out.size());
  if (uncompress(out.data(), &n, body.data(), static_cast<uLong>(body.size())) != Z_OK) return hexBytes("DEAD");
  out.resize(n);
  return out;
}

// --- the peer's side, on raw sockets ---

bool sendAll(int s, const Bytes& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    if (socketWaitTimedOut(s, kPatience, VX_WAIT_WRITABLE)) return false;
    const long r = socketSend(s, bytes.data() + sent, static_cast<long>(bytes.size() - sent));
    if (r == VX_SOCKET_WOULD_BLOCK) continue;
    if (r <= 0) return false;
    sent += static_cast<size_t>(r);
  }
  return true;
}

// Up to n bytes: fewer when the other side closed.
Bytes receiveExactly(int s, size_t n) {
  Bytes bytes(n);
  size_t got = 0;
  while (got < n) {
    if (socketWaitTimedOut(s, kPatience, VX_WAIT_READABLE)) break;
    const long r = socketReceive(s, bytes.data() + got, static_cast<long>(n - got));
    if (r == VX_SOCKET_WOULD_BLOCK) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  bytes.resize(got);
  return bytes;
}

// One frame as it came over the wire, header and body.
Bytes receiveFrame(int s) {
  Bytes frame = receiveExactly(s, VX_FRAME_HEADER_LENGTH);
  if (frame.size() < VX_FRAME_HEADER_LENGTH) return frame;
  return frame + receiveExactly(s, bigEndianAt(frame, 1));
}

// Reads and drops whatever comes until the other side closes.
void awaitClose(int s) {
  char sink[4096];
  for (;;) {
    if (socketWaitTimedOut(s, kPatience, VX_WAIT_READABLE)) return;
    const long r = socketReceive(s, sink, sizeof sink);
    if (r != VX_SOCKET_WOULD_BLOCK && r <= 0) return;
  }
}

int openCount() {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++n;
  }
  return n;
}

// A stream peer in a thread of its own: listens on a loopback address and hands each of
// `connections` accepted sockets to `serve`, which owns it (closes it, or wraps it in a
// connection that does). Declare it before the connections that talk to it.
class StreamPeer {
 public:
  using Serve = std::function<void(int socket, int index)>;

  StreamPeer(uint32_t address, Serve serve, int connections = 1) {
    listener_ = socketOpenStream();
    uint32_t bound = 0;
    EXPECT_TRUE(socketBind(listener_, address, 0));
    EXPECT_TRUE(socketListen(listener_, 16));
    EXPECT_TRUE(socketLocalName(listener_, bound, port_));
    std::promise<void> running;
    std::future<void> started = running.get_future();
    thread_ = std::thread([this, serve, connections, &running] {
      running.set_value();
      for (int i = 0; i < connections; ++i) {
        if (socketWaitTimedOut(listener_, kPatience, VX_WAIT_READABLE)) return;
        uint32_t from = 0;
        int fromPort = 0;
        const int s = socketAccept(listener_, from, fromPort);
        if (s < 0) return;
        serve(s, i);
      }
    });
    // The thread is under way before the constructor returns, so a test that takes away
    // every free descriptor next cannot catch it in its start (sanitizer checks made there
    // open a pipe).
    started.wait();
  }
  ~StreamPeer() {
    thread_.join();
    socketClose(listener_);
  }
  int port() const { return port_; }

 private:
  int listener_ = VX_NO_SOCKET;
  int port_ = 0;
  std::thread thread_;
};

// serve functions for raw sockets that close the socket afterwards.
StreamPeer::Serve closing(std::function<void(int)> act) {
  return [act](int s, int) {
    act(s);
    socketClose(s);
  };
}

// A datagram socket of the test's own, bound to address:0.
class DatagramPeer {
 public:
  explicit DatagramPeer(uint32_t address) {
    socket_ = socketOpenDatagram();
    uint32_t bound = 0;
    EXPECT_TRUE(socketBind(socket_, address, 0));
    EXPECT_TRUE(socketLocalName(socket_, bound, port_));
  }
  ~DatagramPeer() { socketClose(socket_); }
  int port() const { return port_; }
  // The next datagram and its sender; empty after kPatience.
  Bytes receive(uint32_t& from, int& fromPort) {
    Bytes bytes(70000);
    if (socketWaitTimedOut(socket_, kPatience, VX_WAIT_READABLE)) return Bytes();
    const long r = socketReceiveFrom(socket_, bytes.data(), static_cast<long>(bytes.size()), from, fromPort);
    bytes.resize(r > 0 ? static_cast<size_t>(r) : 0);
    return bytes;
  }
  bool sendTo(const Bytes& bytes, uint32_t address, int port) {
    return socketSendTo(socket_, bytes.data(), static_cast<long>(bytes.size()), address, port) ==
           static_cast<long>(bytes.size());
  }
  // The next datagram, its sender kept for reply.
  Bytes receive() { return receive(lastFrom_, lastPort_); }
  // To the sender of the datagram receive() took last.
  bool reply(const Bytes& bytes) { return sendTo(bytes, lastFrom_, lastPort_); }

 private:
  int socket_ = VX_NO_SOCKET;
  int port_ = 0;
  uint32_t lastFrom_ = 0;
  int lastPort_ = 0;
};

// The payload of a receive as bytes; "(null)" for none.
struct Received {
  explicit Received(VxConnection& c) { bytes = c.receive(length); }
  bool ok() const { return bytes != nullptr; }
  Bytes data() const { return ok() ? Bytes(bytes.get(), bytes.get() + length) : Bytes(); }
  std::string str() const { return ok() ? std::string(bytes.get(), static_cast<size_t>(length)) : "(null)"; }
  VxWipedBytes bytes;
  int length = -1;
};

// --- seams ---

bool fakeLookup(const char* name, uint32_t& address) {
  if (std::strcmp(name, "supervisor.test") != 0) return false;
  address = loopback(2);
  return true;
}

struct LookupGuard {
  explicit LookupGuard(VxHostLookup lookup) : previous(setHostLookup(lookup)) {}
  ~LookupGuard() { setHostLookup(previous); }
  VxHostLookup previous;
};

const VxAdapter* fakeAdapters = nullptr;
int fakeAdapterCount = 0;
int fakeAdapterQuery(VxAdapter* adapters, int capacity) {
  if (fakeAdapterCount < 0) return -1;
  int n = 0;
  for (; n < fakeAdapterCount && n < capacity; ++n) adapters[n] = fakeAdapters[n];
  return n;
}

struct AdapterGuard {
  AdapterGuard(const VxAdapter* adapters, int count) : previous(setAdapterQuery(fakeAdapterQuery)) {
    fakeAdapters = adapters;
    fakeAdapterCount = count;
  }
  ~AdapterGuard() { setAdapterQuery(previous); }
  VxAdapterQuery previous;
};

struct BroadcastGuard {
  explicit BroadcastGuard(uint32_t address) : previous(setBroadcastAddress(address)) {}
  ~BroadcastGuard() { setBroadcastAddress(previous); }
  uint32_t previous;
};

VxAdapter adapter(const char* name, int index, int type, uint32_t address, const char* hardware) {
  VxAdapter a;
  std::memset(&a, 0, sizeof a);
  std::strncpy(a.name, name, sizeof a.name - 1);
  a.index = index;
  a.type = type;
  a.address = address;
  const Bytes mac = hexBytes(hardware);
  std::memcpy(a.hardware, mac.data(), sizeof a.hardware);
  return a;
}

TestRecord sampleRecord(const char* name, int count) {
  TestRecord r;
  r.name = name;
  r.count = count;
  r.flag = true;
  r.sign = '-';
  r.when.value = 1234;
  r.words.appendOrDelete(new VxString("render"));
  r.words.appendOrDelete(new VxString("farm"));
  return r;
}

// A send's result is no number: a caller that tests it as one, where 0 would be success, does not
// compile, as kDone is the first value.
static_assert(!std::is_convertible_v<VxSendResult, int>, "VxSendResult must not convert to int");

// --- tcp ---

TEST(ConnectionFrame, HeaderIsVersionThenBothLengthsBigEndian) {
  int length = 0;
  const VxWipedBytes frame = frameBuffer("abc", 3, length);
  ASSERT_NE(frame, nullptr);
  const Bytes bytes(frame.get(), frame.get() + length);
  ASSERT_GT(bytes.size(), 9u);
  const uint32_t z = static_cast<uint32_t>(length - 9);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 9), hexBytes("02") + bigEndian32(z) + hexBytes("00 00 00 03"));
  EXPECT_EQ(zlibReads(Bytes(bytes.begin() + 9, bytes.end()), 3), Bytes({'a', 'b', 'c'}));
}

TEST(ConnectionTcp, ReceivesAFrameWorkedOutByHand) {
  StreamPeer peer(loopback(2), closing([](int s) {
                    sendAll(s, kAbcFrame);
                    awaitClose(s);
                  }));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
  ASSERT_TRUE(c.isConnected());
  Received got(c);
  EXPECT_EQ(got.str(), "abc");
  EXPECT_EQ(got.length, 3);
  EXPECT_EQ(c.byteTotal(), 3);
  EXPECT_EQ(c.lastError().number(), 0);
}

TEST(ConnectionTcp, SendsOneFrameOfTheRecordBody) {
  TestRecord record = sampleRecord("frame body", 7);
  record.toBuffer();
  const Bytes body = bufferOf(record);
  std::promise<Bytes> arrived;
  StreamPeer peer(loopback(2), closing([&arrived](int s) { arrived.set_value(receiveFrame(s)); }));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
  EXPECT_EQ(c.send(record.buffer(), record.bufferLength()), VxSendResult::kDone);
  const Bytes frame = arrived.get_future().get();
  ASSERT_GT(frame.size(), 9u);
  const uint32_t z = static_cast<uint32_t>(frame.size() - 9);
  EXPECT_EQ(c.byteTotal(), z);  // the compressed bytes
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 9), hexBytes("02") + bigEndian32(z) + bigEndian32(size(body)));
  EXPECT_EQ(zlibReads(Bytes(frame.begin() + 9, frame.end()), body.size()), body);
}

TEST(ConnectionTcp, RoundTripOfRecordsBetweenTwoConnections) {
  StreamPeer peer(loopback(2), [](int s, int) {
    VxConnection server(s, VX_TRANSPORT_TCP);
    Received request(server);
    TestRecord read;
    EXPECT_EQ(readBytes(read, request.data()), VX_BUFFER_OK);
    EXPECT_EQ(str(read.name), "request");
    EXPECT_EQ(read.count, 1);
    TestRecord reply = sampleRecord("reply", read.count + 1);
    reply.toBuffer();
    EXPECT_EQ(server.send(reply.buffer(), reply.bufferLength()), VxSendResult::kDone);
  });
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
  TestRecord request = sampleRecord("request", 1);
  request.toBuffer();
  ASSERT_EQ(c.send(request.buffer(), request.bufferLength()), VxSendResult::kDone);
  Received reply(c);
  ASSERT_TRUE(reply.ok()) << message(c);
  TestRecord read;
  ASSERT_EQ(readBytes(read, reply.data()), VX_BUFFER_OK);
  EXPECT_EQ(str(read.name), "reply");
  EXPECT_EQ(read.count, 2);
  EXPECT_EQ(read.words.count(), 2);
  EXPECT_EQ(read.when.value, 1234);
}

TEST(ConnectionTcp, PayloadsOfEverySizeComeBackWhole) {
  // Past 64 KiB of body the reader's buffer grows as the bytes arrive.
  const Bytes payloads[] = {hexBytes("00"), noise(70000), noise(1 << 20), Bytes(3u << 20, 'x')};
  for (const Bytes& payload : payloads) {
    StreamPeer peer(loopback(2), [](int s, int) {
      VxConnection server(s, VX_TRANSPORT_TCP);
      Received request(server);
      EXPECT_EQ(server.send(request.bytes.get(), request.length), VxSendResult::kDone);
    });
    VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
    ASSERT_EQ(c.send(chars(payload), size(payload)), VxSendResult::kDone);
    Received echo(c);
    EXPECT_EQ(echo.length, size(payload));
    EXPECT_TRUE(echo.data() == payload) << payload.size();
  }
}

TEST(ConnectionTcp, AnEmptyPayloadGoesOutAndIsRefused) {
  std::promise<Bytes> arrived;
  StreamPeer peer(loopback(2), closing([&arrived](int s) {
                    const Bytes frame = receiveFrame(s);
                    arrived.set_value(frame);
                    sendAll(s, frame);  // back as it came
                  }));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
  ASSERT_EQ(c.send("", 0), VxSendResult::kDone);
  ASSERT_GT(c.byteTotal(), 0);
  const Bytes frame = arrived.get_future().get();
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 9),
            hexBytes("02") + bigEndian32(static_cast<uint32_t>(c.byteTotal())) + hexBytes("00 00 00 00"));
  EXPECT_EQ(zlibReads(Bytes(frame.begin() + 9, frame.end()), 0), Bytes());
  Received got(c);
  EXPECT_FALSE(got.ok());
  EXPECT_EQ(c.lastError().number(), VX_ERROR_NO_DATA);
}

TEST(ConnectionTcp, FieldsSplitOverSeveralWritesAreRead) {
  StreamPeer peer(loopback(2), closing([](int s) {
                    // Every header byte and both halves of the body on their own, a little apart.
                    for (size_t i = 0; i < kAbcFrame.size();) {
                      const size_t n = i < 9 ? 1 : 7;
                      sendAll(s, Bytes(kAbcFrame.begin() + i, kAbcFrame.begin() + i + n));
                      i += n;
                      std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    awaitClose(s);
                  }));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
  Received got(c);
  EXPECT_EQ(got.str(), "abc") << message(c);
}

TEST(ConnectionTcp, SignalsDoNotCutAWaitShort) {
  // The frame comes late while signals keep interrupting the reader's wait: every wait goes on for
  // the time that is left, so the frame is still read.
  StreamPeer peer(loopback(2), closing([](int s) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    sendAll(s, kAbcFrame);
                    awaitClose(s);
                  }));
  VxInterrupter interrupter(std::chrono::milliseconds(5));
  ASSERT_TRUE(interrupter.installed());
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
  c.setTimeout(5000);
  Received got(c);
  interrupter.stop();
  EXPECT_EQ(got.str(), "abc") << message(c);
}

// How many of `tries` receives, each from a fresh socket pair whose peer sends the version byte
// after `late` and then nothing, gave up sooner than `timeOut` after they started, and the
// shortest of them all.
struct EarlyEnds {
  int count = 0;
  std::chrono::microseconds shortest = std::chrono::microseconds::max();
};
EarlyEnds headersGivenUp(int tries, std::chrono::milliseconds timeOut, std::chrono::microseconds late) {
  EarlyEnds ends;
  for (int i = 0; i < tries; ++i) {
    int ours = VX_NO_SOCKET;
    int theirs = VX_NO_SOCKET;
    if (!socketOpenPair(ours, theirs)) {
      ADD_FAILURE() << "no socket pair, try " << i;
      return ends;
    }
    VxConnection c(ours, VX_TRANSPORT_TCP);
    c.setTimeout(static_cast<int>(timeOut.count()));
    std::thread peer([theirs, late] {
      std::this_thread::sleep_for(late);
      socketSend(theirs, "\x02", 1);
    });
    const auto begin = std::chrono::steady_clock::now();
    Received got(c);
    const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    peer.join();
    socketClose(theirs);
    EXPECT_EQ(c.lastError().number(), VX_ERROR_TCP_RECEIVE_TIMED_OUT) << "try " << i;
    if (waited < timeOut) ++ends.count;
    ends.shortest = std::min(ends.shortest, waited);
  }
  return ends;
}

// The header must be in within the time-out from the start of the receive: one whose first byte
// comes and whose rest never does is given up at that end, never before it by the monotonic clock.
// Many short receives, so that an end cut to whole milliseconds shows.
TEST(ConnectionTcp, AHeaderThatStopsComingIsGivenUpNoSoonerThanTheTimeOut) {
  const EarlyEnds ends = headersGivenUp(50, std::chrono::milliseconds(7), std::chrono::microseconds(2500));
  EXPECT_EQ(ends.count, 0) << "receives that gave up before 7 ms; the shortest took " << ends.shortest.count() << " us";
}

// Nor is it given up later: a header that comes in parts and stops short ends the receive the
// time-out after the receive started, however late its last part came; no wait after a part lasts
// a whole time-out again. The parts come up to 360 ms in under a time-out of 400 ms, so that a wait
// of a time-out after the last part would end past 760 ms, far from the margin a busy machine takes.
TEST(ConnectionTcp, AHeaderInPartsIsGivenUpAtTheTimeOutOfTheReceive) {
  constexpr int kTimeOut = 400;  // ms
  const struct {
    int at;  // ms after the peer's accept, which comes before the receive starts
    Bytes bytes;
  } parts[] = {{0, hexBytes("02")}, {180, hexBytes("00 00")}, {360, hexBytes("00 0E 00")}};  // 6 of the 9 bytes
  StreamPeer peer(loopback(2), closing([&parts](int s) {
                    const auto accepted = std::chrono::steady_clock::now();
                    for (const auto& part : parts) {
                      std::this_thread::sleep_until(accepted + std::chrono::milliseconds(part.at));
                      if (!sendAll(s, part.bytes)) return;
                    }
                    awaitClose(s);
                  }));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
  c.setTimeout(kTimeOut);
  const auto begin = std::chrono::steady_clock::now();
  Received got(c);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_EQ(got.str(), "(null)") << "a header of 6 bytes";
  EXPECT_EQ(c.lastError().number(), VX_ERROR_TCP_RECEIVE_TIMED_OUT) << message(c);
  EXPECT_GE(took, kTimeOut) << "given up " << took << " ms after the receive started";
  EXPECT_LT(took, kTimeOut + 180) << "given up " << took << " ms after the receive started";
}

TEST(ConnectionTcp, MisbehavingPeersGiveTheirNumberedErrors) {
  Bytes damaged = kAbcFrame;
  damaged.back() ^= 0x01;
  const Bytes abc = kAbcStream;
  const struct {
    const char* name;
    Bytes sent;  // then the peer closes
    VxConnectionError error;
    const char* message;
  } cases[] = {
      {"closed at once", Bytes(), VX_ERROR_TCP_BLANK_MESSAGE, "blank message"},
      {"version 255", hexBytes("FF 00 00 00 0E"), VX_ERROR_TCP_VERSION, "tcp comm version doesn't match - version: -1"},
      {"version 1", hexBytes("01") + Bytes(kAbcFrame.begin() + 1, kAbcFrame.end()), VX_ERROR_TCP_VERSION,
       "tcp comm version doesn't match - version: 1"},
      {"version byte then closed", hexBytes("02"), VX_ERROR_TCP_READ_LENGTH,
       "couldn't read tcp comm length: Connection reset by peer"},
      {"half a length then closed", hexBytes("02 00 00"), VX_ERROR_TCP_READ_LENGTH,
       "couldn't read tcp comm length: Connection reset by peer"},
      {"raw length cut short", hexBytes("02 00 00 00 0E 00"), VX_ERROR_TCP_READ_LENGTH,
       "couldn't read tcp comm length: Connection reset by peer"},
      {"compressed length 0", hexBytes("02 00 00 00 00 00 00 00 03"), VX_ERROR_NO_DATA, "no data in comm"},
      {"compressed length negative", hexBytes("02 80 00 00 00"), VX_ERROR_NO_DATA, "no data in comm"},
      {"raw length -5", hexBytes("02 00 00 00 0E FF FF FF FB") + abc, VX_ERROR_NO_DATA, "no data in comm"},
      {"raw length 0", hexBytes("02 00 00 00 0E 00 00 00 00") + abc, VX_ERROR_NO_DATA, "no data in comm"},
      {"compressed length above the cap", hexBytes("02 7F FF FF FF 00 00 00 03"), VX_ERROR_CONNECTION_MEMORY,
       "unable to allocate memory for network connection"},
      {"raw length above the cap", hexBytes("02 00 00 00 0E 10 00 00 01") + abc, VX_ERROR_CONNECTION_MEMORY,
       "unable to allocate memory for network connection"},
      {"compressed length beyond zlib's bound for R", hexBytes("02 00 00 00 40 00 00 00 03") + noise(64),
       VX_ERROR_UNCOMPRESS, "unable to uncompress data"},
      {"raw length beyond 1032 times the compressed length", hexBytes("02 00 00 00 0E 01 00 00 00") + abc,
       VX_ERROR_UNCOMPRESS, "unable to uncompress data"},
      {"half the body then closed", Bytes(kAbcFrame.begin(), kAbcFrame.begin() + 16), VX_ERROR_STREAM_TRANSFER,
       "general error"},
      {"damaged zlib", damaged, VX_ERROR_UNCOMPRESS, "unable to uncompress data"},
      {"zlib header check bits wrong", hexBytes("02 00 00 00 0E 00 00 00 03 78 02") + Bytes(abc.begin() + 2, abc.end()),
       VX_ERROR_UNCOMPRESS, "unable to uncompress data"},
      {"zlib stream asking for a preset dictionary",
       hexBytes("02 00 00 00 12 00 00 00 03 78 20 00 00 00 01") + Bytes(abc.begin() + 2, abc.end()),
       VX_ERROR_UNCOMPRESS, "unable to uncompress data"},
      {"zlib match before the start", hexBytes("02 00 00 00 09 00 00 00 03 78 01 03 02 00 00 03 00 01"),
       VX_ERROR_UNCOMPRESS, "unable to uncompress data"},
      {"body gives fewer bytes than R", hexBytes("02 00 00 00 0E 00 00 00 04") + abc, VX_ERROR_UNCOMPRESS,
       "unable to uncompress data"},
      {"body gives more bytes than R", hexBytes("02 00 00 00 0E 00 00 00 02") + abc, VX_ERROR_UNCOMPRESS,
       "unable to uncompress data"},
  };
  for (const auto& k : cases) {
    StreamPeer peer(loopback(2), closing([&k](int s) { sendAll(s, k.sent); }));
    VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
    ASSERT_TRUE(c.isConnected()) << k.name;
    Received got(c);
    EXPECT_FALSE(got.ok()) << k.name;
    EXPECT_EQ(c.lastError().number(), k.error) << k.name;
    EXPECT_EQ(message(c), k.message) << k.name;
    EXPECT_EQ(c.byteTotal(), 0) << k.name;
  }
}

TEST(ConnectionTcp, StallsEndInTheTimeOut) {
  const Bytes prefixes[] = {Bytes(), hexBytes("02"), hexBytes("02 00 00"), hexBytes("02 00 00 00 0E 00 00 00 03"),
                            Bytes(kAbcFrame.begin(), kAbcFrame.begin() + 16)};
  for (const Bytes& prefix : prefixes) {
    StreamPeer peer(loopback(2), closing([&prefix](int s) {
                      sendAll(s, prefix);
                      awaitClose(s);
                    }));
    VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
    c.setTimeout(50);
    Received got(c);
    EXPECT_FALSE(got.ok()) << prefix.size();
    EXPECT_EQ(c.lastError().number(), VX_ERROR_TCP_RECEIVE_TIMED_OUT) << prefix.size();
    EXPECT_EQ(message(c), "tcp receive socket timed out");
  }
}

// A peer that sends a byte now and then never lets a single wait run out: the whole frame is bounded.
TEST(ConnectionTcp, ATricklingPeerIsGivenUpWithinTheFrameBound) {
  const struct {
    const char* name;
    size_t atOnce;  // bytes sent at once, the rest one by one
  } cases[] = {{"header trickled", 0}, {"body trickled", VX_FRAME_HEADER_LENGTH}};
  for (const auto& k : cases) {
    StreamPeer peer(loopback(2), closing([&k](int s) {
                      sendAll(s, Bytes(kAbcFrame.begin(), kAbcFrame.begin() + k.atOnce));
                      for (size_t i = k.atOnce; i < kAbcFrame.size(); ++i) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        if (!sendAll(s, Bytes(kAbcFrame.begin() + i, kAbcFrame.begin() + i + 1))) return;
                      }
                      awaitClose(s);
                    }));
    VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
    c.setTimeout(100);  // less than the trickle of the 9 header or the 14 body bytes takes
    Received got(c);
    EXPECT_EQ(got.str(), "(null)") << k.name;
    EXPECT_EQ(c.lastError().number(), VX_ERROR_TCP_RECEIVE_TIMED_OUT) << k.name;
    c.close();  // the peer sees it and stops
  }
}

// A body that keeps above the least rate is read to its end, however long past the time-out it
// takes. Its chunks come far apart from the time-out (40 ms against 1000), so that a peer that a
// busy machine holds back a while still keeps every wait short of it.
TEST(ConnectionTcp, ABodyAboveTheLeastRateTakesAsLongAsItNeeds) {
  const Bytes payload = noise(128 * 1024);
  int frameLength = 0;
  const VxWipedBytes frame = frameBuffer(chars(payload), size(payload), frameLength);
  ASSERT_NE(frame, nullptr);
  const Bytes bytes(frame.get(), frame.get() + frameLength);
  constexpr size_t kChunk = 4 * 1024;  // every 40 ms: 100 KiB per second
  StreamPeer peer(loopback(2), closing([&bytes](int s) {
                    for (size_t at = 0; at < bytes.size(); at += kChunk) {
                      if (at > 0) std::this_thread::sleep_for(std::chrono::milliseconds(40));
                      const size_t end = std::min(bytes.size(), at + kChunk);
                      if (!sendAll(s, Bytes(bytes.begin() + at, bytes.begin() + end))) return;
                    }
                    awaitClose(s);
                  }));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
  c.setTimeout(1000);  // the body's 32 gaps take 1.28 s at least
  const auto begin = std::chrono::steady_clock::now();
  Received got(c);
  const auto took = std::chrono::steady_clock::now() - begin;
  EXPECT_TRUE(got.data() == payload) << message(c);
  EXPECT_GT(took, std::chrono::milliseconds(1000)) << "the body came within the time-out";
}

TEST(ConnectionTcp, ANegativeTimeOutAllowsNoStep) {
  StreamPeer peer(loopback(2), closing([](int s) {
                    sendAll(s, kAbcFrame);
                    awaitClose(s);
                  }));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
  ASSERT_TRUE(!socketWaitTimedOut(c.socket(), kPatience, VX_WAIT_READABLE));  // the frame is there
  c.setTimeout(-1);
  EXPECT_EQ(c.send("abc", 3), VxSendResult::kFailed);
  EXPECT_EQ(c.lastError().number(), VX_ERROR_TCP_SEND_TIMED_OUT);
  Received got(c);
  EXPECT_FALSE(got.ok());
  EXPECT_EQ(c.lastError().number(), VX_ERROR_TCP_RECEIVE_TIMED_OUT);
  c.setTimeout(1000);
  EXPECT_EQ(Received(c).str(), "abc");
}

TEST(ConnectionTcp, ASendThatCannotGoOnTimesOut) {
  const Bytes payload = noise(16u << 20);  // more than both socket buffers hold
  const struct {
    int transport;
    VxConnectionError error;
    const char* message;
  } cases[] = {{VX_TRANSPORT_TCP, VX_ERROR_TCP_SEND_TIMED_OUT, "tcp send socket timed out"},
               {VX_TRANSPORT_RAW_TCP, VX_ERROR_RAW_TCP_SEND_TIMED_OUT, "raw tcp send socket timed out"}};
  for (const auto& k : cases) {
    std::promise<void> done;
    std::shared_future<void> finished = done.get_future().share();
    StreamPeer peer(loopback(2), closing([finished](int) { finished.wait(); }));  // reads nothing
    VxConnection c("127.0.0.2", peer.port(), k.transport);
    c.setTimeout(50);
    EXPECT_EQ(c.send(chars(payload), size(payload)), VxSendResult::kFailed);
    EXPECT_EQ(c.lastError().number(), k.error);
    EXPECT_EQ(message(c), k.message);
    done.set_value();
  }
}

TEST(ConnectionTcp, APayloadThatCannotBeCompressedIsRefused) {
  StreamPeer peer(loopback(2), closing(awaitClose));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
  EXPECT_EQ(c.send("abc", -1), VxSendResult::kFailed);
  EXPECT_EQ(c.lastError().number(), VX_ERROR_COMPRESS);
  EXPECT_EQ(message(c), "unable to compress input data");
}

TEST(ConnectionTcp, AResetBeforeTheFirstByteIsAReceiveFailure) {
  // A peer that closes with the request unread resets the connection.
  StreamPeer peer(loopback(2), closing([](int s) { socketWaitTimedOut(s, kPatience, VX_WAIT_READABLE); }));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
  ASSERT_EQ(c.send("request", 7), VxSendResult::kDone);
  Received got(c);
  EXPECT_FALSE(got.ok());
  EXPECT_EQ(c.lastError().number(), VX_ERROR_TCP_RECEIVE);
  EXPECT_EQ(message(c), "tcp receive fail: Connection reset by peer");
}

TEST(ConnectionTcp, SendingToAClosedPeerFailsWithoutSignal) {
  // Once the peer's close is known, the next frame fails on its first byte; a peer that hangs up
  // while a frame is on its way cuts the body.
  const Bytes payload = noise(1 << 16);
  for (int transport : {VX_TRANSPORT_TCP, VX_TRANSPORT_RAW_TCP}) {
    StreamPeer peer(loopback(2), closing([](int) {}));
    VxConnection c("127.0.0.2", peer.port(), transport);
    ASSERT_TRUE(c.isConnected());
    ASSERT_TRUE(!socketWaitTimedOut(c.socket(), kPatience, VX_WAIT_READABLE));  // the peer's close arrived
    VxSendResult result = VxSendResult::kDone;
    for (int i = 0; i < 100 && result != VxSendResult::kFailed; ++i) result = c.send(chars(payload), size(payload));
    EXPECT_EQ(result, VxSendResult::kFailed) << transport;
    EXPECT_EQ(c.lastError().number(),
              transport == VX_TRANSPORT_TCP ? VX_ERROR_TCP_SEND_VERSION : VX_ERROR_STREAM_TRANSFER)
        << transport;
    const std::string error = errorValue(c, "ERROR");
    EXPECT_TRUE(error == "Broken pipe" || error == "Connection reset by peer") << error;
  }
  StreamPeer peer(loopback(2), closing([](int s) { receiveExactly(s, 100); }));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
  const Bytes large = noise(16u << 20);
  EXPECT_EQ(c.send(chars(large), size(large)), VxSendResult::kFailed);
  EXPECT_EQ(c.lastError().number(), VX_ERROR_STREAM_TRANSFER);
  EXPECT_EQ(c.byteTotal(), 0);
}

TEST(ConnectionTcp, UnconnectedStreamsRefuseToMoveData) {
  for (int transport : {VX_TRANSPORT_TCP, VX_TRANSPORT_RAW_TCP}) {
    VxConnection c("", 1, transport);
    EXPECT_FALSE(c.isConnected());
    EXPECT_EQ(c.send("abc", 3), VxSendResult::kFailed);
    EXPECT_EQ(c.lastError().number(), VX_ERROR_NOT_CONNECTED);
    EXPECT_EQ(message(c), "couldn't use nonactive connection");
    VxConnection d("", 1, transport);
    Received got(d);
    EXPECT_FALSE(got.ok());
    EXPECT_EQ(d.lastError().number(), VX_ERROR_NOT_CONNECTED);
  }
  VxConnection plain;
  EXPECT_EQ(plain.transport(), VX_TRANSPORT_TCP);
  EXPECT_FALSE(plain.isConnected());
  EXPECT_EQ(plain.socket(), -1);
  EXPECT_EQ(plain.send("abc", 3), VxSendResult::kFailed);
  EXPECT_EQ(plain.lastError().number(), VX_ERROR_NOT_CONNECTED);
}

TEST(ConnectionConnect, FailuresGiveTheirNumberedErrors) {
  LookupGuard lookup(fakeLookup);
  // A bound socket that does not listen refuses connections.
  const int closed = socketOpenStream();
  uint32_t bound = 0;
  int closedPort = 0;
  ASSERT_TRUE(socketBind(closed, loopback(2), 0));
  ASSERT_TRUE(socketLocalName(closed, bound, closedPort));
  const struct {
    const char* host;
    VxConnectionError error;
    const char* message;
  } cases[] = {
      {"", VX_ERROR_NO_HOST_NAME, "host name unspecified"},
      {"nowhere.test", VX_ERROR_RESOLVE_HOST, "unable to resolve host name"},
      {"127.0.0.2", VX_ERROR_CONNECT, "unable to connect to host"},
  };
  for (const auto& k : cases) {
    VxConnection c(k.host, closedPort, VX_TRANSPORT_TCP);
    EXPECT_FALSE(c.isConnected()) << k.host;
    EXPECT_EQ(c.socket(), -1) << k.host;
    EXPECT_EQ(c.lastError().number(), k.error) << k.host;
    EXPECT_EQ(message(c), k.message) << k.host;
  }
  VxConnection refused("127.0.0.2", closedPort, VX_TRANSPORT_TCP);
  EXPECT_EQ(errorValue(refused, "ERROR"), "Connection refused");
  socketClose(closed);
}

TEST(ConnectionConnect, NamesGoThroughTheHostLookupAndConnectingAgainLeaksNothing) {
  LookupGuard lookup(fakeLookup);
  const int before = openCount();
  {
    StreamPeer peer(loopback(2), closing(awaitClose), 2);
    VxConnection c("supervisor.test", peer.port(), VX_TRANSPORT_TCP);
    ASSERT_TRUE(c.isConnected());
    EXPECT_FALSE(c.peerAddress().isUnset());
    EXPECT_EQ(str(dotted(static_cast<uint32_t>(c.peerAddress().value()))), "127.0.0.2");
    EXPECT_TRUE(c.connect());
    EXPECT_TRUE(c.close());
    EXPECT_FALSE(c.isConnected());
    EXPECT_EQ(c.socket(), -1);
  }
  EXPECT_EQ(openCount(), before);
}

// --- ssl, unknown codes, names ---

TEST(ConnectionSsl, ConnectsLikeTcpAndMovesNoData) {
  for (int transport : {VX_TRANSPORT_SSL_TCP, VX_TRANSPORT_SSL_RAW_TCP}) {
    StreamPeer peer(loopback(2), closing(awaitClose));
    VxConnection c("127.0.0.2", peer.port(), transport);
    ASSERT_TRUE(c.isConnected()) << transport;
    EXPECT_EQ(c.send("abc", 3), VxSendResult::kNothing);
    EXPECT_EQ(c.byteTotal(), 0);
    Received got(c);
    EXPECT_FALSE(got.ok());
    EXPECT_EQ(c.lastError().number(), 0);
    c.close();
    Received again(c);
    EXPECT_EQ(c.lastError().number(), VX_ERROR_NOT_CONNECTED);
  }
}

TEST(ConnectionUnknown, MovesNothingWithoutAnError) {
  VxConnection c("127.0.0.2", 1, 3);
  EXPECT_FALSE(c.isConnected());
  EXPECT_EQ(c.classId(), 3);
  EXPECT_EQ(c.send("abc", 3), VxSendResult::kNothing);
  Received got(c);
  EXPECT_FALSE(got.ok());
  EXPECT_EQ(c.lastError().number(), 0);
}

TEST(Connection, TransportNames) {
  const struct {
    int code;
    const char* name;
  } cases[] = {{1, "tcp"},         {2, "udp"},     {4, "raw_tcp"}, {5, "ssl_tcp"},
               {7, "ssl_raw_tcp"}, {6, "unknown"}, {0, "unknown"}};
  for (const auto& k : cases) {
    VxConnection c(-1, k.code);
    VxString name;
    c.transportName(name);
    EXPECT_EQ(str(name), k.name) << k.code;
    EXPECT_EQ(c.transport(), k.code);
  }
}

TEST(Connection, EachConnectionTakesTheNextId) {
  VxConnection a, b;
  EXPECT_EQ(b.id(), a.id() + 1);
  EXPECT_EQ(a.timeout(), 30000);
}

// --- raw tcp ---

TEST(ConnectionRawTcp, SendsTheBytesAsTheyAre) {
  std::promise<Bytes> arrived;
  StreamPeer peer(loopback(2), closing([&arrived](int s) { arrived.set_value(receiveExactly(s, 5)); }));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_RAW_TCP);
  EXPECT_EQ(c.send("hello", 5), VxSendResult::kDone);
  EXPECT_EQ(arrived.get_future().get(), Bytes({'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(c.byteTotal(), 5);
}

// A payload without bytes is nothing to send, not a send that failed: no byte goes out and no error
// is set, whether the bytes are null or the length 0.
TEST(ConnectionRawTcp, AnEmptyPayloadIsNothingSent) {
  std::promise<Bytes> arrived;
  StreamPeer peer(loopback(2), closing([&arrived](int s) { arrived.set_value(receiveExactly(s, 1)); }));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_RAW_TCP);
  ASSERT_TRUE(c.isConnected());
  EXPECT_EQ(c.send(nullptr, 0), VxSendResult::kNothing);
  EXPECT_EQ(c.send("abc", 0), VxSendResult::kNothing);
  EXPECT_EQ(c.byteTotal(), 0);
  EXPECT_EQ(c.lastError().number(), 0);
  c.close();
  EXPECT_EQ(arrived.get_future().get(), Bytes());  // the peer saw the close, and not a byte before it
}

TEST(ConnectionRawTcp, ReceivesExactlyWhatAPeerSentBeforeClosing) {
  const Bytes sent = noise(5000);  // grows the 256-byte buffer several times
  std::promise<void> written;
  StreamPeer peer(loopback(2), closing([&sent, &written](int s) {
                    sendAll(s, sent);
                    written.set_value();
                  }));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_RAW_TCP);
  // Loopback delivers as it sends: everything waits in the socket before the read starts, so
  // one burst holds it all.
  written.get_future().wait();
  Received got(c);
  EXPECT_EQ(got.data(), sent);
  EXPECT_EQ(c.byteTotal(), 5000);
  EXPECT_EQ(c.lastError().number(), 0);
}

TEST(ConnectionRawTcp, NothingWithinTheTimeOutIsAnEmptyBuffer) {
  StreamPeer peer(loopback(2), closing(awaitClose));
  VxConnection c("127.0.0.2", peer.port(), VX_TRANSPORT_RAW_TCP);
  c.setTimeout(30);
  Received got(c);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.length, 0);
  EXPECT_EQ(c.lastError().number(), 0);
}

// --- udp ---

TEST(ConnectionUdp, SendsTheDatagramWorkedOutByHandAndReadsTheReply) {
  DatagramPeer peer(loopback(3));
  VxConnection c("127.0.0.3", peer.port(), VX_TRANSPORT_UDP);
  EXPECT_FALSE(c.isConnected());
  EXPECT_EQ(c.socket(), -1);
  EXPECT_EQ(c.send("abc", 3), VxSendResult::kDone);
  EXPECT_TRUE(c.isConnected());
  EXPECT_EQ(c.byteTotal(), 3);
  EXPECT_EQ(peer.receive(), hexBytes("02 00 00 00 03 61 62 63"));
  ASSERT_TRUE(peer.reply(hexBytes("02 00 00 00 02 6F 6B")));
  Received got(c);
  EXPECT_EQ(got.str(), "ok");
  EXPECT_EQ(str(dotted(static_cast<uint32_t>(c.peerAddress().value()))), "127.0.0.3");
  EXPECT_EQ(c.port(), peer.port());
  EXPECT_EQ(c.byteTotal(), 5);
  c.setHost("127.0.0.3");
  EXPECT_TRUE(c.peerAddress().isUnset());
}

TEST(ConnectionUdp, AnEmptyPayloadGoesOutAndIsRefused) {
  DatagramPeer peer(loopback(3));
  VxConnection c("127.0.0.3", peer.port(), VX_TRANSPORT_UDP);
  EXPECT_EQ(c.send("", 0), VxSendResult::kDone);  // the datagram went out whole
  EXPECT_EQ(c.byteTotal(), 0);
  EXPECT_EQ(c.lastError().number(), 0);
  const Bytes datagram = peer.receive();
  EXPECT_EQ(datagram, hexBytes("02 00 00 00 00"));
  ASSERT_TRUE(peer.reply(datagram));
  Received got(c);
  EXPECT_FALSE(got.ok());
  EXPECT_EQ(c.lastError().number(), VX_ERROR_UDP_BLANK_MESSAGE);
}

TEST(ConnectionUdp, DamagedDatagramsGiveTheirNumberedErrors) {
  DatagramPeer peer(loopback(3));
  VxConnection c("127.0.0.3", peer.port(), VX_TRANSPORT_UDP);
  ASSERT_EQ(c.send("hi", 2), VxSendResult::kDone);
  peer.receive();
  const struct {
    const char* bytes;
    VxConnectionError error;
    const char* message;
  } cases[] = {
      {"02 00 00 00 05", VX_ERROR_UDP_BLANK_MESSAGE, "blank message"},
      {"02", VX_ERROR_UDP_BLANK_MESSAGE, "blank message"},
      {"03 00 00 00 01 41", VX_ERROR_UDP_VERSION, "udp comm version doesn't match - version: 3"},
      {"FF 00 00 00 01 41", VX_ERROR_UDP_VERSION, "udp comm version doesn't match - version: -1"},
      {"02 00 00 00 00 41", VX_ERROR_UDP_BLANK_MESSAGE, "blank message"},
      {"02 FF FF FF FF 41", VX_ERROR_UDP_BLANK_MESSAGE, "blank message"},
      {"02 00 00 00 02 41", VX_ERROR_UDP_BLANK_MESSAGE, "blank message"},  // announces more than arrived
  };
  for (const auto& k : cases) {
    ASSERT_TRUE(peer.reply(hexBytes(k.bytes)));
    Received got(c);
    EXPECT_FALSE(got.ok()) << k.bytes;
    EXPECT_EQ(c.lastError().number(), k.error) << k.bytes;
    EXPECT_EQ(message(c), k.message) << k.bytes;
  }
  EXPECT_EQ(c.byteTotal(), 2);
  c.setTimeout(20);
  Received none(c);
  EXPECT_EQ(c.lastError().number(), VX_ERROR_UDP_RECEIVE_TIMED_OUT);
  EXPECT_EQ(message(c), "udp receive socket timed out");
}

TEST(ConnectionUdp, AnEmptyHostBroadcastsAndLaterSendsGoToWhoAnswered) {
  BroadcastGuard broadcast(kLoopbackBroadcast);
  const VxAdapter adapters[] = {adapter("eth0", 2, VX_ADAPTER_ETHERNET, loopback(4), "00 11 22 33 44 55")};
  AdapterGuard guard(adapters, 1);
  DatagramPeer everyone(kLoopbackBroadcast);
  DatagramPeer answerer(loopback(5));
  VxConnection c("", everyone.port(), VX_TRANSPORT_UDP);
  ASSERT_EQ(c.send("hi", 2), VxSendResult::kDone) << message(c);
  EXPECT_EQ(c.byteTotal(), 2);
  EXPECT_EQ(c.lastError().number(), 0);
  uint32_t from = 0;
  int fromPort = 0;
  EXPECT_EQ(everyone.receive(from, fromPort), hexBytes("02 00 00 00 02 68 69"));
  EXPECT_EQ(from, loopback(4));  // bound to the adapter's address
  ASSERT_TRUE(answerer.sendTo(hexBytes("02 00 00 00 02 6F 6B"), from, fromPort));
  Received got(c);
  EXPECT_EQ(got.str(), "ok");
  EXPECT_EQ(c.port(), answerer.port());
  ASSERT_EQ(c.send("again", 5), VxSendResult::kDone);
  uint32_t again = 0;
  EXPECT_EQ(answerer.receive(again, fromPort), hexBytes("02 00 00 00 05") + "again");
}

TEST(ConnectionUdp, ABindFailureIsReportedAndTheSendGoesOn) {
  BroadcastGuard broadcast(kLoopbackBroadcast);
  // 203.0.113.7 (a documentation address) is no address of this machine: the bind must fail.
  const VxAdapter adapters[] = {adapter("eth0", 2, VX_ADAPTER_ETHERNET, 0xCB007107u, "00 11 22 33 44 55")};
  AdapterGuard guard(adapters, 1);
  DatagramPeer everyone(kLoopbackBroadcast);
  VxConnection c("", everyone.port(), VX_TRANSPORT_UDP);
  EXPECT_EQ(c.send("x", 1), VxSendResult::kDone);
  EXPECT_EQ(c.byteTotal(), 1);
  EXPECT_EQ(c.lastError().number(), VX_ERROR_UDP_SEND_BIND);
  EXPECT_EQ(message(c), "udp bind fail: Cannot assign requested address");
  uint32_t from = 0;
  int fromPort = 0;
  EXPECT_EQ(everyone.receive(from, fromPort), hexBytes("02 00 00 00 01 78"));
}

TEST(ConnectionUdp, ADatagramTooLargeToSendIsAnError) {
  DatagramPeer peer(loopback(3));
  VxConnection c("127.0.0.3", peer.port(), VX_TRANSPORT_UDP);
  const Bytes payload = noise(70000);
  EXPECT_EQ(c.send(chars(payload), size(payload)), VxSendResult::kFailed);
  EXPECT_EQ(c.lastError().number(), VX_ERROR_UDP_SEND);
  EXPECT_EQ(message(c), "udp send fail: Message too long");
  EXPECT_EQ(c.byteTotal(), 0);
}

TEST(ConnectionUdp, AnUnresolvableHostSendsNothing) {
  LookupGuard lookup(fakeLookup);
  const int before = openCount();
  VxConnection c("nowhere.test", 9, VX_TRANSPORT_UDP);
  EXPECT_EQ(c.send("abc", 3), VxSendResult::kFailed);
  EXPECT_EQ(c.lastError().number(), VX_ERROR_RESOLVE_HOST);
  EXPECT_EQ(c.socket(), -1);
  EXPECT_FALSE(c.isConnected());
  EXPECT_EQ(openCount(), before);
}

TEST(ConnectionUdp, AWrappedSocketStaysTheListeners) {
  DatagramPeer client(loopback(3));
  const int s = socketOpenDatagram();
  uint32_t bound = 0;
  int port = 0;
  ASSERT_TRUE(socketBind(s, loopback(3), 0));
  ASSERT_TRUE(socketLocalName(s, bound, port));
  {
    VxConnection server(s, VX_TRANSPORT_UDP);
    EXPECT_FALSE(server.ownsSocket());
    ASSERT_TRUE(client.sendTo(hexBytes("02 00 00 00 01 3F"), loopback(3), port));
    Received request(server);
    EXPECT_EQ(request.str(), "?");
    EXPECT_EQ(server.port(), client.port());
    EXPECT_EQ(server.send("!", 1), VxSendResult::kDone);  // back to the sender
    EXPECT_EQ(server.byteTotal(), 2);
    uint32_t from = 0;
    int fromPort = 0;
    EXPECT_EQ(client.receive(from, fromPort), hexBytes("02 00 00 00 01 21"));
    EXPECT_EQ(fromPort, port);
  }
  EXPECT_TRUE(socketSetBroadcast(s));  // still open
  socketClose(s);
}

TEST(Connection, WithoutAFreeDescriptorNoSocketOpens) {
  StreamPeer peer(loopback(2), closing(awaitClose));
  DatagramPeer datagrams(loopback(3));
  // Sanitizer checks read files the first time they meet a class; let them meet it before.
  VxConnection met("", 0, VX_TRANSPORT_UDP);
  met.setTimeout(0);
  Received nothing(met);
  // New descriptors take the lowest free number: a limit at that number leaves none.
  const int lowestFree = dup(0);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  rlimit previous;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &previous), 0);
  rlimit none = previous;
  none.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  VxConnection tcp("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);
  VxConnection sending("127.0.0.3", datagrams.port(), VX_TRANSPORT_UDP);
  const VxSendResult sent = sending.send("abc", 3);
  VxConnection receiving("127.0.0.3", datagrams.port(), VX_TRANSPORT_UDP);
  Received got(receiving);
  setrlimit(RLIMIT_NOFILE, &previous);
  EXPECT_FALSE(tcp.isConnected());
  EXPECT_EQ(tcp.lastError().number(), VX_ERROR_TCP_OPEN);
  EXPECT_EQ(message(tcp), "couldn't open tcp socket");
  EXPECT_EQ(sent, VxSendResult::kFailed);
  EXPECT_EQ(sending.lastError().number(), VX_ERROR_UDP_OPEN);
  EXPECT_EQ(message(sending), "couldn't open udp socket");
  EXPECT_FALSE(got.ok());
  EXPECT_EQ(receiving.lastError().number(), VX_ERROR_UDP_OPEN);
  VxConnection again("127.0.0.2", peer.port(), VX_TRANSPORT_TCP);  // lets the peer finish
  EXPECT_TRUE(again.isConnected());
}

// --- waits and adapters ---

TEST(WaitSocket, ANegativeTimeOutIsAnImmediateTimeOut) {
  DatagramPeer peer(loopback(3));
  const int s = socketOpenDatagram();
  ASSERT_TRUE(socketBind(s, loopback(3), 0));
  EXPECT_FALSE(socketWaitTimedOut(s, 1000, VX_WAIT_WRITABLE));
  EXPECT_TRUE(socketWaitTimedOut(s, -1, VX_WAIT_WRITABLE));
  EXPECT_TRUE(socketWaitTimedOut(s, 0, VX_WAIT_READABLE));
  uint32_t at = 0;
  int port = 0;
  ASSERT_TRUE(socketLocalName(s, at, port));
  ASSERT_TRUE(peer.sendTo(hexBytes("00"), at, port));
  EXPECT_FALSE(socketWaitTimedOut(s, 1000, VX_WAIT_READABLE));
  EXPECT_TRUE(socketWaitTimedOut(s, -5, VX_WAIT_READABLE));
  socketClose(s);
  EXPECT_TRUE(socketWaitTimedOut(-1, 1000, VX_WAIT_READABLE));
}

// Signals keep interrupting the waits: each goes on for what is left of its time-out, so none ends
// before its time-out by the monotonic clock. Many short waits, so that an end cut to whole
// milliseconds shows.
TEST(WaitSocket, SignalsNeverEndAWaitBeforeItsTimeOut) {
  const int s = socketOpenDatagram();
  ASSERT_TRUE(socketBind(s, loopback(3), 0));
  VxInterrupter interrupter(std::chrono::microseconds(300));
  ASSERT_TRUE(interrupter.installed());
  constexpr auto kTimeOut = std::chrono::milliseconds(7);
  int early = 0;
  auto shortest = std::chrono::microseconds::max();
  for (int i = 0; i < 50; ++i) {
    const auto begin = std::chrono::steady_clock::now();
    const bool timedOut = socketWaitTimedOut(s, static_cast<int>(kTimeOut.count()), VX_WAIT_READABLE);
    const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    EXPECT_TRUE(timedOut) << "wait " << i;
    if (waited < kTimeOut) ++early;
    shortest = std::min(shortest, waited);
  }
  interrupter.stop();
  socketClose(s);
  EXPECT_EQ(early, 0) << "waits that ended before 7 ms; the shortest took " << shortest.count() << " us";
}

TEST(Adapters, AddressOfTheLowestIndexHardwareAddressOfTheLastQualifying) {
  const struct {
    const char* name;
    std::vector<VxAdapter> adapters;
    int count;  // -1: the list could not be read
    const char* address;
    const char* mac;
  } cases[] = {
      {"ethernet adapters",
       {adapter("eth1", 3, VX_ADAPTER_ETHERNET, 0x0A000003u, "00 11 22 33 44 55"),
        adapter("eth0", 2, VX_ADAPTER_ETHERNET, 0x0A000002u, "00 aa bb cc dd ee"),
        adapter("tun0", 5, VX_ADAPTER_OTHER, 0x0A080001u, "02 00 00 00 00 01"),
        adapter("wlan0", 4, VX_ADAPTER_WIRELESS, 0x0A000004u, "00 00 00 00 00 00")},
       4,
       "10.0.0.2",
       "00:AA:BB:CC:DD:EE"},
      {"wireless and ppp have bit 2, loopback has not",
       {adapter("wlan0", 7, VX_ADAPTER_WIRELESS, 0xC0A80107u, "10 20 30 40 50 60"),
        adapter("ppp0", 9, VX_ADAPTER_PPP, 0xC0A80109u, "70 80 90 A0 B0 C0"),
        adapter("lo", 8, VX_ADAPTER_LOOPBACK, 0xC0A80108u, "01 01 01 01 01 01")},
       3,
       "192.168.1.7",
       "70:80:90:A0:B0:C0"},
      {"no adapter", {}, 0, "0.0.0.0", "00:00:00:00:00:00"},
      {"list not readable", {}, -1, "0.0.0.0", "00:00:00:00:00:00"},
  };
  for (const auto& k : cases) {
    AdapterGuard guard(k.adapters.data(), k.count);
    EXPECT_EQ(str(dotted(static_cast<uint32_t>(adapterAddress().value()))), k.address) << k.name;
    EXPECT_EQ(str(adapterMacAddress().text()), k.mac) << k.name;
  }
}

TEST(Adapters, TheSystemListLeavesLoopbacksOut) {
  VxAdapter adapters[VX_MAX_ADAPTERS];
  const int n = systemAdapters(adapters, VX_MAX_ADAPTERS);
  ASSERT_GE(n, 0);
  for (int i = 0; i < n; ++i) {
    EXPECT_NE(adapters[i].address >> 24, 127u) << adapters[i].name;
    EXPECT_GT(adapters[i].index, 0) << adapters[i].name;
    EXPECT_NE(adapters[i].type, VX_ADAPTER_LOOPBACK) << adapters[i].name;
  }
}

// --- the read budget of a received record ---

// The frame's bytes wait in one end of a socket pair, whose other end the connection reads.
struct FramedPair {
  explicit FramedPair(const Bytes& frame) {
    EXPECT_TRUE(socketOpenPair(ours, theirs));
    writer = std::thread([this, frame] {
      sendAll(theirs, frame);
      awaitClose(theirs);
      socketClose(theirs);
    });
  }
  ~FramedPair() { writer.join(); }
  int ours = VX_NO_SOCKET;
  int theirs = VX_NO_SOCKET;
  std::thread writer;
};

// What the read budget charges for each job a list reads.
constexpr int64_t kJobCost = sizeof(VxJob) + sizeof(VxJob*);

// The larger of the allowance and 512 bytes a frame byte and 64 KiB.
int64_t wireBudget(const Bytes& frame) {
  const int64_t perWire =
      VxConnection::kReadBudgetPerWireByte * static_cast<int64_t>(frame.size()) + VxConnection::kReadBudgetWireFloor;
  return perWire > VxConnection::kReadBudgetAllowance ? perWire : VxConnection::kReadBudgetAllowance;
}

// A job list whose count is followed by `n` bytes of noise in an element no list reads: a frame
// that much larger, whose body inflates as before.
RepeatedBody behindNoise(RepeatedBody list, size_t n) {
  list.head = joined({list.head, hexBytes("00FF 0003"), bigEndian32(static_cast<uint32_t>(n)), noise(n)});
  return list;
}

// A frame of 23 KB that inflates to 12 MB of empty elements: under the budget of its body (16 bytes
// a byte) it built some 190 MB of records; now it stops at the allowance, 32 MiB. Behind 64 KiB of
// noise the frame is 89 KB, whose 512 bytes a byte pass the allowance: it stops there, at 46 MB.
// The process grows by the payload, the frame and that budget at most (with what the allocator
// adds). Each case runs in a child of its own, whose peak starts afresh.
TEST(ConnectionRecord, FramesOfEmptyElementsStopAtTheWireBudget) {
  constexpr int kElements = 1000000;
  const struct {
    const char* name;
    RepeatedBody body;
    int64_t itemCost;    // what each record built is charged
    bool pastAllowance;  // the frame's bytes allow more than the allowance
  } cases[] = {
      {"empty jobs", asBody(emptyJobs(kElements)), kJobCost, false},
      {"one job of empty works", asBody(oneJobOfEmptyWorks(kElements)),
       static_cast<int64_t>(sizeof(VxWork) + sizeof(VxWork*)), false},
      {"empty jobs behind noise", asBody(behindNoise(emptyJobs(kElements), 64 * 1024)), kJobCost, true},
  };
  for (const auto& k : cases) {
    const Bytes frame = frameOf(k.body);
    ASSERT_LT(frame.size(), k.body.length() / 100u) << k.name;  // it inflates a hundredfold and more
    const int64_t budget = wireBudget(frame);
    ASSERT_EQ(budget > VxConnection::kReadBudgetAllowance, k.pastAllowance) << k.name;
    ASSERT_LT(4 * budget, 16 * k.body.length()) << k.name;  // the body's own budget is far larger
    const VxChildRun run = runInChild([&] {
      const int64_t before = peakResidentBytes();
      FramedPair pair(frame);
      VxConnection c(pair.ours, VX_TRANSPORT_TCP);
      VxJobList list;
      const int result = c.receiveRecord(list);
      c.close();
      const int64_t built = (list.count() == 1 ? list.get(0)->agenda().count() : list.count()) * k.itemCost;
      const int64_t grown = peakResidentBytes() - before;
      const int64_t bound = peakAllowance(k.body.length() + static_cast<int64_t>(frame.size()) + budget);
      std::cout << "result " << result << ", built " << built << " of " << budget << ", grown " << grown << " of "
                << bound;
      // It read up to the budget and no further, and the process kept within the bound.
      return result == VX_BUFFER_BUDGET && built <= budget && built > budget - budget / 16 && grown <= bound ? 0 : 1;
    });
    EXPECT_EQ(run.exitCode, 0) << k.name << ": " << run.out << run.err;
  }
}

// Job lists as a farm sends them build far less than the wire budget: with work items named in
// ten-frame segments and otherwise default, the most compressible, 166 bytes per frame byte here,
// 173 for 10,000 jobs of 100 work items (355 MB from a 2 MB frame, too large for this test); with
// varied values as a query's reply carries them 18 here and 16 there. Each reads through the frame
// path, and reads as well with half the budget and without its floor.
TEST(ConnectionRecord, WellFormedJobListsReadWellWithinTheWireBudget) {
  constexpr int kJobs = 100;
  constexpr int kWorks = 100;
  auto text = [](const std::string& s) { return VxString(s.c_str()); };
  for (const bool varied : {false, true}) {
    VxJobList jobs;
    for (int j = 0; j < kJobs; ++j) {
      auto* job = new VxJob;
      if (varied) {
        job->setId(1000 + j);
        job->setName(text("sq" + std::to_string(j % 40) + "_sh" + std::to_string(j * 37 % 400)));
        job->setUser(text("artist" + std::to_string(j % 60)));
        job->setData(text("(=(sceneFile=/proj/sq" + std::to_string(j % 40) + "/sh" + std::to_string(j) +
                          "_lgt.lws)(configDir=/opt/lw/cfg)(contentDir=/proj/content))"));
        job->setStatus(VxStatus(0x150));
      }
      for (int i = 0; i < kWorks; ++i) {
        auto* work = new VxWork;
        work->setName(text(std::to_string(i * 10 + 1) + "-" + std::to_string(i * 10 + 10)));
        if (varied) {
          const int node = (j * 131 + i * 17) % 200 + 1;
          work->setHost(text("node" + std::to_string(node)));
          work->setStatus(VxStatus(i < 60 ? 0x10 : 0x150));
          work->setAddress(VxAddress(static_cast<int>(0x0A010000u | static_cast<uint32_t>(node))));
          work->setPid(1000 + j);
          work->setId(i);
          work->setResult(text(i < 60 ? "0" : ""));
          work->setPercent(i < 60 ? 100 : (i * 7) % 100);
          work->setTimeStart(VxTime(851000000 - j * 3600 + i * 97));
          work->setTimeComplete(VxTime(i < 60 ? 851000000 - j * 3600 + i * 97 + (i * 13) % 900 : 0));
        }
        job->agenda().appendOrDelete(work);
      }
      jobs.appendOrDelete(job);
    }
    jobs.toBuffer();
    const Bytes body = bufferOf(jobs);
    int frameLength = 0;
    const VxWipedBytes frame = frameBuffer(chars(body), size(body), frameLength);
    ASSERT_NE(frame, nullptr);
    const Bytes bytes(frame.get(), frame.get() + frameLength);
    const int64_t half = VxConnection::kReadBudgetPerWireByte / 2 * frameLength;
    ASSERT_GT(half, 16 * VxConnection::kReadBudgetWireFloor) << varied;  // the floor does not count here

    FramedPair pair(bytes);
    VxConnection c(pair.ours, VX_TRANSPORT_TCP);
    VxJobList received;
    EXPECT_EQ(c.receiveRecord(received), VX_BUFFER_OK) << varied;
    ASSERT_EQ(received.count(), kJobs) << varied;
    EXPECT_EQ(received.get(kJobs - 1)->agenda().count(), kWorks) << varied;
    EXPECT_STREQ(received.get(kJobs - 1)->agenda().get(kWorks - 1)->name().value(), "991-1000") << varied;
    c.close();

    VxJobList withHalf;
    EXPECT_EQ(withHalf.fromBuffer(chars(body), size(body), half), VX_BUFFER_OK) << varied;
    EXPECT_EQ(withHalf.count(), kJobs) << varied;
  }
}

// A datagram is read with the smaller budget of its body: 16 bytes a byte and 64 KiB.
TEST(ConnectionRecord, ADatagramsBudgetIsThatOfItsBody) {
  DatagramPeer peer(loopback(7));
  VxConnection c("127.0.0.7", peer.port(), VX_TRANSPORT_UDP);
  ASSERT_EQ(c.send("x", 1), VxSendResult::kDone);
  peer.receive();
  // 5000 empty jobs in 60 KB take 9.8 MB: past 16 * 60 KB + 64 KiB, within 512 * 60 KB.
  const Bytes payload = spelledOut(asBody(emptyJobs(5000)));
  ASSERT_TRUE(peer.reply(hexBytes("02") + bigEndian32(size(payload)) + payload));
  VxJobList list;
  EXPECT_EQ(c.receiveRecord(list), VX_BUFFER_BUDGET);
  EXPECT_LE(list.count() * kJobCost, VxPack::kReadBudgetPerByte * size(payload) + VxPack::kReadBudgetFloor);
  EXPECT_GT(list.count(), 0);

  VxConnection closed("127.0.0.7", peer.port(), VX_TRANSPORT_TCP);  // nothing listens for tcp there
  VxJobList untouched;
  EXPECT_EQ(closed.receiveRecord(untouched), VX_RECEIVE_FAILED);
  EXPECT_EQ(closed.lastError().number(), VX_ERROR_NOT_CONNECTED);
}

// Sends every byte into the socket's send buffer, made large enough to hold them all unread; false
// when the system allows no such buffer and the bytes would have to wait for the reader.
bool sendUnread(int s, const Bytes& bytes) {
  const int room = static_cast<int>(2 * bytes.size());  // the kernel's own bookkeeping included
  if (setsockopt(s, SOL_SOCKET, SO_SNDBUFFORCE, &room, sizeof room) != 0)
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
  size_t sent = 0;
  while (sent < bytes.size()) {
    const long r = socketSend(s, bytes.data() + sent, static_cast<long>(bytes.size() - sent));
    if (r <= 0) return false;  // VX_SOCKET_WOULD_BLOCK too: the buffer is full
    sent += static_cast<size_t>(r);
  }
  return true;
}

// Raw bytes travel as they are, so a run of W bytes has the budget VxPack gives them, 16W + 64 KiB,
// which is less than 512W + 64 KiB: a job list that needs more than the allowance but no more than
// 16W + 64 KiB reads whole, and one that needs more than both stops there. raw_tcp reads one
// burst, so the whole run waits in the socket before the read starts.
TEST(ConnectionRecord, ARawTcpRunIsReadWithTheBudgetOfItsBytes) {
  constexpr uint32_t kNameLength = 110;
  const struct {
    const char* name;
    RepeatedBody body;
    int64_t jobs;
    int result;
  } cases[] = {
      // 19,000 jobs in 2.5 MB take 37 MB: past the allowance, within 16 * 2.5 MB.
      {"named jobs", asBody(namedJobs(19000, kNameLength)), 19000, VX_BUFFER_OK},
      // 17,500 jobs in 210 KB take 34 MB: past the allowance and 16 * 210 KB + 64 KiB.
      {"empty jobs", asBody(emptyJobs(17500)), 17500, VX_BUFFER_BUDGET},
  };
  for (const auto& k : cases) {
    const Bytes run = spelledOut(k.body);
    const int64_t budget = VxPack::kReadBudgetPerByte * size(run) + VxPack::kReadBudgetFloor;
    ASSERT_GT(k.jobs * kJobCost, VxConnection::kReadBudgetAllowance) << k.name;
    ASSERT_EQ(k.jobs * kJobCost <= budget, k.result == VX_BUFFER_OK) << k.name;
    int ours = VX_NO_SOCKET;
    int theirs = VX_NO_SOCKET;
    ASSERT_TRUE(socketOpenPair(ours, theirs));
    const bool unread = sendUnread(theirs, run);
    socketClose(theirs);
    VxConnection c(ours, VX_TRANSPORT_RAW_TCP);
    if (!unread) GTEST_SKIP() << "the system allows no send buffer of " << run.size() << " bytes";
    VxJobList list;
    EXPECT_EQ(c.receiveRecord(list), k.result) << k.name;
    EXPECT_EQ(c.byteTotal(), size(run)) << k.name;
    if (k.result == VX_BUFFER_OK) {
      ASSERT_EQ(list.count(), k.jobs) << k.name;
      EXPECT_EQ(str(list.get(list.count() - 1)->name()), std::string(kNameLength, 'n')) << k.name;
    } else {
      EXPECT_LE(list.count() * kJobCost, budget) << k.name;
      EXPECT_GT(list.count() * kJobCost, budget - budget / 16) << k.name;
    }
  }
}

// --- a thousand exchanges ---

TEST(ConnectionTcp, AThousandExchangesLeaveNoDescriptorOpen) {
  constexpr int kExchanges = 1000;
  const Bytes reply = hexBytes("02 00 00 00 0E 00 00 00 03") + kAbcStream;
  const int before = openCount();
  {
    StreamPeer peer(
        loopback(6),
        [&reply](int s, int index) {
          receiveFrame(s);
          switch (index % 5) {
            case 0:
            case 1: sendAll(s, reply); break;
            case 2: break;  // closes without a word
            case 3: sendAll(s, hexBytes("07")); break;
            case 4: sendAll(s, Bytes(reply.begin(), reply.begin() + 12)); break;
          }
          socketClose(s);
        },
        kExchanges);
    const int expected[] = {0, 0, VX_ERROR_TCP_BLANK_MESSAGE, VX_ERROR_TCP_VERSION, VX_ERROR_STREAM_TRANSFER};
    for (int i = 0; i < kExchanges; ++i) {
      VxConnection c("127.0.0.6", peer.port(), VX_TRANSPORT_TCP);
      ASSERT_EQ(c.send("request", 7), VxSendResult::kDone) << i;
      Received got(c);
      ASSERT_EQ(c.lastError().number(), expected[i % 5]) << i;
      if (expected[i % 5] == 0) {
        ASSERT_EQ(got.str(), "abc") << i;
      }
    }
  }
  DatagramPeer peer(loopback(6));
  const int withPeer = openCount();
  for (int i = 0; i < kExchanges; ++i) {
    VxConnection c("127.0.0.6", peer.port(), VX_TRANSPORT_UDP);
    ASSERT_EQ(c.send("request", 7), VxSendResult::kDone);
    peer.receive();
    ASSERT_TRUE(peer.reply(i % 2 ? hexBytes("02 00 00 00 02 6F 6B") : hexBytes("09 00")));
    Received got(c);
    ASSERT_EQ(got.ok(), i % 2 == 1) << i;
  }
  EXPECT_EQ(openCount(), withPeer);
  EXPECT_EQ(withPeer, before + 1);
}

}  // namespace

}  // namespace vx_connection_test
