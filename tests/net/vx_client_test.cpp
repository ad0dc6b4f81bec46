// The supervisor client against stand-ins on 127.0.0.20 to .39 and .43 to .70 (one set of
// addresses per test, so tests may run side by side; .40 to .42 belong to the submit tests).
// Every test runs on folders of its own (vx.conf, the temporary directory and so the cache file),
// with the broadcast pointed at 127.255.255.255, no adapters (so datagrams leave from loopback), a
// host lookup that resolves no name, and the draws and sleeps of the client in the test's hands.
#include "vx_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "vx_adapters.h"
#include "vx_bytes.h"
#include "vx_connection.h"
#include "vx_discovery.h"
#include "vx_farm_clock.h"
#include "vx_folders.h"
#include "vx_host_lookup.h"
#include "vx_job.h"
#include "vx_repeated_frames.h"
#include "vx_socket.h"
#include "vx_stand_in.h"
#include "vx_string_list.h"
#include "vx_scoped_env.h"
#include "vx_temp_folders.h"
#include "vx_test_text.h"
#include "vx_unprivileged.h"

namespace vx_client_test {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kLoopbackBroadcast = 0x7FFFFFFFu;  // 127.255.255.255
constexpr int kPatience = 10000;                      // ms any wait of the test itself may take

// The client's draws come from this queue (0 when it is empty); its sleeps are recorded here.
std::deque<int> draws;
std::vector<int> sleeps;
int nextDraw() {
  if (draws.empty()) return 0;
  const int r = draws.front();
  draws.pop_front();
  return r;
}
void recordSleep(int seconds) { sleeps.push_back(seconds); }
bool resolveNothing(const char*, uint32_t&) { return false; }
int noAdapters(VxAdapter*, int) { return 0; }

// A datagram socket bound to 127.255.255.255 at a port the system picks, which never answers:
// it counts the broadcasts of a discovery that nobody answers.
class SilentListener {
 public:
  SilentListener() {
    socket_ = socketOpenDatagram();
    uint32_t bound = 0;
    EXPECT_TRUE(socketSetReuseAddress(socket_));
    EXPECT_TRUE(socketBind(socket_, kLoopbackBroadcast, 0));
    EXPECT_TRUE(socketLocalName(socket_, bound, port_));
  }
  ~SilentListener() { socketClose(socket_); }
  int port() const { return port_; }
  int datagramsWaiting() {
    int n = 0;
    unsigned char buffer[70000];
    uint32_t from = 0;
    int fromPort = 0;
    while (!socketWaitTimedOut(socket_, 0, VX_WAIT_READABLE) &&
           socketReceiveFrom(socket_, buffer, sizeof buffer, from, fromPort) > 0)
      ++n;
    return n;
  }

 private:
  int socket_ = VX_NO_SOCKET;
  int port_ = 0;
};

class VxClientTest : public testing::Test {
 protected:
  void SetUp() override {
    restoreFolderSet();
    ASSERT_TRUE(folders_.make("vx_client"));
    dir_ = folders_.dir();
    destination_ = setDiscoveryDestination(kLoopbackBroadcast);
    // Answers come at once: a long wait only costs time where nobody answers, and those tests
    // shorten it (quickDiscovery).
    VxDiscoveryWaits waits;
    waits.discover = 2000;
    waits.list = 5;
    waits_ = setDiscoveryWaits(waits);
    draw_ = setClientDraw(nextDraw);
    sleep_ = setClientSleep(recordSleep);
    lookup_ = setHostLookup(resolveNothing);
    adapters_ = setAdapterQuery(noAdapters);
    draws.clear();
    sleeps.clear();
  }
  void TearDown() override {
    setDiscoveryDestination(destination_);
    setDiscoveryWaits(waits_);
    setClientDraw(draw_);
    setClientSleep(sleep_);
    setHostLookup(lookup_);
    setAdapterQuery(adapters_);
    folders_.remove();
  }

  static void quickDiscovery() {
    VxDiscoveryWaits waits = discoveryWaits();
    waits.discover = 20;
    setDiscoveryWaits(waits);
  }
  std::string confPath() const { return dir_ + "/common/Zint/Vexa/vx.conf"; }
  // Replaces vx.conf, dated 100 seconds back so that a cache file written now is newer.
  void writeConf(const std::string& text) const {
    const std::string path = confPath();
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << text;
    }
    age(path, 100);
  }
  void writeConfPort(int port, const std::string& more = "") const {
    writeConf("supervisor_port = " + std::to_string(port) + "\n" + more);
  }
  // Sets the file's modification time `seconds` into the past.
  static void age(const std::string& path, int seconds) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
  }
  std::string cachePath() const { return str(supervisorCacheFile()); }
  void writeCache(const std::string& text, int mode = 0600) const {
    {
      std::ofstream out(cachePath(), std::ios::binary | std::ios::trunc);
      out << text;
    }
    chmod(cachePath().c_str(), static_cast<mode_t>(mode));
  }
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string dir_;
  VxTempFolders folders_;
  ScopedEnv supervisor_{"VX_SUPERVISOR", nullptr};
  ScopedEnv domain_{"VX_DOMAIN", nullptr};
  ScopedEnv vxDir_{"VX_DIR", nullptr};

 private:
  uint32_t destination_ = 0;
  VxDiscoveryWaits waits_;
  VxClientDraw draw_ = nullptr;
  VxClientSleep sleep_ = nullptr;
  VxHostLookup lookup_ = nullptr;
  VxAdapterQuery adapters_ = nullptr;
};

// --- construction, envelope, explicit host ---

TEST_F(VxClientTest, ANewClient) {
  VxClient client;
  EXPECT_EQ(client.classId(), 74);
  VxString name;
  EXPECT_EQ(str(client.className(name)), "VxClient");
  EXPECT_EQ(client.timeout(), 30000);
  client.setTimeout(0);
  EXPECT_EQ(client.timeout(), 30000);
  client.setTimeout(-5);
  EXPECT_EQ(client.timeout(), 30000);
  client.setTimeout(7);
  EXPECT_EQ(client.timeout(), 7);
  EXPECT_FALSE(client.wasRejected());
  EXPECT_EQ(client.lastError().number(), 0);
  EXPECT_EQ(str(client.lastHost()), "");
  EXPECT_EQ(cachePath(), dir_ + "/tmp/supervisor_" + str(localUserName()) + ".tmp");
}

