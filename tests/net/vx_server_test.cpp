// The listener and the message server on loopback, against peers scripted in the test: real tcp
// and udp sockets, a client configuration in a temporary folder, no adapters (so replies carry an
// empty hardware address) and a sleep seam that only counts.
#include "vx_server.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "vx_adapters.h"
#include "vx_child_run.h"
#include "vx_connection.h"
#include "vx_folders.h"
#include "vx_interrupter.h"
#include "vx_job.h"
#include "vx_peak_memory.h"
#include "vx_repeated_frames.h"
#include "vx_scoped_env.h"
#include "vx_socket.h"
#include "vx_temp_folders.h"

namespace vx_server_test {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kLoopback41 = 0x7F000029;  // 127.0.0.41
constexpr uint32_t kLoopback42 = 0x7F00002A;  // 127.0.0.42
constexpr uint32_t kTestNet = 0xC0000201;     // 192.0.2.1, on no interface of this machine
constexpr int kShortWait = 200;               // ms of a select time-out where nothing comes

std::vector<int> sleeps;
void recordSleep(int seconds) { sleeps.push_back(seconds); }
int noAdapters(VxAdapter*, int) { return 0; }

struct Handled {
  int tag;
  std::string mac;
  std::string user;
  int peerVersion;
  bool content;
};

class RecordingServer : public VxServer {
 public:
  std::vector<Handled> handled;
  int replyTag = -1;  // answer every message with this tag when not -1

 protected:
  void handle(int tag, VxMessage& message, VxConnection& connection) override {
    handled.push_back({tag, message.macAddress().text().value(), message.user().value(), connection.peerVersion(),
                       message.content() != nullptr});
    if (replyTag >= 0) {
      VxMessage answer(replyTag);
      reply(answer, connection);
    }
  }
};

std::string dotted(uint32_t address) { return VxAddress(static_cast<int>(address)).text().value(); }

// A packed message of that tag and user, without hardware address and without farm domain
// unless given.
std::string packed(int tag, const char* user = "", const char* domain = "") {
  VxMessage message(tag);
  message.setUser(user);
  message.setVexaDomain(domain);
  message.toBuffer();
  return std::string(message.buffer(), message.bufferLength());
}

// A client connection that sends the bytes over tcp, bound to `from` so the server sees that peer.
std::unique_ptr<VxConnection> sendTcp(uint32_t to, int port, const std::string& bytes) {
  auto connection = std::make_unique<VxConnection>(VxString(dotted(to).c_str()), port, VX_TRANSPORT_TCP);
  EXPECT_TRUE(connection->isConnected());
  EXPECT_EQ(connection->send(bytes.data(), static_cast<int>(bytes.size())), VxSendResult::kDone);
  return connection;
}

void sendUdp(uint32_t to, int port, const std::string& bytes) {
  VxConnection connection(VxString(dotted(to).c_str()), port, VX_TRANSPORT_UDP);
  EXPECT_EQ(connection.send(bytes.data(), static_cast<int>(bytes.size())), VxSendResult::kDone);
  EXPECT_EQ(connection.byteTotal(), static_cast<int64_t>(bytes.size()));
}

// A tcp socket connected to the server, for a peer that sends its bytes by hand; VX_NO_SOCKET when
// it could not connect.
int connectedSocket(uint32_t to, int port) {
  const int s = socketOpenStream();
  if (s != VX_NO_SOCKET && !socketConnect(s, to, port, 1000)) {
    socketClose(s);
    return VX_NO_SOCKET;
  }
  return s;
}

bool sendAll(int s, const Bytes& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    if (socketWaitTimedOut(s, 1000, VX_WAIT_WRITABLE)) return false;
    const long r = socketSend(s, bytes.data() + sent, static_cast<long>(bytes.size() - sent));
    if (r == VX_SOCKET_WOULD_BLOCK) continue;
    if (r <= 0) return false;
    sent += static_cast<size_t>(r);
  }
  return true;
}

// The tag of the reply a connection receives, or -1 when none came in `milliseconds`.
int replyTag(VxConnection& connection, int milliseconds) {
  connection.setTimeout(milliseconds);
  int length = 0;
  const VxWipedBytes bytes = connection.receive(length);
  if (!bytes) return -1;
  VxMessage reply;
  static_cast<void>(reply.fromBuffer(bytes.get(), length));  // a body that does not read gives tag 0
  return reply.tag();
}

