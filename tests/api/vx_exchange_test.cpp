// VxExchange on loopback: a supervisor stand-in on 127.0.0.100 at supervisor_port, another at
// supervisor_sub_port, and a worker stand-in on 127.0.0.101 at worker_port, which vx.conf also
// names as the local worker; nothing ever listens on 127.0.0.102.
#include "vx_exchange.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vx_call_fixture.h"
#include "vx_config_defaults.h"
#include "vx_connection.h"
#include "vx_err.h"
#include "vx_error.h"
#include "vx_host_name.h"
#include "vx_job.h"
#include "vx_repeated_frames.h"
#include "vx_settings.h"
#include "vx_stand_in.h"
#include "vx_string_list.h"
#include "vx_test_text.h"

namespace vx_exchange_test {

namespace {

constexpr const char* kSupervisor = "127.0.0.100";
constexpr const char* kWorker = "127.0.0.101";
constexpr const char* kNobody = "127.0.0.102";

// The answer of every stand-in: ok with a host name, so that a reply left over shows.
VxStandInReply answer() {
  VxHostName name{VxString("answer")};
  return VxStandInReply::ok(name);
}

class VxExchangeTest : public VxCallTest {
 protected:
  VxExchangeTest() : VxCallTest("vx_exchange", kSupervisor) {}
  void SetUp() override {
    VxCallTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(supervisor_.start(kSupervisor));
    ASSERT_TRUE(subPort_.start(kSupervisor));
    ASSERT_TRUE(worker_.start(kWorker));
    useStandIns("");
    words_.appendOrDelete(new VxString("caller's"));
  }

  // vx.conf with the stand-ins' ports and the worker's address, then `more`.
  void useStandIns(const std::string& more) const {
    writeConf("supervisor_port = " + std::to_string(supervisor_.port()) +
              "\nsupervisor_sub_port = " + std::to_string(subPort_.port()) +
              "\nworker_port = " + std::to_string(worker_.port()) + "\nworker_address = " + kWorker + "\n" + more);
  }

  // The caller's list still holds its one word.
  void expectWordsAsTheyWere(const char* label) const {
    ASSERT_EQ(words_.count(), 1) << label;
    EXPECT_EQ(str(*words_.get(0)), "caller's") << label;
  }