TEST_F(VxClientTest, AnEmptyHostIsRefusedAtOnce) {
  VxClient client;
  VxMessage request(VX_MSG_QUERY_TIME), reply;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(client.transact("", 50001, request, reply));
  EXPECT_FALSE(client.sendOneWay("", 50001, request));
  EXPECT_FALSE(client.sendDatagram("", 50001, request));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(str(client.lastHost()), "");
  EXPECT_EQ(client.lastError().number(), 0);
}

TEST_F(VxClientTest, TheExplicitHostAloneAndItsRedirectReachesTheCaller) {
  VxStandIn other;
  ASSERT_TRUE(other.start("127.0.0.21"));
  VxStandIn standIn({VxStandInReply::redirect("127.0.0.21")});
  ASSERT_TRUE(standIn.start("127.0.0.20", other.port()));
  writeConfPort(standIn.port(), "vx_domain = farm\nvx_region = north\nclient_host_domain = corp\n");
  supervisor_.set("127.0.0.21");

  VxClient client;
  client.setSupervisor("127.0.0.20");
  client.setDomain("other");
  VxStringList words;
  words.appendOrDelete(new VxString("x"));
  VxMessage request(VX_MSG_QUERY_STRINGS), reply;
  request.setContent(&words);
  request.setUser("forged");
  EXPECT_TRUE(client.sendToSupervisor(request, reply));
  request.setContent(nullptr);
  EXPECT_EQ(reply.tag(), VX_MSG_REPLY_REDIRECT);
  EXPECT_EQ(str(client.lastHost()), "127.0.0.20");
  EXPECT_EQ(other.exchangeCount(), 0);

  ASSERT_EQ(standIn.requestCount(), 1);
  const VxMessage& got = standIn.request(0).message;
  EXPECT_EQ(standIn.request(0).transport, VX_TRANSPORT_TCP);
  EXPECT_EQ(got.tag(), VX_MSG_QUERY_STRINGS);
  EXPECT_EQ(str(got.user()), str(localUserName()));
  EXPECT_EQ(str(got.domain()), "corp");  // client_host_domain
  EXPECT_EQ(str(got.vexaDomain()), "other");
  EXPECT_EQ(str(got.vexaRegion()), "north");
  EXPECT_EQ(got.version(), 530);
  EXPECT_EQ(got.contentType(), VxStringList::kClassId);
  ASSERT_NE(got.content(), nullptr);
  EXPECT_EQ(str(*static_cast<const VxStringList*>(got.content())->get(0)), "x");
}

// A reply message used again starts each exchange as a new message: the peer's empty texts are
// written as zero-length strings, which would otherwise leave the old ones in place.
TEST_F(VxClientTest, EachExchangeStartsFromAWholeEmptyEnvelope) {
  VxStandIn standIn({VxStandInReply::ok()});
  ASSERT_TRUE(standIn.start("127.0.0.22"));
  writeConfPort(standIn.port());
  VxClient client;
  client.setSupervisor("127.0.0.22");
  VxMessage request(VX_MSG_QUERY_TIME), reply;
  reply.setContent(new VxStringList);
  reply.setTag(VX_MSG_REPLY_ERROR);
  reply.setUser("old user");
  reply.setDomain("old domain");
  reply.setVexaDomain("old farm");
  reply.setVexaRegion("old region");
  reply.setMacAddress(VxMacaddress("00:11:22:33:44:55"));
  reply.setVersion(351);
  ASSERT_TRUE(client.sendToSupervisor(request, reply));
  EXPECT_EQ(reply.tag(), VX_MSG_REPLY_OK);
  EXPECT_EQ(str(reply.user()), "");
  EXPECT_EQ(str(reply.domain()), "");
  EXPECT_EQ(str(reply.vexaDomain()), "");
  EXPECT_EQ(str(reply.vexaRegion()), "");
  EXPECT_EQ(str(reply.macAddress().text()), str(VxMacaddress().text()));
  EXPECT_EQ(reply.version(), 530);
  EXPECT_EQ(reply.contentType(), 0);
  EXPECT_EQ(reply.content(), nullptr);
}

TEST_F(VxClientTest, TheLogonDomain) {
  writeConf("");
  EXPECT_EQ(str(localLogonDomain()), ".");
  writeConf("client_host_domain = corp\n");
  EXPECT_EQ(str(localLogonDomain()), "corp");
}

TEST_F(VxClientTest, EachOperationUsesItsConfiguredPort) {
  VxStandIn standIn;
  ASSERT_TRUE(standIn.start("127.0.0.59"));
  const std::string port = std::to_string(standIn.port());
  // The other ports point where nothing listens.
  writeConf("supervisor_port = 1\nsupervisor_sub_port = " + port + "\nworker_port = " + port + "\n");
  VxClient client;
  client.setSupervisor("127.0.0.59");
  VxMessage request(VX_MSG_REQUEST_WORK), reply;
  EXPECT_TRUE(client.sendToSupervisorSubPort(request, reply));
  EXPECT_TRUE(client.sendToSupervisorSubPortVia("127.0.0.59", request, reply));
  EXPECT_TRUE(client.sendToWorker("127.0.0.59", request, reply));
  EXPECT_TRUE(client.sendOneWayToWorker("127.0.0.59", request));
  EXPECT_TRUE(standIn.waitForRequests(4, kPatience));
}

// --- the configured list ---