class VxServerTest : public testing::Test {
 protected:
  void SetUp() override {
    restoreFolderSet();
    ASSERT_TRUE(folders_.make("vx_server"));
    dir_ = folders_.dir();
    sleep_ = setListenerSleep(recordSleep);
    adapters_ = setAdapterQuery(noAdapters);
    sleeps.clear();
  }
  void TearDown() override {
    setListenerSleep(sleep_);
    setAdapterQuery(adapters_);
    VxServer::setByteLimit(-1);
    folders_.remove();
  }
  void writeConf(const std::string& text) const {
    std::ofstream out(dir_ + "/common/Zint/Vexa/vx.conf", std::ios::binary | std::ios::trunc);
    out << text;
  }

  std::string dir_;
  VxTempFolders folders_;
  ScopedEnv domain_{"VX_DOMAIN", nullptr};
  VxListenerSleep sleep_ = nullptr;
  VxAdapterQuery adapters_ = nullptr;
};

TEST_F(VxServerTest, ListenerOnSeveralPorts) {
  VxListener listener;
  listener.setSelectTimeout(kShortWait);
  ASSERT_TRUE(listener.addAndOpen(kLoopback41, 0, VX_TRANSPORT_TCP));
  ASSERT_TRUE(listener.addAndOpen(kLoopback41, 0, VX_TRANSPORT_UDP));  // the open tcp port is kept
  ASSERT_TRUE(listener.addAndOpen(kLoopback41, 0, VX_TRANSPORT_RAW_TCP));
  EXPECT_EQ(listener.addPort(kLoopback41, 0, 99), 4);  // an unknown transport is skipped
  ASSERT_TRUE(listener.open());
  ASSERT_EQ(listener.count(), 4);
  EXPECT_TRUE(listener.isOpen());
  const char* names[] = {"tcp", "udp", "raw_tcp", "unknown"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(listener.port(i), 0) << i;  // the port the system chose
    EXPECT_EQ(listener.address(i), kLoopback41) << i;
    EXPECT_GE(listener.socket(i), 0) << i;
    EXPECT_STREQ(listener.transportName(i), names[i]) << i;
  }
  EXPECT_EQ(listener.socket(3), VX_NO_SOCKET);
  EXPECT_STREQ(listener.transportName(3), "unknown");

  EXPECT_FALSE(listener.isReadable(-1));
  EXPECT_EQ(listener.wait(VxListener::kAnyPort), VX_WAIT_TIMED_OUT);
  EXPECT_EQ(listener.lastWaitResult(), VX_WAIT_TIMED_OUT);

  sendUdp(kLoopback41, listener.port(1), "datagram");
  EXPECT_TRUE(listener.isReadable(VxListener::kDefaultFlags));
  std::unique_ptr<VxConnection> udp(listener.accept(VxListener::kAnyPort));
  ASSERT_TRUE(udp);
  EXPECT_EQ(listener.lastWaitResult(), VX_WAIT_READY);
  EXPECT_EQ(udp->transport(), VX_TRANSPORT_UDP);
  EXPECT_FALSE(udp->ownsSocket());
  int length = 0;
  const VxWipedBytes bytes = udp->receive(length);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes.get(), length), "datagram");
  EXPECT_EQ(udp->peerAddress().value(), static_cast<int>(0x7F000001));  // the sender's address

  auto client = sendTcp(kLoopback41, listener.port(2), "raw bytes");
  std::unique_ptr<VxConnection> raw(listener.accept(VxListener::kAnyPort));
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->transport(), VX_TRANSPORT_RAW_TCP);
  EXPECT_TRUE(raw->ownsSocket());
  EXPECT_EQ(raw->peerAddress().value(), static_cast<int>(0x7F000001));

  listener.closeAll();
  EXPECT_FALSE(listener.isOpen());
  EXPECT_EQ(listener.socket(0), VX_NO_SOCKET);
}