  VxStandIn supervisor_{{answer()}};
  VxStandIn subPort_{{answer()}};
  VxStandIn worker_{{answer()}};
  VxStringList words_;
};

TEST_F(VxExchangeTest, EachSendReachesItsPeerWithTheLentContent) {
  struct Case {
    const char* label;
    std::function<bool(VxExchange&, VxPack*)> send;
    const VxStandIn* peer;
  };
  const std::vector<Case> cases = {
      {"supervisor", [](VxExchange& e, VxPack* c) { return e.sendToSupervisor(VX_MSG_QUERY_STRINGS, c); },
       &supervisor_},
      {"supervisor sub port",
       [](VxExchange& e, VxPack* c) { return e.sendToSupervisorSubPort(VX_MSG_QUERY_STRINGS, c); }, &subPort_},
      {"worker", [](VxExchange& e, VxPack* c) { return e.sendToWorker(kWorker, VX_MSG_QUERY_STRINGS, c); }, &worker_},
      {"local worker", [](VxExchange& e, VxPack* c) { return e.sendToLocalWorker(VX_MSG_QUERY_STRINGS, c); }, &worker_},
      {"any peer",
       [this](VxExchange& e, VxPack* c) { return e.transact(kSupervisor, subPort_.port(), VX_MSG_QUERY_STRINGS, c); },
       &subPort_},
  };
  for (const Case& c : cases) {
    const VxStandIn* const peers[] = {&supervisor_, &subPort_, &worker_};
    std::vector<int> before;
    for (const VxStandIn* peer : peers) before.push_back(peer->requestCount());

    VxExchange exchange;
    ASSERT_TRUE(c.send(exchange, &words_)) << c.label;

    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(peers[i]->requestCount(), before[i] + (peers[i] == c.peer ? 1 : 0)) << c.label << " peer " << i;
    }
    const VxMessage& sent = c.peer->request(c.peer->requestCount() - 1).message;
    EXPECT_EQ(sent.tag(), VX_MSG_QUERY_STRINGS) << c.label;
    EXPECT_EQ(sent.contentType(), VxStringList::kClassId) << c.label;
    const auto* sentWords = static_cast<const VxStringList*>(sent.contentOf(VxStringList::kClassId));
    ASSERT_NE(sentWords, nullptr) << c.label;
    ASSERT_EQ(sentWords->count(), 1) << c.label;
    EXPECT_EQ(str(*sentWords->get(0)), "caller's") << c.label;

    const VxMessage& reply = exchange.reply();
    EXPECT_EQ(reply.tag(), VX_MSG_REPLY_OK) << c.label;
    ASSERT_NE(reply.contentOf(VxHostName::kClassId), nullptr) << c.label;
    expectWordsAsTheyWere(c.label);
  }
}

TEST_F(VxExchangeTest, ASendWithoutContentSendsNone) {
  VxExchange exchange;
  ASSERT_TRUE(exchange.sendToSupervisor(VX_MSG_QUERY_DUTIES, nullptr));
  ASSERT_EQ(supervisor_.requestCount(), 1);
  EXPECT_EQ(supervisor_.request(0).message.tag(), VX_MSG_QUERY_DUTIES);
  EXPECT_EQ(supervisor_.request(0).message.contentType(), 0);
  EXPECT_EQ(supervisor_.request(0).message.content(), nullptr);
}

// A send that gets no reply empties the reply of the send before, also when the client gives up
// before any connection (an empty host); the reason is the client's, the library's last error stays.
TEST_F(VxExchangeTest, AnUnansweredSendEmptiesTheReplyAndLeavesTheLastError) {
  struct Case {
    const char* label;
    const char* host;
    int clientError;  // the number of client().lastError() afterwards
  };
  const Case cases[] = {
      {"nothing listening", kNobody, VX_ERROR_CONNECT},
      {"no host", "", 0},
  };
  for (const Case& c : cases) {
    vxLastError() = VxErr(VX_ERROR_BLANK_DATA);
    VxExchange exchange;
    ASSERT_TRUE(exchange.sendToWorker(kWorker, VX_MSG_QUERY_STRINGS, &words_)) << c.label;
    ASSERT_NE(exchange.reply().content(), nullptr) << c.label;

    testing::internal::CaptureStderr();
    EXPECT_FALSE(exchange.sendToWorker(c.host, VX_MSG_QUERY_STRINGS, &words_)) << c.label;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.label;
    EXPECT_EQ(exchange.reply().content(), nullptr) << c.label;
    EXPECT_EQ(exchange.reply().tag(), VX_MSG_REPLY_FAILED) << c.label;
    EXPECT_EQ(exchange.client().lastError().number(), c.clientError) << c.label;
    EXPECT_EQ(vxLastError().number(), VX_ERROR_BLANK_DATA) << c.label;
    expectWordsAsTheyWere(c.label);
  }
}

TEST_F(VxExchangeTest, TheTimeOutIsTheLibrarysOrTheClientsOwn) {
  struct Case {
    const char* conf;
    int override;
    int library;  // the time-out of VX_LIBRARY_TIMEOUT; VX_CLIENT_TIMEOUT keeps the client's own
  };
  const Case cases[] = {
      {"", 0, configDefaultInt(VX_DEFAULT_CLIENT_TIMEOUT)},
      {"client_timeout = 1234\n", 0, 1234},
      {"client_timeout = 1234\n", 77, 77},
      {"client_timeout = 1234\n", -5, 1234},
  };
  for (const Case& c : cases) {
    useStandIns(c.conf);
    vxSetTimeout(c.override);
    EXPECT_EQ(VxExchange().client().timeout(), c.library) << c.conf << c.override;
    EXPECT_EQ(VxExchange(VX_LIBRARY_TIMEOUT).client().timeout(), c.library) << c.conf << c.override;
    EXPECT_EQ(VxExchange(VX_CLIENT_TIMEOUT).client().timeout(), VxClient::kDefaultTimeout) << c.conf << c.override;
  }
}

// Both kinds of exchange send to the host setting alone when it is set.
TEST_F(VxExchangeTest, TheHostSettingChoosesTheSupervisor) {
  vxSupervisor_.set(kNobody);
  vxSetHost(kSupervisor);
  for (VxExchangeTimeout timeout : {VX_LIBRARY_TIMEOUT, VX_CLIENT_TIMEOUT}) {
    VxExchange exchange(timeout);
    EXPECT_TRUE(exchange.sendToSupervisor(VX_MSG_QUERY_DUTIES, nullptr)) << timeout;
  }
  EXPECT_EQ(supervisor_.requestCount(), 2);
}

// A reply whose records pass the read budget is no answer for a call: the send fails with the
// client's error, now the library's last error too, and the call prints no "unable to contact" line,
// as the peer did answer (the client logged why the answer was dropped).
TEST_F(VxExchangeTest, AReplyPastTheReadBudgetFailsTheSendWithItsOwnError) {
  const Bytes frame = pastTheReadBudget(VX_MSG_REPLY_OK);
  VxStandIn overBudget({VxStandInReply::bytes(frame)});
  ASSERT_TRUE(overBudget.start(kSupervisor));
  vxLastError() = VxErr(VX_ERROR_BLANK_DATA);
  VxExchange exchange;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(exchange.transact(kSupervisor, overBudget.port(), VX_MSG_QUERY_JOBS, &words_));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(overBudget.requestCount(), 1);
  EXPECT_EQ(exchange.client().lastError().number(), VX_ERROR_REPLY_BUDGET);
  EXPECT_EQ(vxLastError().number(), VX_ERROR_REPLY_BUDGET);
  EXPECT_EQ(exchange.reply().content(), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(exchange.noReply(VX_NO_SUPERVISOR_LINE));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  expectWordsAsTheyWere("over budget");

  // The next send that is answered is an answer again.
  EXPECT_TRUE(exchange.sendToSupervisor(VX_MSG_QUERY_STRINGS, &words_));
  EXPECT_NE(exchange.reply().contentOf(VxHostName::kClassId), nullptr);
}

TEST_F(VxExchangeTest, NoReplyPrintsTheCallsLine) {
  VxExchange exchange;
  EXPECT_FALSE(exchange.sendToWorker(kNobody, VX_MSG_QUERY_STRINGS, &words_));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(exchange.noReply(VX_NO_SUPERVISOR_LINE));
  EXPECT_FALSE(exchange.noReply(nullptr));
  EXPECT_FALSE(exchange.noReply(VX_NO_WORKER_LINE));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: unable to contact supervisor.\nERROR: unable to contact worker.\n");
}

}  // namespace

}  // namespace vx_exchange_test