TEST_F(VxClientTest, TheListFromTheDrawnStartEachEntryOnce) {
  // Nothing listens on 127.0.0.22 to .25: each entry is refused once, in round-robin order from
  // start 1 (20000 * 3 / 32768 = 1), then the cache file's host. No domain: no discovery.
  VxStandIn probe;
  ASSERT_TRUE(probe.start("127.0.0.25"));
  const int port = probe.port();
  probe.stop();
  writeConfPort(port);
  supervisor_.set("127.0.0.22 127.0.0.23 127.0.0.24");
  writeCache("127.0.0.25");
  draws = {20000};
  VxClient client;
  VxMessage request(VX_MSG_QUERY_TIME), reply;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(client.sendToSupervisor(request, reply));
  const std::string log = testing::internal::GetCapturedStdout();
  const std::string tail = " - unable to connect to host.\n";
  EXPECT_EQ(log, "ERROR: unable to establish tcp connection with 127.0.0.23" + tail +
                     "ERROR: unable to establish tcp connection with 127.0.0.24" + tail +
                     "ERROR: unable to establish tcp connection with 127.0.0.22" + tail +
                     "ERROR: unable to establish tcp connection with 127.0.0.25" + tail);
  EXPECT_EQ(client.lastError().number(), VX_ERROR_CONNECT);
  EXPECT_EQ(str(client.lastHost()), "127.0.0.25");
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(VxClientTest, ARefusedEntryFailsOverToTheNextAndEntryPortsCount) {
  VxStandIn second;
  ASSERT_TRUE(second.start("127.0.0.27"));
  VxStandIn ownPort;
  ASSERT_TRUE(ownPort.start("127.0.0.28"));
  writeConfPort(second.port());
  supervisor_.set("127.0.0.26 127.0.0.27");
  VxClient client;
  VxMessage request(VX_MSG_QUERY_TIME), reply;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(client.sendToSupervisor(request, reply));  // start 0: .26 refuses, .27 answers
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(reply.tag(), VX_MSG_REPLY_OK);
  EXPECT_EQ(second.requestCount(), 1);
  EXPECT_EQ(str(client.lastHost()), "127.0.0.27");

  // An entry with a port of its own is reached there, not at supervisor_port.
  VxClient withPort;
  withPort.supervisorList().clear();
  withPort.supervisorList().appendOrDelete(new VxHostName(VxString("127.0.0.28"), ownPort.port()));
  EXPECT_TRUE(withPort.sendToSupervisor(request, reply));
  EXPECT_EQ(ownPort.requestCount(), 1);
}

TEST_F(VxClientTest, BusyAndFailedRepliesSleepAndTheNextEntryIsTried) {
  VxStandIn busy({VxStandInReply::busy()});
  ASSERT_TRUE(busy.start("127.0.0.29"));
  VxStandIn failed({VxStandInReply::failed()});
  ASSERT_TRUE(failed.start("127.0.0.30", busy.port()));
  VxStandIn good;
  ASSERT_TRUE(good.start("127.0.0.31", busy.port()));
  writeConfPort(busy.port());
  supervisor_.set("127.0.0.29 127.0.0.30 127.0.0.31");
  // Start 0; the busy reply draws 32767 (10 s), the failed one 16384 (6 s).
  draws = {0, 32767, 16384};
  VxClient client;
  VxMessage request(VX_MSG_QUERY_TIME), reply;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(client.sendToSupervisor(request, reply));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: max connections reached for 127.0.0.29 - connection rejected.\n");
  EXPECT_EQ(sleeps, (std::vector<int>{10, 6}));
  EXPECT_EQ(reply.tag(), VX_MSG_REPLY_OK);
  EXPECT_FALSE(client.wasRejected());
  EXPECT_EQ(good.requestCount(), 1);

  // A busy reply alone: rejected, and the last error is the connection's (no error).
  sleeps.clear();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(client.transact("127.0.0.29", busy.port(), request, reply));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(client.wasRejected());
  EXPECT_EQ(client.lastError().number(), 0);
  EXPECT_EQ(sleeps, (std::vector<int>{1}));
}

// --- the read budget of a reply ---

// A reply that repeats one short entry compresses far beyond any list a farm sends: 100,000 equal
// one-letter strings come in a frame of under 2 KB and build 4 MB of records, more than 512 bytes a
// frame byte allow. Within the allowance that any one message may build, it reads whole.
TEST_F(VxClientTest, AHighlyCompressibleReplyReadsWhole) {
  constexpr int kStrings = 100000;
  VxStringList strings;
  for (int i = 0; i < kStrings; ++i) strings.appendOrDelete(new VxString("a"));
  const VxStandInReply answer = VxStandInReply::ok(strings);
  const int64_t frameLength = static_cast<int64_t>(VxStandIn::frameOf(answer.body()).size());
  const int64_t records = kStrings * static_cast<int64_t>(sizeof(VxString) + sizeof(VxString*));
  ASSERT_GT(records, VxConnection::kReadBudgetPerWireByte * frameLength + VxConnection::kReadBudgetWireFloor);
  VxStandIn standIn({answer});
  ASSERT_TRUE(standIn.start("127.0.0.66"));

  VxClient client;
  VxMessage request(VX_MSG_QUERY_STRINGS), reply;
  ASSERT_TRUE(client.transact("127.0.0.66", standIn.port(), request, reply));
  const auto* got = static_cast<const VxStringList*>(reply.contentOf(VxStringList::kClassId));
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->count(), kStrings);
  EXPECT_EQ(str(*got->get(kStrings - 1)), "a");
  EXPECT_EQ(reply.version(), VxMessage::kProtocolVersion);  // read on past the content
}

// A reply whose job list passes the read budget is an answer: the request was taken, so no other
// supervisor is asked. Its content is dropped, the client logs why and marks the reply, and its
// next exchange starts unmarked.
TEST_F(VxClientTest, AReplyPastTheReadBudgetIsAnAnswerWithoutContent) {
  const Bytes frame = pastTheReadBudget(VX_MSG_REPLY_OK);
  VxStandIn overBudget({VxStandInReply::bytes(frame)});
  ASSERT_TRUE(overBudget.start("127.0.0.67"));
  VxStandIn next;
  ASSERT_TRUE(next.start("127.0.0.68", overBudget.port()));
  writeConfPort(overBudget.port());
  supervisor_.set("127.0.0.67 127.0.0.68");

  VxClient client;
  VxMessage request(VX_MSG_QUERY_JOBS), reply;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(client.sendToSupervisor(request, reply));  // start 0: .67
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: reply from 127.0.0.67 passed the read budget - content dropped.\n");
  EXPECT_TRUE(client.answerPastBudget());
  EXPECT_EQ(client.lastError().number(), VX_ERROR_REPLY_BUDGET);
  EXPECT_EQ(str(client.lastError().message()), "reply passed the read budget");
  EXPECT_EQ(reply.tag(), VX_MSG_REPLY_OK);
  EXPECT_EQ(reply.content(), nullptr);
  EXPECT_EQ(overBudget.requestCount(), 1);
  EXPECT_EQ(next.exchangeCount(), 0);

  EXPECT_TRUE(client.transact("127.0.0.68", next.port(), request, reply));
  EXPECT_FALSE(client.answerPastBudget());
}