// Signals that keep interrupting the listener's wait, every millisecond, neither end it before its
// select time-out nor keep it from a connection that comes meanwhile.
TEST_F(VxServerTest, SignalsDoNotCutTheListenersWaitShort) {
  VxListener listener;
  listener.setSelectTimeout(kShortWait);
  ASSERT_TRUE(listener.addAndOpen(kLoopback41, 0, VX_TRANSPORT_TCP));
  VxInterrupter interrupter(std::chrono::milliseconds(1));
  ASSERT_TRUE(interrupter.installed());
  const auto begin = std::chrono::steady_clock::now();
  const int idle = listener.wait(VxListener::kAnyPort);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_EQ(idle, VX_WAIT_TIMED_OUT) << "nothing came; error " << listener.error().number();
  EXPECT_GE(took, kShortWait) << "the wait ended after " << took << " ms";

  listener.setSelectTimeout(10000);
  int peer = VX_NO_SOCKET;
  std::thread connecting([&listener, &peer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    peer = connectedSocket(kLoopback41, listener.port(0));
  });
  EXPECT_EQ(listener.wait(VxListener::kAnyPort), 0) << "a connection came after 50 ms";
  interrupter.stop();
  connecting.join();
  EXPECT_NE(peer, VX_NO_SOCKET) << "the peer connected";
  socketClose(peer);
}

TEST_F(VxServerTest, PortTableHoldsAHundredTwentyEight) {
  VxListener listener;
  for (int i = 0; i < VxListener::kMaxPorts; ++i) ASSERT_EQ(listener.addPort(0, 0, VX_TRANSPORT_TCP), i + 1);
  EXPECT_EQ(listener.addPort(0, 0, VX_TRANSPORT_TCP), -1);
  EXPECT_FALSE(listener.addAndOpen(0, 0, VX_TRANSPORT_TCP));
  EXPECT_EQ(listener.count(), VxListener::kMaxPorts);
}

TEST_F(VxServerTest, TakenPortIsRetriedForTenMinutes) {
  VxListener holder;
  ASSERT_TRUE(holder.addAndOpen(kLoopback42, 0, VX_TRANSPORT_TCP));
  VxListener second;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(second.addAndOpen(kLoopback42, holder.port(0), VX_TRANSPORT_TCP));
  const std::string log = testing::internal::GetCapturedStdout();
  const std::string line = "waiting for tcp socket to open up - port: " + std::to_string(holder.port(0)) + "\n";
  size_t lines = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++lines;
  EXPECT_EQ(lines, 60u) << log;
  EXPECT_EQ(second.error().number(), VX_ERROR_TCP_BIND);
  EXPECT_EQ(sleeps, std::vector<int>(60, VxListener::kBindRetrySeconds));  // 61 binds over 600 s
  EXPECT_EQ(second.count(), 0);  // the failed port left the table and gave its socket back
  EXPECT_FALSE(second.isOpen());

  sleeps.clear();
  VxListener elsewhere;  // an address of no interface fails at once
  EXPECT_FALSE(elsewhere.addAndOpen(kTestNet, 0, VX_TRANSPORT_UDP));
  EXPECT_EQ(elsewhere.error().number(), VX_ERROR_UDP_BIND);
  EXPECT_TRUE(sleeps.empty());
}

// Failing to open a port is a false result and a log line; the process goes on.
TEST_F(VxServerTest, OpenPortFailureIsReported) {
  RecordingServer server;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(server.openPort(kTestNet, 0, VX_TRANSPORT_TCP));
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ERROR: tcp bind fail: ", 0), 0u);
  EXPECT_EQ(server.error().number(), VX_ERROR_TCP_BIND);
  EXPECT_FALSE(server.isOpen());
  EXPECT_EQ(server.count(), 0);
  EXPECT_TRUE(server.openPort(kLoopback41, 0, VX_TRANSPORT_UDP));
}