// A busy or failed reply past the read budget is the refusal it says, as within the budget: the
// client logs the dropped content and then handles the tag as ever (sleep, busy line, rejected
// flag, last error), and the next listed supervisor is asked. No answer is marked past the budget.
TEST_F(VxClientTest, ABusyOrFailedReplyPastTheReadBudgetIsARefusal) {
  const std::string budgetLine = "ERROR: reply from 127.0.0.69 passed the read budget - content dropped.\n";
  const std::string busyLine = "ERROR: max connections reached for 127.0.0.69 - connection rejected.\n";
  VxStandIn refusing({VxStandInReply::bytes(pastTheReadBudget(VX_MSG_REPLY_BUSY)),
                      VxStandInReply::bytes(pastTheReadBudget(VX_MSG_REPLY_BUSY)),
                      VxStandInReply::bytes(pastTheReadBudget(VX_MSG_REPLY_FAILED))});
  ASSERT_TRUE(refusing.start("127.0.0.69"));
  VxStandIn next;
  ASSERT_TRUE(next.start("127.0.0.70", refusing.port()));
  writeConfPort(refusing.port());
  supervisor_.set("127.0.0.69 127.0.0.70");

  VxClient client;
  VxMessage request(VX_MSG_QUERY_JOBS), reply;
  draws = {0, 32767};  // start 0: .69; the busy reply sleeps 10 s
  testing::internal::CaptureStdout();
  EXPECT_TRUE(client.sendToSupervisor(request, reply));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), budgetLine + busyLine);
  EXPECT_EQ(sleeps, (std::vector<int>{10}));
  EXPECT_EQ(next.requestCount(), 1);

  const struct {
    const char* label;
    int tag;
    std::string lines;
    bool rejected;
  } cases[] = {
      {"busy", VX_MSG_REPLY_BUSY, budgetLine + busyLine, true},
      {"failed", VX_MSG_REPLY_FAILED, budgetLine, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    sleeps.clear();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(client.transact("127.0.0.69", refusing.port(), request, reply));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.lines);
    EXPECT_FALSE(client.answerPastBudget());
    EXPECT_EQ(client.wasRejected(), c.rejected);
    // The good exchange left no error, and neither refusal names the read budget.
    EXPECT_EQ(client.lastError().number(), 0);
    EXPECT_EQ(sleeps, (std::vector<int>{1}));
    EXPECT_EQ(reply.tag(), c.tag);
    EXPECT_EQ(reply.content(), nullptr);
  }
  EXPECT_EQ(refusing.requestCount(), 3);
}

// --- redirects ---

TEST_F(VxClientTest, ARedirectIsFollowedOnceAtTheOperationsPort) {
  VxStringList words;
  words.appendOrDelete(new VxString("final"));
  VxStandIn target({VxStandInReply::ok(words)});
  ASSERT_TRUE(target.start("127.0.0.33"));
  VxStandIn first({VxStandInReply::redirect("127.0.0.33", 1)});  // the port 1 is not used
  ASSERT_TRUE(first.start("127.0.0.32", target.port()));
  writeConfPort(target.port());
  supervisor_.set("127.0.0.32");
  VxClient client;
  VxMessage request(VX_MSG_QUERY_STRINGS), reply;
  EXPECT_TRUE(client.sendToSupervisor(request, reply));
  EXPECT_EQ(reply.tag(), VX_MSG_REPLY_OK);
  ASSERT_NE(reply.content(), nullptr);
  EXPECT_EQ(reply.contentType(), VxStringList::kClassId);
  EXPECT_EQ(str(*static_cast<VxStringList*>(reply.content())->get(0)), "final");
  EXPECT_EQ(target.requestCount(), 1);
  EXPECT_EQ(target.request(0).message.tag(), VX_MSG_QUERY_STRINGS);
}

// The packed request is let go once it is out, so it is not held while the reply comes in; a send
// that follows a redirect packs it anew, and both peers get the same body.
TEST_F(VxClientTest, TheRequestsBodyIsNotHeldOnceSent) {
  VxStandIn target({VxStandInReply::ok()});
  ASSERT_TRUE(target.start("127.0.0.33"));
  VxStandIn first({VxStandInReply::redirect("127.0.0.33", 1)});
  ASSERT_TRUE(first.start("127.0.0.32", target.port()));
  writeConfPort(target.port());
  supervisor_.set("127.0.0.32");
  VxClient client;
  VxStringList words;
  words.appendOrDelete(new VxString("lent"));
  VxMessage request(VX_MSG_QUERY_STRINGS), reply;
  const VxLentContent lent(request, &words);
  EXPECT_TRUE(client.sendToSupervisor(request, reply));
  EXPECT_EQ(request.bufferCapacity(), 0);
  ASSERT_EQ(first.requestCount(), 1);
  ASSERT_EQ(target.requestCount(), 1);
  EXPECT_EQ(target.request(0).body, first.request(0).body);
  auto* sent = static_cast<VxStringList*>(target.request(0).message.content());
  ASSERT_NE(sent, nullptr);
  ASSERT_EQ(sent->count(), 1);
  EXPECT_EQ(str(*sent->get(0)), "lent");
}

TEST_F(VxClientTest, ASecondRedirectReachesTheCaller) {
  VxStandIn third;
  ASSERT_TRUE(third.start("127.0.0.36"));
  VxStandIn second({VxStandInReply::redirect("127.0.0.36")});
  ASSERT_TRUE(second.start("127.0.0.35", third.port()));
  VxStandIn first({VxStandInReply::redirect("127.0.0.35")});
  ASSERT_TRUE(first.start("127.0.0.34", third.port()));
  writeConfPort(third.port());
  supervisor_.set("127.0.0.34");
  VxClient client;
  VxMessage request(VX_MSG_QUERY_TIME), reply;
  EXPECT_TRUE(client.sendToSupervisor(request, reply));
  EXPECT_EQ(reply.tag(), VX_MSG_REPLY_REDIRECT);
  ASSERT_NE(reply.content(), nullptr);
  EXPECT_EQ(str(static_cast<VxHostName*>(reply.content())->host()), "127.0.0.36");
  EXPECT_EQ(second.requestCount(), 1);
  EXPECT_EQ(third.exchangeCount(), 0);
}

TEST_F(VxClientTest, AnInvalidRedirectEndsTheChain) {
  VxStandIn never;
  ASSERT_TRUE(never.start("127.0.0.38"));
  VxStringList notAHost;
  notAHost.appendOrDelete(new VxString("127.0.0.38"));
  struct Case {
    const char* address;
    VxStandInReply redirect;
  };
  const Case cases[] = {
      {"127.0.0.37", VxStandInReply::message(VX_MSG_REPLY_REDIRECT)},            // no content
      {"127.0.0.57", VxStandInReply::message(VX_MSG_REPLY_REDIRECT, notAHost)},  // another class
  };
  for (const Case& c : cases) {
    VxStandIn first({c.redirect});
    ASSERT_TRUE(first.start(c.address, never.port()));
    writeConfPort(never.port(), "vx_domain = farm\n");
    supervisor_.set((std::string(c.address) + " 127.0.0.38").c_str());
    writeCache("127.0.0.38");
    draws = {0};
    VxClient client;
    VxMessage request(VX_MSG_QUERY_TIME), reply;
    EXPECT_FALSE(client.sendToSupervisor(request, reply));
    EXPECT_EQ(first.requestCount(), 1);
    EXPECT_EQ(never.exchangeCount(), 0);  // neither the next entry nor the cache
  }
}

TEST_F(VxClientTest, NothingOfARedirectSurvivesAFailedSecondExchange) {
  // The redirect names an address where nothing listens, with control characters in its text:
  // the log line shows them escaped, and the reply ends empty.
  VxStandIn first({VxStandInReply::redirect("127.0.0.63\n9\x7f")});
  ASSERT_TRUE(first.start("127.0.0.39"));
  writeConfPort(first.port());
  supervisor_.set("127.0.0.39");
  VxClient client;
  VxMessage request(VX_MSG_QUERY_TIME), reply;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(client.sendToSupervisor(request, reply));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: unable to establish tcp connection with 127.0.0.63\\x0A9\\x7F - unable to resolve host name.\n");
  EXPECT_EQ(reply.tag(), 0);
  EXPECT_EQ(reply.content(), nullptr);
  EXPECT_EQ(reply.contentType(), 0);
}

// --- time-out ---

TEST_F(VxClientTest, APeerThatNeverAnswersFailsWithinTheTimeOut) {
  VxStandIn stall({VxStandInReply::stall()});
  ASSERT_TRUE(stall.start("127.0.0.64"));
  writeConfPort(stall.port());
  VxClient client;
  client.setSupervisor("127.0.0.64");
  client.setTimeout(300);
  VxMessage request(VX_MSG_QUERY_TIME), reply;
  const auto begin = std::chrono::steady_clock::now();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(client.sendToSupervisor(request, reply));
  const std::string log = testing::internal::GetCapturedStdout();
  const auto waited = std::chrono::steady_clock::now() - begin;
  EXPECT_EQ(log, "ERROR: unable to receive from 127.0.0.64 - tcp receive socket timed out.\n");
  EXPECT_EQ(client.lastError().number(), VX_ERROR_TCP_RECEIVE_TIMED_OUT);
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_LT(waited, std::chrono::milliseconds(kPatience));
}

// The connections waiting in a listening socket's accept queue, and the most it lets wait there:
// Linux tells both of a listening socket. False when it does not.
bool acceptQueue(int listener, int& waiting, int& most) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
  waiting = static_cast<int>(info.tcpi_unacked);
  most = static_cast<int>(info.tcpi_sacked);
  return true;
}