TEST_F(VxServerTest, ServeIsBoundedByCountAndTimeOut) {
  RecordingServer idle;
  EXPECT_EQ(idle.wait(VxListener::kAnyPort), VX_WAIT_TIMED_OUT);  // no ports: one second's sleep
  EXPECT_EQ(sleeps, std::vector<int>{1});
  EXPECT_EQ(idle.serve(5), 0);  // returns at the first time-out, after one more sleep
  EXPECT_EQ(sleeps.size(), 2u);
  EXPECT_EQ(idle.serve(-5), 0);
  EXPECT_EQ(sleeps.size(), 2u);

  RecordingServer server;
  server.setSelectTimeout(kShortWait);
  ASSERT_TRUE(server.openPort(kLoopback41, 0, VX_TRANSPORT_TCP));
  std::vector<std::unique_ptr<VxConnection>> peers;
  for (const char* user : {"one", "two", "three"})
    peers.push_back(sendTcp(kLoopback41, server.port(0), packed(VX_MSG_QUERY_TIME, user)));
  EXPECT_EQ(server.serve(2), 2);  // the count ends it with a message still waiting
  EXPECT_EQ(server.serve(3), 0);  // one message, then a time-out: 0 all the same
  ASSERT_EQ(server.handled.size(), 3u);
  EXPECT_EQ(server.handled[2].user, "three");
  EXPECT_EQ(server.serve(3), 0);
  EXPECT_EQ(server.handled.size(), 3u);
}

TEST_F(VxServerTest, MessagesReachHandleWithSubstituteHardwareAddress) {
  RecordingServer server;
  server.replyTag = VX_MSG_REPLY_OK;
  server.setSelectTimeout(kShortWait);
  ASSERT_TRUE(server.openPort(kLoopback41, 0, VX_TRANSPORT_TCP));
  ASSERT_TRUE(server.openPort(kLoopback41, 0, VX_TRANSPORT_UDP));

  auto peer = sendTcp(kLoopback41, server.port(0), packed(VX_MSG_QUERY_TIME, "tcp peer"));
  auto dropped = sendTcp(kLoopback41, server.port(0), packed(VX_MSG_REPLY_FAILED, "tag 0"));
  auto garbage = sendTcp(kLoopback41, server.port(0), "not a message body");
  sendUdp(kLoopback41, server.port(1), packed(VX_MSG_NOTIFY_TEXT, "udp peer"));
  EXPECT_EQ(server.serve(4), 2);  // one pass for each
  ASSERT_EQ(server.handled.size(), 2u);
  EXPECT_EQ(server.handled[0].tag, VX_MSG_QUERY_TIME);
  EXPECT_EQ(server.handled[0].mac, "EE:EE:7F:00:00:01");  // from 127.0.0.1
  EXPECT_EQ(server.handled[0].peerVersion, VxMessage::kProtocolVersion);
  EXPECT_EQ(server.handled[1].tag, VX_MSG_NOTIFY_TEXT);
  EXPECT_EQ(server.handled[1].user, "udp peer");
  EXPECT_EQ(replyTag(*peer, 1000), VX_MSG_REPLY_OK);
  EXPECT_EQ(replyTag(*dropped, 0), -1);

  VxMessage withMac(VX_MSG_QUERY_TIME);
  withMac.setMacAddress(VxMacaddress("00:11:22:33:44:55"));
  withMac.toBuffer();
  auto own = sendTcp(kLoopback41, server.port(0), std::string(withMac.buffer(), withMac.bufferLength()));
  EXPECT_EQ(server.serve(1), 1);
  EXPECT_EQ(server.handled.back().mac, "00:11:22:33:44:55");
}