// A host that takes no connection (its backlog is full, so the handshake is never answered) holds
// the caller no longer than the client's time-out.
TEST_F(VxClientTest, AConnectNobodyAnswersEndsWithinTheTimeOut) {
  const uint32_t address = 0x7F000041;  // 127.0.0.65
  const int listener = socketOpenStream();
  ASSERT_GE(listener, 0);
  ASSERT_TRUE(socketBind(listener, address, 0));
  ASSERT_TRUE(socketListen(listener, 0));
  uint32_t bound = 0;
  int port = 0;
  ASSERT_TRUE(socketLocalName(listener, bound, port));
  // Fill the backlog: connections complete and wait in it until it holds more than it lets wait,
  // when the system answers no handshake any more. Each is counted by the listener before the next
  // starts, so that none of them can be the one that is not answered.
  std::vector<int> queued;
  int waiting = 0;
  int most = 0;
  ASSERT_TRUE(acceptQueue(listener, waiting, most));
  while (waiting <= most && queued.size() < 16) {
    const int s = socketOpenStream();
    ASSERT_GE(s, 0);
    queued.push_back(s);
    ASSERT_TRUE(socketConnect(s, address, port, kPatience)) << "connection " << queued.size();
    for (int look = 0; look < kPatience && waiting < static_cast<int>(queued.size()); ++look) {
      if (look > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_TRUE(acceptQueue(listener, waiting, most));
    }
    ASSERT_EQ(waiting, static_cast<int>(queued.size()));
  }
  ASSERT_GT(waiting, most);
  writeConfPort(port);
  VxClient client;
  client.setSupervisor("127.0.0.65");
  client.setTimeout(200);
  VxMessage request(VX_MSG_QUERY_TIME), reply;
  const auto begin = std::chrono::steady_clock::now();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(client.sendToSupervisor(request, reply));
  const std::string log = testing::internal::GetCapturedStdout();
  const auto waited = std::chrono::steady_clock::now() - begin;
  EXPECT_EQ(log.rfind("ERROR: unable to establish tcp connection with 127.0.0.65 - ", 0), 0u) << log;
  EXPECT_LT(waited, std::chrono::milliseconds(kPatience));
  for (int s : queued) socketClose(s);
  socketClose(listener);
}

// --- the cache file ---

TEST_F(VxClientTest, TheCacheFileIsUsedOnlyWhenFreshPrivateAndNewerThanVxConf) {
  VxStandIn cached;
  ASSERT_TRUE(cached.start("127.0.0.65"));
  // Nobody answers the discovery that follows a cache file that is not used.
  quickDiscovery();
  writeConfPort(cached.port(), "vx_domain = farm\n");
  age(confPath(), 1000);
  const std::string victim = dir_ + "/victim";
  struct Case {
    const char* name;
    std::function<void()> plant;
    bool used;
  };
  const Case cases[] = {
      {"fresh", [&] { writeCache("127.0.0.65"); }, true},
      {"590 seconds old",
       [&] {
         writeCache("127.0.0.65");
         age(cachePath(), 590);
       },
       true},
      {"600 seconds old",
       [&] {
         writeCache("127.0.0.65");
         age(cachePath(), 600);
       },
       false},
      {"older than vx.conf",
       [&] {
         writeCache("127.0.0.65");
         age(cachePath(), 1001);
       },
       false},
      // Fresh by its lifetime, but vx.conf was written after it: vx.conf may name another supervisor.
      {"20 seconds old, vx.conf newer",
       [&] {
         writeCache("127.0.0.65");
         age(cachePath(), 20);
         age(confPath(), 10);
       },
       false},
      // Only root can give a file away; without root the file stays this user's, and is used.
      {"another user's",
       [&] {
         writeCache("127.0.0.65");
         if (geteuid() == 0) {
           ASSERT_EQ(chown(cachePath().c_str(), 4242, 4242), 0);
         }
       },
       geteuid() != 0},
      {"group-writable", [&] { writeCache("127.0.0.65", 0620); }, false},
      {"writable by all", [&] { writeCache("127.0.0.65", 0602); }, false},
      {"a symbolic link",
       [&] {
         std::ofstream(victim) << "127.0.0.65";
         fs::create_symlink(victim, cachePath());
       },
       false},
      {"a directory", [&] { fs::create_directory(cachePath()); }, false},
      {"empty", [&] { writeCache(""); }, false},
      {"missing", [] {}, false},
  };
  for (const Case& c : cases) {
    fs::remove_all(cachePath());
    age(confPath(), 1000);
    c.plant();
    const int before = cached.exchangeCount();
    VxClient client;
    VxMessage request(VX_MSG_QUERY_TIME), reply;
    testing::internal::CaptureStdout();
    EXPECT_EQ(client.sendToSupervisor(request, reply), c.used) << c.name;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cached.exchangeCount() - before, c.used ? 1 : 0) << c.name;
  }
  if (geteuid() != 0) vxNoteRowsNeedingRoot({"another user's"});
}

// --- discovery ---