TEST_F(VxServerTest, RestrictedDomainRefusesMessagesWithoutOne) {
  writeConf("client_flags = restrict_domain\n");
  RecordingServer server;
  server.setSelectTimeout(kShortWait);
  ASSERT_TRUE(server.openPort(kLoopback41, 0, VX_TRANSPORT_TCP));
  ASSERT_TRUE(server.openPort(kLoopback41, 0, VX_TRANSPORT_UDP));
  auto refused = sendTcp(kLoopback41, server.port(0), packed(VX_MSG_QUERY_TIME, "no domain"));
  sendUdp(kLoopback41, server.port(1), packed(VX_MSG_QUERY_TIME, "no domain"));
  auto accepted = sendTcp(kLoopback41, server.port(0), packed(VX_MSG_QUERY_TIME, "farm", "farm"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(server.serve(3), 1);
  // One line, for the tcp message only.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: ignoring undefined domain communication - 127.0.0.1\n");
  ASSERT_EQ(server.handled.size(), 1u);
  EXPECT_EQ(server.handled[0].user, "farm");
  EXPECT_EQ(replyTag(*refused, 1000), VX_MSG_REPLY_FAILED);
}

// A message whose content passes the read budget (a datagram of 5000 empty jobs, which take 9.8 MB
// where its 60 KB allow 1 MB) reaches handle without it, and the server logs the drop, the peer's
// user name escaped.
TEST_F(VxServerTest, ContentPastTheReadBudgetIsDroppedAndLogged) {
  RepeatedBody body = asMessage(emptyJobs(5000), VX_MSG_SUBMIT, VxJobList::kClassId);
  const Bytes user = joined({hexBytes("0002 0003 00000004"), Bytes{'e', 'v', 'e', '\n'}});
  body.head.insert(body.head.begin() + 12, user.begin(), user.end());  // after the body's version and the tag
  const Bytes datagram = spelledOut(body);
  RecordingServer server;
  server.setSelectTimeout(kShortWait);
  ASSERT_TRUE(server.openPort(kLoopback41, 0, VX_TRANSPORT_UDP));
  sendUdp(kLoopback41, server.port(0), std::string(datagram.begin(), datagram.end()));
  testing::internal::CaptureStdout();
  EXPECT_EQ(server.serve(1), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING: dropping content past the read budget - 127.0.0.1 user 'eve\\x0A' tag " +
                std::to_string(VX_MSG_SUBMIT) + "\n");
  ASSERT_EQ(server.handled.size(), 1u);
  EXPECT_EQ(server.handled[0].tag, VX_MSG_SUBMIT);
  EXPECT_EQ(server.handled[0].user, "eve\n");
  EXPECT_FALSE(server.handled[0].content);
}

TEST_F(VxServerTest, ByteLimitEndsServing) {
  RecordingServer server;
  server.setSelectTimeout(kShortWait);
  ASSERT_TRUE(server.openPort(kLoopback41, 0, VX_TRANSPORT_TCP));
  auto first = sendTcp(kLoopback41, server.port(0), packed(VX_MSG_QUERY_TIME, "first"));
  auto second = sendTcp(kLoopback41, server.port(0), packed(VX_MSG_QUERY_TIME, "second"));
  VxServer::setByteLimit(1);
  EXPECT_EQ(server.serve(5), 1);
  VxServer::setByteLimit(-1);
  EXPECT_EQ(server.serve(1), 1);
}

// A peer that sends its frame a byte every 20 ms never lets a single wait run out, and once held
// the server for the whole frame. It is given up within the frame's bound (a short time-out here)
// before it is through, and the peer after it is served.
TEST_F(VxServerTest, ATricklingPeerIsGivenUpAndTheNextServed) {
  RecordingServer server;
  server.setSelectTimeout(kShortWait);
  server.setConnectionTimeout(100);
  ASSERT_TRUE(server.openPort(kLoopback41, 0, VX_TRANSPORT_TCP));
  const std::string body = packed(VX_MSG_QUERY_TIME, "trickler");
  int frameLength = 0;
  const VxWipedBytes frame = frameBuffer(body.data(), static_cast<int>(body.size()), frameLength);
  ASSERT_NE(frame, nullptr);
  const int trickler = connectedSocket(kLoopback41, server.port(0));
  ASSERT_NE(trickler, VX_NO_SOCKET);
  std::atomic<bool> sentWhole{false};
  std::thread trickle([&] {
    for (int i = 0; i < frameLength; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (socketSend(trickler, frame.get() + i, 1) != 1) return;  // the server hung up
    }
    sentWhole = true;
  });
  auto next = sendTcp(kLoopback41, server.port(0), packed(VX_MSG_QUERY_TIME, "next"));
  EXPECT_EQ(server.serve(2), 1);
  trickle.join();
  socketClose(trickler);
  EXPECT_FALSE(sentWhole);
  ASSERT_EQ(server.handled.size(), 1u);
  EXPECT_EQ(server.handled[0].user, "next");
}

// A frame of 23 KB whose job list inflates to 12 MB of empty jobs is read with the budget of the
// frame, here the allowance: the message reaches handle without its content, the process grows by
// the payload, the frame and that budget at most (with what the allocator adds), and the next peer
// is served. The server runs in a child, whose peak starts afresh.
TEST_F(VxServerTest, AFrameThatInflatesFarIsReadWithinItsWireBudget) {
  const RepeatedBody body = asMessage(emptyJobs(1000000), VX_MSG_SUBMIT, VxJobList::kClassId);
  const Bytes frame = frameOf(body);
  const int64_t perWire =
      VxConnection::kReadBudgetPerWireByte * static_cast<int64_t>(frame.size()) + VxConnection::kReadBudgetWireFloor;
  ASSERT_LT(perWire, VxConnection::kReadBudgetAllowance);
  const int64_t budget = VxConnection::kReadBudgetAllowance;
  ASSERT_LT(4 * budget, 16 * body.length());  // the body's own budget is far larger
  const VxChildRun run = runInChild([&] {
    const int64_t before = peakResidentBytes();
    RecordingServer server;
    server.setSelectTimeout(kShortWait);
    if (!server.openPort(kLoopback41, 0, VX_TRANSPORT_TCP)) return 2;
    const int peer = connectedSocket(kLoopback41, server.port(0));
    if (peer == VX_NO_SOCKET || !sendAll(peer, frame)) return 3;
    auto next = sendTcp(kLoopback41, server.port(0), packed(VX_MSG_QUERY_TIME, "next"));
    const int served = server.serve(2);
    socketClose(peer);
    const int64_t grown = peakResidentBytes() - before;
    const int64_t bound = peakAllowance(body.length() + static_cast<int64_t>(frame.size()) + budget);
    std::cout << "served " << served << ", grown " << grown << " of " << bound;
    const bool read = served == 2 && server.handled.size() == 2 && server.handled[0].tag == VX_MSG_SUBMIT &&
                      !server.handled[0].content && server.handled[1].user == "next";
    return read && grown <= bound ? 0 : 1;
  });
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

TEST_F(VxServerTest, OutputToTheStandardStreamsStays) {
  RecordingServer server;
  testing::internal::CaptureStdout();
  server.setOutput("", 3);
  server.setOutput("stderr", 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "INFO: pipe output to STDOUT\n");
  EXPECT_EQ(server.logPath().length(), 0);
  server.removeOldLogs();  // no log path: nothing to do
}

TEST_F(VxServerTest, AddressReport) {
  RecordingServer server;
  ASSERT_TRUE(server.openPort(kLoopback41, 0, VX_TRANSPORT_UDP));
  testing::internal::CaptureStdout();
  server.printAddresses();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "INFO: opened address: 127.0.0.41 port: " + std::to_string(server.port(0)) +
                " type: udp.\nINFO: mac address: 00:00:00:00:00:00\n");  // no adapters
}

// Sends the log to weekly files of `base`, keeping two, writes four of them with distinct times
// and prunes: 0 when exactly the two newest are left.
int pruneWeeklyLogs(const std::string& base) {
  RecordingServer server;
  server.setOutput(base.c_str(), 2);
  const int weeks[] = {7, 3, 40, 12};  // written oldest first
  for (int i = 0; i < 4; ++i) {
    const std::string name = base + "." + std::to_string(weeks[i]);
    std::ofstream(name) << "old";
    fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::hours(100 - i));
  }
  server.removeOldLogs();
  const bool kept =
      !fs::exists(base + ".7") && !fs::exists(base + ".3") && fs::exists(base + ".40") && fs::exists(base + ".12");
  return kept && server.logPath() == VxString(base.c_str()) ? 0 : 1;
}

// Redirecting the log is for the whole process, so it runs in a child of its own.
TEST_F(VxServerTest, OldWeeklyLogsAreRemoved) {
  const std::string base = dir_ + "/tmp/server.log";
  EXPECT_EXIT(std::exit(pruneWeeklyLogs(base)), testing::ExitedWithCode(0), "");
}

TEST_F(VxServerTest, AFailedReplyIsLoggedForAStreamOnly) {
  RecordingServer server;
  const int listening = socketOpenDatagram();
  uint32_t bound = 0;
  int port = 0;
  ASSERT_TRUE(socketBind(listening, kLoopback41, 0));
  ASSERT_TRUE(socketLocalName(listening, bound, port));
  const struct {
    const char* label;
    int transport;
    const char* host;
    int port;
    bool sent;
    const char* log;
  } cases[] = {
      {"datagram", VX_TRANSPORT_UDP, "127.0.0.41", port, true, ""},
      {"datagram to port 0", VX_TRANSPORT_UDP, "127.0.0.41", 0, false, ""},
      {"unconnected tcp", VX_TRANSPORT_TCP, "", 0, false,
       "ERROR: unable to reply - couldn't use nonactive connection\n"},
      {"unconnected raw tcp", VX_TRANSPORT_RAW_TCP, "", 0, false,
       "ERROR: unable to reply - couldn't use nonactive connection\n"},
      {"ssl moves nothing", VX_TRANSPORT_SSL_TCP, "", 0, false, ""},
  };
  for (const auto& c : cases) {
    VxConnection connection(c.host, c.port, c.transport);
    VxMessage answer(VX_MSG_REPLY_OK);
    testing::internal::CaptureStdout();
    EXPECT_EQ(server.reply(answer, connection), c.sent) << c.label;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.label;
  }
  EXPECT_FALSE(socketWaitTimedOut(listening, 1000, VX_WAIT_READABLE));  // the datagram came
  socketClose(listening);
}

// A machine of one ethernet adapter whose hardware address ends in `shownByte`, and the number
// of times its list was read.
int adapterReads = 0;
unsigned char shownByte = 0x01;
int countedAdapters(VxAdapter* adapters, int capacity) {
  ++adapterReads;
  if (capacity < 1) return 0;
  adapters[0] = VxAdapter{"eth0", 2, VX_ADAPTER_ETHERNET, 0x0A000002u, {0x00, 0x11, 0x22, 0x33, 0x44, shownByte}};
  return 1;
}

// The hardware address of the reply a connection receives; "none" when nothing came.
std::string replyMac(VxConnection& connection) {
  connection.setTimeout(1000);
  int length = 0;
  const VxWipedBytes bytes = connection.receive(length);
  if (!bytes) return "none";
  VxMessage reply;
  static_cast<void>(reply.fromBuffer(bytes.get(), length));
  return reply.macAddress().text().value();
}

TEST_F(VxServerTest, RepliesNameTheHardwareAddressOfOneReadOfTheAdapters) {
  RecordingServer server;
  server.replyTag = VX_MSG_REPLY_OK;
  ASSERT_TRUE(server.openPort(kLoopback41, 0, VX_TRANSPORT_TCP));
  adapterReads = 0;
  const struct {
    const char* label;
    bool setQuery;  // the test sets the adapter query (again) before the request
    unsigned char shown;
    const char* mac;
    int reads;
  } steps[] = {
      {"the first reply reads the adapters", true, 0x01, "00:11:22:33:44:01", 1},
      {"the next reply answers from that read", false, 0x01, "00:11:22:33:44:01", 1},
      {"a changed adapter is not seen while the read is kept", false, 0x02, "00:11:22:33:44:01", 1},
      {"a query set again is asked at once", true, 0x02, "00:11:22:33:44:02", 2},
  };
  for (const auto& s : steps) {
    if (s.setQuery) setAdapterQuery(countedAdapters);
    shownByte = s.shown;
    auto client = sendTcp(kLoopback41, server.port(0), packed(VX_MSG_QUERY_TIME));
    EXPECT_EQ(server.serve(1), 1) << s.label;
    EXPECT_EQ(replyMac(*client), s.mac) << s.label;
    EXPECT_EQ(adapterReads, s.reads) << s.label;
  }
}

TEST_F(VxServerTest, PollOnceAnswersBusy) {
  RecordingServer server;
  ASSERT_EQ(server.addPort(kLoopback41, 0, 0, VX_TRANSPORT_TCP, VxListener::kPollFlag), 1);
  ASSERT_TRUE(server.open());
  VxAddress peer;
  EXPECT_FALSE(server.pollOnce(peer));  // nothing waiting: no wait either
  auto client = sendTcp(kLoopback41, server.port(0), packed(VX_MSG_QUERY_TIME));
  ASSERT_FALSE(socketWaitTimedOut(server.socket(0), 1000, VX_WAIT_READABLE));
  EXPECT_TRUE(server.pollOnce(peer));
  EXPECT_EQ(peer.value(), static_cast<int>(0x7F000001));
  EXPECT_EQ(replyTag(*client, 1000), VX_MSG_REPLY_BUSY);
  EXPECT_TRUE(server.handled.empty());
}

}  // namespace

}  // namespace vx_server_test