TEST_F(VxClientTest, DiscoveryFindsTheStandInRemembersItAndReplacesAPlantedLink) {
  VxStringList answer;
  answer.appendOrDelete(new VxString("here"));
  VxStandIn standIn({VxStandInReply::ok(answer), VxStandInReply::ok()});
  ASSERT_TRUE(standIn.start("127.0.0.43", 0, true));
  writeConfPort(standIn.port(), "vx_domain = farm\nvx_region = north\n");
  // A link planted where the cache file goes must be replaced, its target left alone.
  const std::string victim = dir_ + "/victim";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, cachePath());

  VxClient client;
  client.setDomain("other");
  VxMessage request(VX_MSG_QUERY_TIME), reply;
  EXPECT_TRUE(client.sendToSupervisor(request, reply));
  EXPECT_EQ(reply.tag(), VX_MSG_REPLY_OK);
  EXPECT_EQ(reply.content(), nullptr);  // the second answer, not the discovery's
  ASSERT_EQ(standIn.requestCount(), 2);
  const VxStandInRequest& discovery = standIn.request(0);
  EXPECT_EQ(discovery.transport, VX_TRANSPORT_UDP);
  EXPECT_EQ(discovery.message.tag(), VX_MSG_DISCOVER_SUPERVISOR);
  EXPECT_EQ(discovery.message.contentType(), VxDomain::kClassId);
  // The content carries the configured domain and region; the override rides in the envelope.
  VxDomain content(VxString("farm"), VxString("north"));
  content.toBuffer();
  const Bytes packed = bufferOf(content);
  const Bytes domainBody(packed.begin() + 4, packed.end());  // its elements, without the version
  EXPECT_NE(std::search(discovery.body.begin(), discovery.body.end(), domainBody.begin(), domainBody.end()),
            discovery.body.end());
  const Bytes override = hexBytes("0008 0003 00000005 6F 74 68 65 72");  // vexa_domain "other"
  EXPECT_NE(std::search(discovery.body.begin(), discovery.body.end(), override.begin(), override.end()),
            discovery.body.end());
  EXPECT_EQ(standIn.request(1).transport, VX_TRANSPORT_TCP);
  EXPECT_EQ(standIn.request(1).message.tag(), VX_MSG_QUERY_TIME);

  ASSERT_EQ(client.supervisorList().count(), 1);
  EXPECT_EQ(str(client.supervisorList().get(0)->host()), "127.0.0.43");
  EXPECT_EQ(client.supervisorList().get(0)->port(), 0);
  EXPECT_EQ(readFile(victim), "precious");
  struct stat st;
  ASSERT_EQ(lstat(cachePath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(readFile(cachePath()), "127.0.0.43");

  // The same client now finds it in its list; a new client in the cache file.
  EXPECT_TRUE(client.sendToSupervisor(request, reply));
  VxClient next;
  EXPECT_TRUE(next.sendToSupervisor(request, reply));
  EXPECT_EQ(standIn.requestCount(), 4);
  EXPECT_EQ(standIn.request(3).transport, VX_TRANSPORT_TCP);
  EXPECT_EQ(next.supervisorList().count(), 0);
}

TEST_F(VxClientTest, DiscoveryThatNobodyAnswersEndsAfterSixRounds) {
  quickDiscovery();
  SilentListener silence;
  writeConfPort(silence.port(), "vx_domain = farm\n");
  VxClient client;
  VxMessage request(VX_MSG_QUERY_TIME), reply;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(client.sendToSupervisor(request, reply));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: udp receive socket timed out.\n");
  EXPECT_EQ(silence.datagramsWaiting(), 6);
  EXPECT_EQ(client.lastError().number(), VX_ERROR_UDP_RECEIVE_TIMED_OUT);
  EXPECT_FALSE(fs::exists(cachePath()));

  // Nothing configured at all: the warning, and nothing sent.
  writeConfPort(silence.port());
  VxClient bare;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(bare.sendToSupervisor(request, reply));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARNING: vx_supervisor/vx_domain undefined in vx.conf or VX_SUPERVISOR/VX_DOMAIN undefined in  "
            "environment.\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(bare.sendOneWayToSupervisor(request));  // the failover sends say nothing
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(silence.datagramsWaiting(), 0);
}

TEST_F(VxClientTest, BusyAndFailedDiscoveryAnswersSleep) {
  VxStandIn standIn({VxStandInReply::busy(), VxStandInReply::failed()});
  ASSERT_TRUE(standIn.start("127.0.0.44", 0, true));
  writeConfPort(standIn.port());
  VxClient client;
  VxMessage request(VX_MSG_DISCOVER_SUPERVISOR), reply;
  draws = {32767, 32767};
  testing::internal::CaptureStdout();
  EXPECT_FALSE(client.discoverSupervisor(standIn.port(), request, reply));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: max connections reached.\n");
  EXPECT_TRUE(client.wasRejected());
  EXPECT_FALSE(client.discoverSupervisor(standIn.port(), request, reply));
  EXPECT_FALSE(client.wasRejected());
  EXPECT_EQ(sleeps, (std::vector<int>{10, 20}));
  EXPECT_EQ(reply.senderAddress().value(), 0x7F00002C);
}

TEST_F(VxClientTest, DiscoverAllCollectsEveryAnswerButBusyAndFailed) {
  VxStandIn a({VxStandInReply::ok()});
  ASSERT_TRUE(a.start("127.0.0.45", 0, true));
  VxStandIn b({VxStandInReply::busy()});
  ASSERT_TRUE(b.start("127.0.0.46", a.port(), true));
  VxStandIn c({VxStandInReply::message(VX_MSG_REPLY_REFUSED)});
  ASSERT_TRUE(c.start("127.0.0.47", a.port(), true));
  writeConfPort(a.port());
  VxDiscoveryWaits waits = discoveryWaits();
  // Each stand-in answers from a thread of its own, which a busy machine may hold back a while;
  // the last wait, in which nobody answers any more, is spent whole.
  waits.discover = 1000;
  setDiscoveryWaits(waits);
  VxClient client;
  VxMessage request(VX_MSG_DISCOVER_SUPERVISOR);
  VxBaseList<VxMessage> replies;
  EXPECT_TRUE(client.discoverAllSupervisors(a.port(), request, replies));
  std::vector<uint32_t> senders;
  for (int i = 0; i < replies.count(); ++i)
    senders.push_back(static_cast<uint32_t>(replies.get(i)->senderAddress().value()));
  std::sort(senders.begin(), senders.end());
  EXPECT_EQ(senders, (std::vector<uint32_t>{0x7F00002D, 0x7F00002F}));
}

// --- failover sends, send to all ---

TEST_F(VxClientTest, FailoverSendsStopAtTheFirstThatGoesOut) {
  VxStandIn tcp;
  ASSERT_TRUE(tcp.start("127.0.0.49", 0, true));
  writeConfPort(tcp.port());
  supervisor_.set("127.0.0.48 127.0.0.49");
  VxClient client;
  VxMessage request(VX_MSG_QUERY_TIME);
  EXPECT_TRUE(client.sendOneWayTcpToSupervisor(request));  // .48 refuses
  ASSERT_TRUE(tcp.waitForRequests(1, kPatience));
  EXPECT_EQ(tcp.request(0).transport, VX_TRANSPORT_TCP);
  EXPECT_EQ(client.lastError().number(), 0);

  // A datagram goes out to the first entry that resolves, here the explicit supervisor alone.
  client.setSupervisor("127.0.0.49");
  VxMessage datagram(VX_MSG_QUERY_STRINGS);
  EXPECT_TRUE(client.sendOneWayToSupervisor(datagram));
  ASSERT_TRUE(tcp.waitForRequests(2, kPatience));
  EXPECT_EQ(tcp.request(1).transport, VX_TRANSPORT_UDP);
  EXPECT_EQ(tcp.request(1).message.tag(), VX_MSG_QUERY_STRINGS);
}

TEST_F(VxClientTest, SendToAllReachesEveryEntryAndRestoresTheTimeOut) {
  VxStandIn a;
  ASSERT_TRUE(a.start("127.0.0.50"));
  VxStandIn b;
  ASSERT_TRUE(b.start("127.0.0.51", a.port()));
  writeConfPort(a.port());
  VxClient empty;
  VxMessage request(VX_MSG_QUERY_TIME), reply;
  EXPECT_FALSE(empty.sendToAllSupervisors(request, reply));
  supervisor_.set("127.0.0.50,127.0.0.51");
  VxClient client;
  client.setTimeout(2000);
  // Each step of each exchange has 4 ms, which a busy machine may not give even a connect on
  // loopback: the call is made again until both have been told, which a call that skipped an
  // entry never brings about.
  int calls = 0;
  do {
    EXPECT_TRUE(client.sendToAllSupervisors(request, reply));
    EXPECT_EQ(client.timeout(), 2000);
  } while (++calls < 50 && !(a.waitForRequests(1, 100) && b.waitForRequests(1, 100)));
  EXPECT_TRUE(a.waitForRequests(1, kPatience));
  EXPECT_TRUE(b.waitForRequests(1, kPatience));
}

// --- listing and the domain query ---

bool factoryKnowsDomains() {
  testing::internal::CaptureStdout();
  std::unique_ptr<VxPack> domain(VxMessage::createByClassId(VxDomain::kClassId));
  testing::internal::GetCapturedStdout();
  return domain != nullptr;
}

TEST_F(VxClientTest, ListingWithoutProbeCopiesTheConfiguredList) {
  writeConf("");
  supervisor_.set("127.0.0.52 127.0.0.53");
  VxClient client;
  VxHostNameList list;
  EXPECT_TRUE(client.listSupervisors(list, false));
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(str(list.get(1)->host()), "127.0.0.53");
}

TEST_F(VxClientTest, ProbingListsEachAnsweringSupervisorOnceAndSkipsUnresolvableEntries) {
  VxDomain domain(VxString("farm"), 7);
  VxStandIn standIn({VxStandInReply::ok(domain)});
  ASSERT_TRUE(standIn.start("127.0.0.54", 0, true));
  writeConfPort(standIn.port());
  supervisor_.set("no-such-host 127.0.0.54");
  VxClient client;
  VxHostNameList list;
  list.appendOrDelete(new VxHostName(VxString("kept")));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(client.listSupervisors(list, true));
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("ERROR"), std::string::npos);
  EXPECT_TRUE(standIn.waitForRequests(200, kPatience));  // a broadcast and a datagram per round
  if (!factoryKnowsDomains()) GTEST_SKIP() << "the class factory builds no domain (62) yet";
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(str(list.get(1)->host()), "127.0.0.54");
  EXPECT_EQ(list.get(1)->port(), 0);
  EXPECT_EQ(list.get(1)->id(), 7);
}

TEST_F(VxClientTest, TheDomainQuery) {
  VxDomain farm(VxString("farm"), VxString("north"), 3);
  VxStandIn standIn({VxStandInReply::ok(farm)});
  ASSERT_TRUE(standIn.start("127.0.0.55"));
  writeConfPort(standIn.port(), "vx_domain = set\n");
  VxDomain got;
  EXPECT_FALSE(VxClient().querySupervisorDomain(got));  // a domain is configured: nothing sent
  EXPECT_EQ(standIn.exchangeCount(), 0);

  writeConfPort(standIn.port());
  VxClient client;
  client.setSupervisor("127.0.0.55");
  const bool answered = client.querySupervisorDomain(got);
  ASSERT_TRUE(standIn.waitForRequests(1, kPatience));
  EXPECT_EQ(standIn.request(0).message.tag(), VX_MSG_QUERY_DOMAIN);
  EXPECT_EQ(standIn.request(0).message.content(), nullptr);
  if (!factoryKnowsDomains()) GTEST_SKIP() << "the class factory builds no domain (62) yet";
  EXPECT_TRUE(answered);
  EXPECT_EQ(str(got.name()), "farm");
  EXPECT_EQ(str(got.region()), "north");
  EXPECT_EQ(got.id(), 3);
  EXPECT_FALSE(client.querySupervisorDomain(got));  // the override is set now
  EXPECT_EQ(standIn.exchangeCount(), 1);
}

TEST_F(VxClientTest, TheDomainQueryWalksTheListFromTheDrawnStartUntilADomainComes) {
  if (!factoryKnowsDomains()) GTEST_SKIP() << "the class factory builds no domain (62) yet";
  // Start 3 (30000 * 4 / 32768 = 3): .87 answers without a domain, the walk wraps round to .85,
  // where nothing listens, and stops at .84's domain; .86 is never tried.
  VxDomain farm(VxString("farm"), 3);
  VxStandIn withDomain({VxStandInReply::ok(farm)});
  ASSERT_TRUE(withDomain.start("127.0.0.84"));
  VxStandIn without;
  ASSERT_TRUE(without.start("127.0.0.87", withDomain.port()));
  writeConfPort(withDomain.port());
  supervisor_.set("127.0.0.85 127.0.0.84 127.0.0.86 127.0.0.87");
  draws = {30000};
  VxClient client;
  VxDomain got;
  testing::internal::CaptureStdout();
  const bool answered = client.querySupervisorDomain(got);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: unable to establish tcp connection with 127.0.0.85 - unable to connect to host.\n");
  EXPECT_TRUE(answered);
  EXPECT_EQ(str(got.name()), "farm");
  EXPECT_EQ(without.requestCount(), 1);
  EXPECT_EQ(withDomain.requestCount(), 1);
  EXPECT_EQ(str(client.lastHost()), "127.0.0.84");
}

// --- the clock query ---

int64_t fixedClock() { return VX_TIME_EPOCH + 1000; }

TEST_F(VxClientTest, TheClockQueryTriesTheGivenHostThenTheList) {
  VxTime supervisorTime(12345);
  VxStandIn standIn({VxStandInReply::ok(supervisorTime)});
  ASSERT_TRUE(standIn.start("127.0.0.56"));
  writeConfPort(standIn.port());
  supervisor_.set("127.0.0.56");
  const VxClockSource clock = setLocalClock(fixedClock);
  testing::internal::CaptureStdout();
  syncTimeWithSupervisor("127.0.0.58");  // nothing listens there
  const std::string log = testing::internal::GetCapturedStdout();
  setLocalClock(clock);
  EXPECT_EQ(log, "ERROR: unable to establish tcp connection with 127.0.0.58 - unable to connect to host.\n");
  EXPECT_EQ(clockOffset(), 12345 - 1000);
  EXPECT_EQ(readFile(str(clockOffsetFile())), "11345");
  resetClockOffset();
  ASSERT_EQ(standIn.requestCount(), 1);
  EXPECT_EQ(standIn.request(0).message.tag(), VX_MSG_QUERY_TIME);
}

}  // namespace

}  // namespace vx_client_test
