// The order, administration, variable, event and version calls end to end on loopback: the
// library's client sends to a supervisor stand-in on 127.0.0.81 and a worker stand-in on
// 127.0.0.82, which decode what arrived and answer from their scripts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "vx_access.h"
#include "vx_admin_calls.h"
#include "vx_assignment.h"
#include "vx_call_fixture.h"
#include "vx_commands.h"
#include "vx_connection.h"
#include "vx_err.h"
#include "vx_error.h"
#include "vx_event_calls.h"
#include "vx_host_orders.h"
#include "vx_intro.h"
#include "vx_job_process.h"
#include "vx_listener.h"
#include "vx_order.h"
#include "vx_post.h"
#include "vx_property.h"
#include "vx_public_key.h"
#include "vx_resource.h"
#include "vx_result.h"
#include "vx_settings.h"
#include "vx_stand_in.h"
#include "vx_string_list.h"
#include "vx_farm_clock.h"
#include "vx_test_text.h"
#include "vx_time.h"
#include "vx_variable_calls.h"
#include "vx_version_calls.h"

namespace vx_orders_test {

namespace {

constexpr const char* kSupervisor = "127.0.0.81";
constexpr const char* kWorker = "127.0.0.82";
// The event wait's serving periods end after this many milliseconds without a message.
constexpr int kShortSelect = 20;

// The texts of a string list, in order.
std::vector<std::string> textsOf(const VxPack* list) {
  std::vector<std::string> texts;
  // The cast is unchecked and the pointer is dereferenced at once, so the argument must be a
  // VxStringList and not null.
  const auto* strings = static_cast<const VxStringList*>(list);
  for (int i = 0; i < strings->count(); ++i) texts.push_back(str(*strings->get(i)));
  return texts;
}

// A result naming the hosts render01 and render02.
VxResult* hostResult() {
  // The caller owns the result. In the call table it passes through the answer function into a
  // unique_ptr of the loop.
  auto* result = new VxResult;
  result->hostnameList().appendOrDelete(new VxHostName(VxString("render01")));
  result->hostnameList().appendOrDelete(new VxHostName(VxString("render02")));
  return result;
}

class VxOrdersTest : public VxCallTest {
 protected:
  VxOrdersTest() : VxCallTest("vx_orders", kSupervisor) {}
  void SetUp() override {
    VxCallTest::SetUp();
    // The setter gives back the value it replaces. It is kept for TearDown, because the setting
    // belongs to the library and not to this fixture, and would otherwise carry over into later
    // tests.
    selectTimeout_ = setEventSelectTimeout(kShortSelect);
  }
  void TearDown() override {
    setEventSelectTimeout(selectTimeout_);
    VxCallTest::TearDown();
  }

  // The supervisor and the worker ports, and the local worker's address (empty: none configured).
  void usePorts(int supervisorPort, int workerPort, const char* workerAddress = kWorker) const {
    std::string conf =
        "supervisor_port = " + std::to_string(supervisorPort) + "\nworker_port = " + std::to_string(workerPort) + "\n";
    // An empty address leaves the whole line out instead of writing an empty value, which is how a
    // test gets a configuration without a local worker.
    if (workerAddress[0] != '\0') conf += "worker_address = " + std::string(workerAddress) + "\n";
    writeConf(conf);
  }

  int selectTimeout_ = 0;
};

// The replies every call of the table meets, in this order.
enum ReplyKind { kOk, kRefused, kError, kReplyKinds };
// Indexed by ReplyKind, so the names must stay in the order of the enum. kReplyKinds is the count
// and has no name.
const char* const kReplyNames[] = {"ok", "refused", "error"};

// Where a call's request goes.
enum Destination { kToSupervisor, kToWorker };

// One row of the table: a call, the request it must send, and what each scripted reply must leave
// behind. Rows are initialised by position, so a field added in the middle shifts the values of
// the rows after it; a new field belongs at the end with a default. The functions may capture the
// test's locals by reference and must not be used after it.
struct CallCase {
  const char* label;
  Destination to;
  int type;                         // the request type on the wire
  int contentClass;                 // the class of the request's content; 0: none
  std::function<VxPack*()> answer;  // the content of the ok reply; null: none
  std::function<bool()> run;
  // Called without a check for an empty function whenever contentClass isn't 0, so such a row must
  // set it. Rows with nothing to check pass a function that does nothing.
  std::function<void(const VxPack*, const std::string&)> sent;  // checks the content sent
  std::function<void(const std::string&)> answered;             // checks what the ok reply left; may be null
  // Some calls pass on the peer's own error after a refusal, others replace it with access denied.
  // After an error reply the number is VX_ERROR_PEER for every row, so it needs no field.
  int refusalNumber;                                            // the last error after a refusal
  // False where the exchange works but the answer still means no: a host variable answered without
  // content, or an empty access list. The last error must stay 0 in those rows.
  bool okResult = true;                                         // the result of the ok exchange
  const char* failureLine = "";                                 // standard error after a refusal or an error
};

TEST_F(VxOrdersTest, EveryCallSendsItsRequestAndFailsOnRefusalAndError) {
  // The private half of the password key: the supervisor's.
  VxKeyPair privateKey;
  // The seeds must produce the key pair whose modulus the library encrypts passwords with. The
  // next check proves it; with another pair the password row could not decrypt what was sent.
  ASSERT_TRUE(privateKey.create("orders-seed-one!", "orders-seed-two?"));
  ASSERT_EQ(str(privateKey.modulus().toHex()), VX_PASSWORD_KEY_MODULUS);

  // The objects below are declared before the table because its functions hold references to them.
  // Inputs such as users, order and posts serve several runs and are checked at the end for being
  // unchanged.
  VxStringList users;
  users.appendOrDelete(new VxString("ana"));
  users.appendOrDelete(new VxString("bo"));
  VxOrder order;
  order.setText("restart");
  VxHostNameList hosts;
  VxResult result;
  VxVariable jobVariable(5);
  jobVariable.setCls(VX_VARIABLE_JOB);
  jobVariable.setName("frame");
  jobVariable.setValue("12");
  // The class of a variable picks the peer: the job variable goes to the supervisor, this one to
  // the worker.
  VxVariable hostVariable(5);
  hostVariable.setCls(VX_VARIABLE_HOST);
  VxVariableId globalId(5, "frame");
  globalId.setCls(VX_VARIABLE_GLOBAL);
  VxVariableId hostId(5, "load");
  hostId.setCls(VX_VARIABLE_HOST);
  VxVariable fetched;
  VxPostList posts;
  posts.appendOrDelete(new VxPost);
  // A marker text: a failed call that wrote into its output would replace it.
  VxString version("unchanged");
  int workerPort = 0;

  // Objects made by these answer functions belong to the loop, which holds them in a unique_ptr. A
  // null answer stands for an ok reply without content.
  auto none = [] { return static_cast<VxPack*>(nullptr); };
  auto results = [] { return static_cast<VxPack*>(hostResult()); };
  // Shared by the four user and group calls, which all pass "add", 2 and the same users. The alias
  // calls are expected to send the same action as their plain counterparts, and the group name is
  // filled only for the group action.
  auto adminOrder = [](int action) {
    return [action](const VxPack* content, const std::string& label) {
      const auto* o = static_cast<const VxAdminOrder*>(content);
      EXPECT_EQ(o->action(), action) << label;
      EXPECT_EQ(str(o->method()), "add") << label;
      EXPECT_EQ(o->value(), 2) << label;
      EXPECT_EQ(str(o->group()), action == VX_ADMIN_ORDER_ACTION_MANAGE_GROUP ? "artists" : "") << label;
      EXPECT_EQ(textsOf(&o->userList()), (std::vector<std::string>{"ana", "bo"})) << label;
    };
  };
  // The expected words are copied into the returned function, since it runs long after this
  // parameter is gone.
  auto words = [](std::vector<std::string> expected) {
    return
        [expected](const VxPack* content, const std::string& label) { EXPECT_EQ(textsOf(content), expected) << label; };
  };
  auto theOrder = [](const VxPack* content, const std::string& label) {
    EXPECT_EQ(str(static_cast<const VxOrder*>(content)->text()), "restart") << label;
  };
  // The loop clears hosts before each run, so a count of 2 means that exactly the hosts of this
  // reply were added.
  auto twoHosts = [&](const std::string& label) {
    ASSERT_EQ(hosts.count(), 2) << label;
    EXPECT_EQ(str(hosts.get(1)->host()), "render02") << label;
  };
  auto anything = [](const VxPack*, const std::string&) {};
  // Builds the row of a call without arguments that sends a single administration word. The call
  // is a plain function pointer, so a call that needs arguments or captures has to be written out
  // as a full row.
  auto word = [&](const char* label, bool (*call)(), const char* w) {
    return CallCase{label, kToSupervisor, VX_MSG_ADMIN_WORD, VxStringList::kClassId, none,
                    call,  words({w}),    nullptr,           VX_ERROR_ACCESS_DENIED};
  };
  // version is captured by reference because it is read after the call has filled it, while
  // expected is copied because the parameter no longer exists by then.
  auto versionText = [&](const char* expected) {
    return [&version, expected](const std::string& label) { EXPECT_EQ(str(version), expected) << label; };
  };

  const CallCase cases[] = {
      {"vxSetPassword", kToSupervisor, VX_MSG_SET_PASSWORD, VxAdminOrder::kClassId, none,
       [] { return vxSetPassword("ana", "farm", "hunter2"); },
       [&](const VxPack* content, const std::string& label) {
         // The cast relies on the row's contentClass, which the loop compares with the class of
         // the decoded content before it calls this function.
         const auto* o = static_cast<const VxAdminOrder*>(content);
         EXPECT_EQ(o->action(), 0) << label;
         EXPECT_EQ(str(o->userName()), "ana") << label;
         EXPECT_EQ(str(o->userDomain()), "farm") << label;
         EXPECT_EQ(o->password().length(), 64) << label;  // one block, never the plain text
         // Only the private half of the key recovers the text, so this shows that the call
         // encrypted the given password and not just that it sent a block of the right length.
         EXPECT_EQ(str(privateKey.decryptText(o->password())), "hunter2") << label;
       },
       nullptr, VX_ERROR_PEER},
      {"vxManageUser", kToSupervisor, VX_MSG_ADMIN_ORDER, VxAdminOrder::kClassId, none,
       [&] { return vxManageUser("add", 2, users); }, adminOrder(VX_ADMIN_ORDER_ACTION_MANAGE_USER), nullptr,
       VX_ERROR_PEER},
      {"vxManageUserAlias", kToSupervisor, VX_MSG_ADMIN_ORDER, VxAdminOrder::kClassId, none,
       [&] { return vxManageUserAlias("add", 2, users); }, adminOrder(VX_ADMIN_ORDER_ACTION_MANAGE_USER), nullptr,
       VX_ERROR_PEER},
      {"vxManageGroup", kToSupervisor, VX_MSG_ADMIN_ORDER, VxAdminOrder::kClassId, none,
       [&] { return vxManageGroup("add", 2, "artists", users); }, adminOrder(VX_ADMIN_ORDER_ACTION_MANAGE_GROUP),
       nullptr, VX_ERROR_PEER},
      {"vxManageGroupAlias", kToSupervisor, VX_MSG_ADMIN_ORDER, VxAdminOrder::kClassId, none,
       [&] { return vxManageGroupAlias("add", 2, "artists", users); }, adminOrder(VX_ADMIN_ORDER_ACTION_MANAGE_GROUP),
       nullptr, VX_ERROR_PEER},
      {"vxAdminWord", kToSupervisor, VX_MSG_ADMIN_WORD, VxStringList::kClassId, none,
       [] { return vxAdminWord("backup_supervisor"); }, words({"backup_supervisor"}), nullptr, VX_ERROR_ACCESS_DENIED},
      word("vxRefreshWorkers", vxRefreshWorkers, "refresh_workers"),
      word("vxConfigWorkers", vxConfigWorkers, "config_workers"),
      word("vxResyncSupervisor", vxResyncSupervisor, "resync_supervisor"),
      word("vxResetSupervisor", vxResetSupervisor, "reset_supervisor"),
      word("vxBackupSupervisor", vxBackupSupervisor, "backup_supervisor"),
      {"vxSetSupervisorFlag", kToSupervisor, VX_MSG_SUPERVISOR_FLAG, VxStringList::kClassId, none,
       [] { return vxSetSupervisorFlag("reject_submit,enforce_password"); }, words({"set", "5"}), nullptr,
       VX_ERROR_ACCESS_DENIED},
      {"vxUnsetSupervisorFlag", kToSupervisor, VX_MSG_SUPERVISOR_FLAG, VxStringList::kClassId, none,
       [] { return vxUnsetSupervisorFlag("stop_activity"); }, words({"unset", "2"}), nullptr, VX_ERROR_ACCESS_DENIED},
      {"vxRequestResult1040", kToSupervisor, VX_MSG_RESULT_1040, VxOrder::kClassId, results,
       [&] { return vxRequestResult1040(order, result); }, theOrder,
       [&](const std::string& label) { EXPECT_EQ(result.hostnameList().count(), 2) << label; }, VX_ERROR_ACCESS_DENIED},
      {"vxOrder1031", kToSupervisor, VX_MSG_ORDER_1031, VxOrder::kClassId, results,
       [&] { return vxOrder1031(order, hosts); }, theOrder, twoHosts, VX_ERROR_PEER},
      {"vxOrder1030", kToSupervisor, VX_MSG_ORDER_1030, VxOrder::kClassId, results,
       [&] { return vxOrder1030(order, hosts); }, theOrder, twoHosts, VX_ERROR_PEER},
      {"vxHostOrder", kToSupervisor, VX_MSG_HOST_ORDER, VxOrder::kClassId, results,
       [&] { return vxHostOrder(order, hosts); }, theOrder, twoHosts, VX_ERROR_PEER},
      {"vxOrder1019", kToSupervisor, VX_MSG_ORDER_1019, VxOrder::kClassId, results,
       [&] { return vxOrder1019(order, hosts); }, theOrder, twoHosts, VX_ERROR_PEER},
      {"vxHostOrderByName", kToSupervisor, VX_MSG_HOST_ORDER, VxOrder::kClassId, results,
       [] { return vxHostOrderByName("restart", "render07"); }, theOrder, nullptr, VX_ERROR_PEER},
      {"vxSetWorkerResources", kToWorker, VX_MSG_SET_WORKER_RESOURCES, VxResourceList::kClassId, none,
       [] { return vxSetWorkerResources("host.cpus=0/4,host.gpus=1/2", kWorker); },
       [](const VxPack* content, const std::string& label) {
         EXPECT_EQ(str(static_cast<const VxResourceList*>(content)->text()), "host.cpus=0/4,host.gpus=1/2") << label;
       },
       nullptr, VX_ERROR_PEER},
      {"vxSetWorkerProperties", kToWorker, VX_MSG_SET_WORKER_PROPERTIES, VxPropertyList::kClassId, none,
       [] { return vxSetWorkerProperties("a=1,b=2", kWorker); },
       [](const VxPack* content, const std::string& label) {
         // The text "a=1,b=2" is cut at the comma into two properties.
         EXPECT_EQ(static_cast<const VxPropertyList*>(content)->count(), 2) << label;
       },
       nullptr, VX_ERROR_PEER},
      {"vxSetVariable job", kToSupervisor, VX_MSG_SET_VARIABLE, VxVariable::kClassId, none,
       [&] { return vxSetVariable(jobVariable); },
       [](const VxPack* content, const std::string& label) {
         EXPECT_EQ(str(static_cast<const VxVariable*>(content)->value()), "12") << label;
       },
       nullptr, VX_ERROR_PEER},
      {"vxSetVariable host", kToWorker, VX_MSG_SET_VARIABLE, VxVariable::kClassId, none,
       [&] { return vxSetVariable(hostVariable); }, anything, nullptr, VX_ERROR_PEER},
      {"vxGetVariable", kToSupervisor, VX_MSG_GET_VARIABLE, VxVariableId::kClassId,
       [] {
         // The loop deletes this object, so the value 42 checked afterwards must have reached
         // fetched through the decoded reply.
         auto* answer = new VxVariable(5);
         answer->setValue("42");
         return static_cast<VxPack*>(answer);
       },
       [&] { return vxGetVariable(globalId, fetched); },
       [](const VxPack* content, const std::string& label) {
         EXPECT_EQ(str(static_cast<const VxVariableId*>(content)->name()), "frame") << label;
       },
       [&](const std::string& label) { EXPECT_EQ(str(fetched.value()), "42") << label; }, VX_ERROR_PEER},
      {"vxGetVariable host", kToWorker, VX_MSG_GET_VARIABLE, VxVariableId::kClassId, none,
       [&] { return vxGetVariable(hostId, fetched); }, anything, nullptr, VX_ERROR_PEER, false},
      {"vxDeleteVariable host", kToSupervisor, VX_MSG_DELETE_VARIABLE, VxVariableId::kClassId, none,
       [&] { return vxDeleteVariable(hostId); },
       [](const VxPack* content, const std::string& label) {
         EXPECT_EQ(str(static_cast<const VxVariableId*>(content)->name()), "load") << label;
       },
       nullptr, VX_ERROR_PEER},
      {"vxPost", kToSupervisor, VX_MSG_POST, VxPostList::kClassId, none, [&] { return vxPost(posts); },
       [](const VxPack* content, const std::string& label) {
         EXPECT_EQ(static_cast<const VxPostList*>(content)->count(), 1) << label;
       },
       nullptr, VX_ERROR_PEER},
      {"vxExecuteEvents", kToSupervisor, VX_MSG_EXECUTE_EVENTS, VxStringList::kClassId, none,
       [] { return vxExecuteEvents("render_done"); }, words({"render_done"}), nullptr, VX_ERROR_PEER, true,
       "ERROR: couldn't execute event(s).\n"},
      {"vxSupervisorVersion", kToSupervisor, VX_MSG_INTRO, 0, [] { return static_cast<VxPack*>(new VxIntro("5.4-7")); },
       [&] { return vxSupervisorVersion(version); }, anything, versionText("127.0.0.81 5.4-7"), VX_ERROR_PEER},
      {"vxWorkerVersion", kToWorker, VX_MSG_INTRO, 0, none, [&] { return vxWorkerVersion(kWorker, version); }, anything,
       versionText("127.0.0.82 <3.0-22"), VX_ERROR_PEER},
      {"vxPeerVersion", kToWorker, VX_MSG_INTRO, 0, [] { return static_cast<VxPack*>(new VxError("peer 9")); },
       [&] { return vxPeerVersion(kWorker, workerPort, version); }, anything, versionText("127.0.0.82 peer 9"),
       VX_ERROR_PEER},
      {"vxHasAdminAccess", kToSupervisor, VX_MSG_QUERY_ACCESS, 0, [] { return static_cast<VxPack*>(new VxAccessList); },
       [] { return vxHasAdminAccess(); }, anything, nullptr, VX_ERROR_PEER, false},
  };

  VxError refusal("not today");
  for (const CallCase& c : cases) {
    const std::unique_ptr<VxPack> answer(c.answer());
    // The replies are used up in order, one for each run, so this list must follow the order of
    // ReplyKind.
    const std::vector<VxStandInReply> script = {answer ? VxStandInReply::ok(*answer) : VxStandInReply::ok(),
                                                VxStandInReply::message(VX_MSG_REPLY_REFUSED, refusal),
                                                VxStandInReply::error("disk full")};
    VxStandIn supervisor(script);
    // The worker gets the same script even in rows meant for the supervisor, and the other way
    // round: a call to the wrong peer would be answered and then show up in that peer's request
    // count.
    VxStandIn worker(script);
    ASSERT_TRUE(supervisor.start(kSupervisor)) << c.label;
    ASSERT_TRUE(worker.start(kWorker)) << c.label;
    usePorts(supervisor.port(), worker.port());
    workerPort = worker.port();
    VxStandIn& target = c.to == kToSupervisor ? supervisor : worker;

    // kind is both the reply expected and the index of the request: the ok run leaves request 0,
    // the refused run request 1 and the error run request 2.
    for (int kind = kOk; kind < kReplyKinds; ++kind) {
      const std::string label = std::string(c.label) + ", " + kReplyNames[kind];
      // The ok run may have filled these outputs. Without the reset, the checks after a refusal or
      // an error would see its hosts and its version text.
      hosts.clear();
      version = "unchanged";
      // The last error outlives a call, so the error of the previous run would otherwise still be
      // there when an ok exchange is expected to leave 0.
      vxLastError() = VxErr();
      testing::internal::CaptureStderr();
      const bool passed = c.run();
      // Ends the capture before the first ASSERT, which may leave the test and would otherwise
      // leave standard error redirected.
      const std::string said = testing::internal::GetCapturedStderr();

      // Exactly one more request than before: a call that sent twice would fail here as well as
      // one that sent nothing. It is an ASSERT because request(kind) is read next.
      ASSERT_EQ(target.requestCount(), kind + 1) << label;
      // Checked after every run, so the peer that wasn't addressed must stay untouched through all
      // three.
      EXPECT_EQ((c.to == kToSupervisor ? worker : supervisor).requestCount(), 0) << label;
      const VxMessage& sent = target.request(kind).message;
      EXPECT_EQ(sent.tag(), c.type) << label;
      if (c.contentClass == 0) {
        EXPECT_EQ(sent.content(), nullptr) << label;
      } else {
        ASSERT_NE(sent.content(), nullptr) << label;
        // classId belongs to the decoded object and contentType is the number announced in the
        // message. Both must agree, since a receiver doesn't take content whose class differs from
        // the announced type.
        EXPECT_EQ(sent.content()->classId(), c.contentClass) << label;
        EXPECT_EQ(sent.contentType(), c.contentClass) << label;
        c.sent(sent.content(), label);
      }

      const VxErr& last = vxLastError();
      if (kind == kOk) {
        EXPECT_EQ(passed, c.okResult) << label;
        EXPECT_EQ(last.number(), 0) << label;
        EXPECT_EQ(said, "") << label;
        if (c.answered) c.answered(label);
      } else {
        EXPECT_FALSE(passed) << label;
        EXPECT_EQ(said, c.failureLine) << label;
        EXPECT_EQ(hosts.count(), 0) << label;
        EXPECT_EQ(str(version), "unchanged") << label;
        // For example, a refused vxAdminWord gives VX_ERROR_ACCESS_DENIED with "access denied",
        // and a refused vxManageUser gives VX_ERROR_PEER with the refusal's own "not today". An
        // error reply gives VX_ERROR_PEER with "disk full" for both.
        const int number = kind == kRefused ? c.refusalNumber : VX_ERROR_PEER;
        EXPECT_EQ(last.number(), number) << label;
        const char* text = kind == kError ? "disk full" : number == VX_ERROR_PEER ? "not today" : "access denied";
        EXPECT_EQ(str(last.message()), text) << label;
      }
    }
  }
  // The caller's records stay the caller's.
  EXPECT_EQ(users.count(), 2);
  EXPECT_EQ(str(order.text()), "restart");
  EXPECT_EQ(posts.count(), 1);
  EXPECT_TRUE(sleeps_.empty());
}

// The bytes of a notification message to the waiting mediator.
std::string notice(int tag, VxPack* content) {
  // Packs one message without sending it: toBuffer must run before buffer and bufferLength are
  // read.
  VxMessage message(tag);
  message.setContent(content);
  message.toBuffer();
  // Copied with its length because the packed form contains zero bytes, and because the buffer
  // belongs to message, which is gone when the function returns.
  std::string bytes(message.buffer(), message.bufferLength());
  // A message owns its content, but here the caller does: the notifier passes objects on its own
  // stack. Detaching the content keeps the message's destructor from deleting them.
  message.clearContent();
  return bytes;
}

// The post registered by the first request the stand-in received.
const VxPost* registeredPost(const VxStandIn& standIn) {
  const VxPack* content = standIn.request(0).message.content();
  if (content == nullptr || content->classId() != VxPostList::kClassId) return nullptr;
  return static_cast<const VxPostList*>(content)->get(0);
}

// The supervisor registers the wait's post, then sends, as datagrams to the mediator's port: a
// text, a post without triggers (neither ends the wait), and the post of the event. The wait then
// withdraws that post.
TEST_F(VxOrdersTest, WaitForEventEndsWithTheNotifiedPost) {
  VxAssignment assignment;
  // The wait puts the id of the current job into the post it registers, which is checked as pid 77
  // below.
  assignment.job().setId(77);
  vxSetAssignment(&assignment);
  VxStandIn supervisor;  // ok to everything
  ASSERT_TRUE(supervisor.start(kSupervisor));
  usePorts(supervisor.port(), supervisor.port());

  // Set by the notifier thread from the registration; it stays 0 if that thread gives up early,
  // and the comparison of the ports then fails.
  std::atomic<int> mediatorPort{0};
  // The notifications need a thread of their own, because vxWaitForEvent blocks the test's thread
  // until one of them ends the wait.
  std::thread notifier([&] {
    // The mediator's port is known only from the registered post, so nothing can be sent before
    // that request has arrived.
    if (!supervisor.waitForRequests(1, 10000)) return;
    const VxPost* registered = registeredPost(supervisor);
    if (registered == nullptr) return;
    mediatorPort = registered->port();
    VxConnection toMediator(kSupervisor, registered->port(), VX_TRANSPORT_UDP);
    VxStringList text;
    text.appendOrDelete(new VxString("progress"));
    VxPost empty;
    VxPost fired;
    fired.setTriggers("render_done");
    // Only this post carries an id. Finding 31 in the withdrawal shows that the wait used the
    // notified post instead of the one it had sent.
    fired.setId(31);
    fired.setPort(registered->port());
    for (const std::string& bytes :
         {notice(VX_MSG_NOTIFY_TEXT, &text), notice(VX_MSG_NOTIFY_POST, &empty), notice(VX_MSG_NOTIFY_POST, &fired)}) {
      EXPECT_EQ(toMediator.send(bytes.data(), static_cast<int>(bytes.size())), VxSendResult::kDone);
      // 3 * 20 = 60 ms of silence, about three select periods, after each message. The wait has to
      // go through periods without a message and still take the next one.
      std::this_thread::sleep_for(std::chrono::milliseconds(3 * kShortSelect));
    }
  });
  const bool withdrawn = vxWaitForEvent("render_done", 0);  // no time limit
  // Joined before any ASSERT can leave the test: destroying a thread that is still joinable ends
  // the whole program.
  notifier.join();

  EXPECT_TRUE(withdrawn);
  // One registration and one withdrawal. The text and the post without triggers cause no request.
  ASSERT_EQ(supervisor.requestCount(), 2);
  const VxMessage& post = supervisor.request(0).message;
  EXPECT_EQ(post.tag(), VX_MSG_POST);
  const VxPost* registered = registeredPost(supervisor);
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->pid(), 77);
  EXPECT_NE(registered->port(), 0);
  EXPECT_EQ(registered->port(), mediatorPort.load());
  EXPECT_EQ(str(registered->triggers()), "render_done");

  const VxMessage& unpost = supervisor.request(1).message;
  EXPECT_EQ(unpost.tag(), VX_MSG_UNPOST);
  ASSERT_NE(unpost.content(), nullptr);
  ASSERT_EQ(unpost.content()->classId(), VxPost::kClassId);
  const auto* withdrawnPost = static_cast<const VxPost*>(unpost.content());
  EXPECT_EQ(withdrawnPost->id(), 31);  // the supervisor's post, not the one registered
  EXPECT_EQ(str(withdrawnPost->triggers()), "render_done");

  // The mediator's port is closed again.
  VxListener again;
  EXPECT_TRUE(again.addAndOpen(0, mediatorPort.load(), VX_TRANSPORT_UDP));
}

// A farm clock that moves 10 s at every reading.
int64_t hastyClockNow = 1000000000;
// The limit in the test is 5 seconds. The first reading gives 1000000010 and the second
// 1000000020, so two readings are already further apart than the limit and the test needn't wait
// in real time.
int64_t hastyClock() { return hastyClockNow += 10; }

// Without a notification the wait ends at the first look at the clock past its time-out and
// withdraws the post it registered (its port and triggers), not a default post.
TEST_F(VxOrdersTest, WaitForEventTimesOutAndWithdrawsItsOwnPost) {
  VxStandIn supervisor;
  ASSERT_TRUE(supervisor.start(kSupervisor));
  usePorts(supervisor.port(), supervisor.port());
  const VxClockSource clock = setLocalClock(hastyClock);
  const bool withdrawn = vxWaitForEvent("never", 5);
  // The former clock is put back before the first ASSERT, so that a failing check can't leave the
  // hasty clock to later tests.
  setLocalClock(clock);
  resetClockOffset();

  EXPECT_TRUE(withdrawn);
  ASSERT_EQ(supervisor.requestCount(), 2);
  const VxPost* registered = registeredPost(supervisor);
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->pid(), -1);  // outside a job
  const VxMessage& unpost = supervisor.request(1).message;
  EXPECT_EQ(unpost.tag(), VX_MSG_UNPOST);
  ASSERT_NE(unpost.content(), nullptr);
  ASSERT_EQ(unpost.content()->classId(), VxPost::kClassId);
  const auto* withdrawnPost = static_cast<const VxPost*>(unpost.content());
  // No notification arrived, so there is no post from the supervisor to name. The port and the
  // triggers must match the registration for the supervisor to find it.
  EXPECT_EQ(withdrawnPost->port(), registered->port());
  EXPECT_NE(withdrawnPost->port(), -1);
  EXPECT_EQ(str(withdrawnPost->triggers()), "never");
}

// A registration that is refused, fails, or gets no answer ends the call at once: false, nothing
// withdrawn, the peer's error in the last error.
TEST_F(VxOrdersTest, FailedRegistrationEndsTheWait) {
  VxError refusal("not today");
  struct Case {
    const char* label;
    VxStandInReply reply;
    int lastError;
  };
  // A refusal without content has no peer error to pass on, so the call reports an unspecified
  // one. Without an answer the last error keeps the 0 set before the call.
  const Case cases[] = {
      {"refused", VxStandInReply::message(VX_MSG_REPLY_REFUSED, refusal), VX_ERROR_PEER},
      {"refused without content", VxStandInReply::refusedTag(), VX_ERROR_UNSPECIFIED},
      {"error", VxStandInReply::error("disk full"), VX_ERROR_PEER},
      {"no answer", VxStandInReply::refuse(), 0},
  };
  for (const Case& c : cases) {
    VxStandIn supervisor({c.reply});
    ASSERT_TRUE(supervisor.start(kSupervisor)) << c.label;
    usePorts(supervisor.port(), supervisor.port());
    vxLastError() = VxErr();
    EXPECT_FALSE(vxWaitForEvent("render_done", 0)) << c.label;  // would wait for ever after a registration
    EXPECT_LE(supervisor.requestCount(), 1) << c.label;
    EXPECT_EQ(supervisor.exchangeCount(), 1) << c.label;
    EXPECT_EQ(vxLastError().number(), c.lastError) << c.label;
  }
}

// The order's one filter: by address (one signed 32-bit number, first group most significant) for
// a dotted quad, by name for anything else.
TEST_F(VxOrdersTest, HostOrderByNameOrAddress) {
  struct Case {
    const char* host;
    const char* filter;
    const char* field;
  };
  // The second row in full: 192 * 2^24 + 168 * 2^16 + 1 * 2^8 + 10 = 3232235786, which is above
  // the signed range, and minus 2^32 it becomes -1062731510. Three groups are not a dotted quad,
  // so "10.0.0" is taken as a name.
  const Case cases[] = {
      {"10.0.0.1", "address", "167772161"},        // 10 * 2^24 + 1
      {"192.168.1.10", "address", "-1062731510"},  // 0xC0A8010A as a signed number
      {"0.0.0.0", "address", "0"},
      {"render07", "name", "render07"},
      {"10.0.0", "name", "10.0.0"},
      {"~render", "name", "render"},  // the field's own text rule takes the sign
  };
  VxResult answer;
  // The single scripted reply answers the requests of all rows. Its result names no hosts, and the
  // call still succeeds.
  VxStandIn supervisor({VxStandInReply::ok(answer)});
  ASSERT_TRUE(supervisor.start(kSupervisor));
  usePorts(supervisor.port(), supervisor.port());
  int requests = 0;
  for (const Case& c : cases) {
    EXPECT_TRUE(vxHostOrderByName("reboot", c.host)) << c.host;
    ASSERT_EQ(supervisor.requestCount(), ++requests) << c.host;
    const VxMessage& sent = supervisor.request(requests - 1).message;
    EXPECT_EQ(sent.tag(), VX_MSG_HOST_ORDER) << c.host;
    ASSERT_NE(sent.content(), nullptr) << c.host;
    ASSERT_EQ(sent.content()->classId(), VxOrder::kClassId) << c.host;
    const auto* order = static_cast<const VxOrder*>(sent.content());
    EXPECT_EQ(str(order->text()), "reboot") << c.host;
    // Checked before get(0) is used, and it also shows that an address doesn't produce a second
    // filter by name.
    ASSERT_EQ(order->filterList().count(), 1) << c.host;
    const VxFilter* filter = order->filterList().get(0);
    EXPECT_EQ(str(filter->name()), c.filter) << c.host;
    ASSERT_EQ(filter->fields().count(), 1) << c.host;
    EXPECT_EQ(str(filter->fields().get(0)->name()), c.field) << c.host;
  }
}

// Flag words, numbers and their combinations; a text worth 0 sends nothing.
TEST_F(VxOrdersTest, SupervisorFlagTexts) {
  struct Case {
    const char* text;
    bool set;
    const char* number;  // null: nothing is sent
  };
  // The words combine into one number: two of them give 5, "stop_activity" gives 2, and all three
  // give 7. A plain number such as "6" is taken as it is. An unknown word adds nothing, so alone
  // it is worth 0.
  const Case cases[] = {
      {"reject_submit,enforce_password", true, "5"},
      {"stop_activity", true, "2"},
      {"reject_submit,stop_activity,enforce_password", false, "7"},
      {"6", true, "6"},
      {"0", true, nullptr},
      {"no_such_flag", true, nullptr},
      {"", false, nullptr},
  };
  VxStandIn supervisor;
  ASSERT_TRUE(supervisor.start(kSupervisor));
  usePorts(supervisor.port(), supervisor.port());
  int requests = 0;
  for (const Case& c : cases) {
    const bool passed = c.set ? vxSetSupervisorFlag(c.text) : vxUnsetSupervisorFlag(c.text);
    EXPECT_EQ(passed, c.number != nullptr) << c.text;
    if (c.number == nullptr) {
      // Compares exchanges instead of requests, so even a connection without a readable request
      // would be noticed. requests isn't raised here, and the next row goes on from the same
      // count.
      EXPECT_EQ(supervisor.exchangeCount(), requests) << c.text;
      continue;
    }
    ASSERT_EQ(supervisor.requestCount(), ++requests) << c.text;
    const VxMessage& sent = supervisor.request(requests - 1).message;
    EXPECT_EQ(sent.tag(), VX_MSG_SUPERVISOR_FLAG) << c.text;
    // The number travels as decimal text in the second item, after the word that says whether the
    // flags are set or unset.
    EXPECT_EQ(textsOf(sent.content()), (std::vector<std::string>{c.set ? "set" : "unset", c.number})) << c.text;
  }
}

// Calls the parser directly and needs no peer or configuration, hence no fixture.
TEST(VxMakeFieldFilter, CutsAtTabsCommasAndLineFeeds) {
  struct Field {
    char sign;
    const char* name;
  };
  // made tells two empty outcomes apart: an empty text gives no filter at all, while a text of
  // separators gives a filter with no fields.
  struct Case {
    const char* label;
    const char* text;
    bool made;
    std::vector<Field> fields;
  };
  // In "a,,b\tc\n" the cuts leave a, nothing, b, c and nothing, and the empty pieces are dropped.
  // A piece's first character becomes its sign if it is a known one, otherwise the sign is 0. A
  // lone "*" isn't an empty piece: it makes a field with the sign and no name.
  const Case cases[] = {
      {"empty pieces skipped", "a,,b\tc\n", true, {{0, "a"}, {0, "b"}, {0, "c"}}},
      {"empty text", "", false, {}},
      {"carriage return kept", "x\r\ny", true, {{0, "x\r"}, {0, "y"}}},
      {"signs",
       ">5\t<9,%ab,*,~big,=eq",
       true,
       {{'>', "5"}, {'<', "9"}, {'%', "ab"}, {'*', ""}, {'~', "big"}, {'=', "eq"}}},
      {"only separators", ",\t\n", true, {}},
      {"blanks are text", " a ", true, {{0, " a "}}},
  };
  for (const Case& c : cases) {
    // The filter belongs to the caller, who has to delete it; null means that none was made.
    const std::unique_ptr<VxFilter> filter(vxMakeFieldFilter("host", c.text));
    ASSERT_EQ(filter != nullptr, c.made) << c.label;
    if (!filter) continue;
    EXPECT_EQ(str(filter->name()), "host") << c.label;
    // The filter's own sign is independent of the signs of its fields, which vary from row to row.
    EXPECT_EQ(filter->sign(), '=') << c.label;
    EXPECT_FALSE(filter->neg()) << c.label;
    ASSERT_EQ(filter->fields().count(), static_cast<int>(c.fields.size())) << c.label;
    for (size_t i = 0; i < c.fields.size(); ++i) {
      const VxField* field = filter->fields().get(static_cast<int>(i));
      EXPECT_EQ(field->sign(), c.fields[i].sign) << c.label << " " << i;
      EXPECT_EQ(str(field->name()), c.fields[i].name) << c.label << " " << i;
    }
  }
}

// A peer of an older message version answers 1026, 1030 and 1031 with a bare host-name list; from
// the result version on, and for 1019 always, only a result is an answer.
TEST_F(VxOrdersTest, OrderRepliesByVersion) {
  // The last version below the limit, so these rows test the change exactly where it happens.
  constexpr int kOlder = VX_RESULT_REPLY_VERSION - 1;
  const std::unique_ptr<VxResult> result(hostResult());
  VxHostNameList list;
  list.appendOrDelete(new VxHostName(VxString("render09")));
  using OrderCall = bool (*)(VxOrder&, VxHostNameList&);
  // hosts is the number of hosts the reply must add, and -1 marks a failing call, because a
  // successful answer could also add none.
  struct Case {
    const char* label;
    OrderCall call;
    VxStandInReply reply;
    int hosts;  // -1: the call fails
    std::string said;
  };
  // The peer's version decides which class is accepted. The same result passes for 1031 at the
  // current version and fails at the older one, where a list is due, while 1019 takes it at both.
  // Content of the wrong class prints a line; a reply without content fails silently.
  const Case cases[] = {
      {"1031 result", vxOrder1031, VxStandInReply::ok(*result), 2, ""},
      {"1031 older list", vxOrder1031, VxStandInReply::message(VX_MSG_REPLY_OK, list, kOlder), 1, ""},
      {"1030 older list", vxOrder1030, VxStandInReply::message(VX_MSG_REPLY_OK, list, kOlder), 1, ""},
      {"1026 older list", vxHostOrder, VxStandInReply::message(VX_MSG_REPLY_OK, list, kOlder), 1, ""},
      {"1031 older result", vxOrder1031, VxStandInReply::message(VX_MSG_REPLY_OK, *result, kOlder), -1,
       "ERROR: list object returned invalid. - 188\n"},
      {"1031 list", vxOrder1031, VxStandInReply::ok(list), -1, "ERROR: result object returned invalid. - 64\n"},
      {"1019 older result", vxOrder1019, VxStandInReply::message(VX_MSG_REPLY_OK, *result, kOlder), 2, ""},
      {"1019 older list", vxOrder1019, VxStandInReply::message(VX_MSG_REPLY_OK, list, kOlder), -1,
       "ERROR: result object returned invalid. - 64\n"},
      {"1026 no content", vxHostOrder, VxStandInReply::ok(), -1, ""},
      {"1026 older, no content", vxHostOrder, VxStandInReply::message(VX_MSG_REPLY_OK), -1, ""},
  };
  for (const Case& c : cases) {
    VxStandIn supervisor({c.reply});
    ASSERT_TRUE(supervisor.start(kSupervisor)) << c.label;
    usePorts(supervisor.port(), supervisor.port());
    VxOrder order;
    VxHostNameList hosts;
    hosts.appendOrDelete(new VxHostName(VxString("kept")));  // appended to, never emptied
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.call(order, hosts), c.hosts >= 0) << c.label;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.label;
    // The host that was there before always counts: a result with two hosts gives 1 + 2 = 3, and a
    // failed call leaves 1.
    EXPECT_EQ(hosts.count(), 1 + (c.hosts > 0 ? c.hosts : 0)) << c.label;
    EXPECT_EQ(str(hosts.get(0)->host()), "kept") << c.label;
  }
}

// Calls that have nothing to send fail before any connection.
TEST_F(VxOrdersTest, NothingToSendSendsNothing) {
  VxStringList noUsers;
  // No class is set on these two, so there is no scope from which a destination could be chosen.
  VxVariable unscoped(5);
  VxVariableId unscopedId(5);
  VxVariable fetched;
  struct Case {
    const char* label;
    std::function<bool()> run;
    const char* printed;  // on standard output
  };
  // Only vxSetVariable prints something when the scope is missing; the other calls just return
  // false.
  const Case cases[] = {
      {"vxManageUser without users", [&] { return vxManageUser("add", 1, noUsers); }, ""},
      {"vxManageGroup without users", [&] { return vxManageGroup("add", 1, "artists", noUsers); }, ""},
      {"vxSetVariable of no scope", [&] { return vxSetVariable(unscoped); }, "unidentified type!!!\n"},
      {"vxGetVariable of no scope", [&] { return vxGetVariable(unscopedId, fetched); }, ""},
      {"vxDeleteVariable of no scope", [&] { return vxDeleteVariable(unscopedId); }, ""},
  };
  // Both peers run and are configured although nothing may reach them. A call that connected by
  // mistake would then be counted instead of failing for lack of a listener, which would look like
  // the expected false.
  VxStandIn supervisor;
  VxStandIn worker;
  ASSERT_TRUE(supervisor.start(kSupervisor));
  ASSERT_TRUE(worker.start(kWorker));
  usePorts(supervisor.port(), worker.port());
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(c.run()) << c.label;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.label;
  }
  EXPECT_EQ(supervisor.exchangeCount(), 0);
  EXPECT_EQ(worker.exchangeCount(), 0);
}

// A variable without a job takes the current job's id (0 outside a job) before it is sent, and
// keeps it; a host variable goes to 127.0.0.1 when no worker address is configured, while its
// deletion goes to the supervisor.
TEST_F(VxOrdersTest, VariablesTakeTheCurrentJobAndTheLocalWorker) {
  VxStandIn supervisor;
  VxStandIn localWorker;
  ASSERT_TRUE(supervisor.start(kSupervisor));
  ASSERT_TRUE(localWorker.start("127.0.0.1"));
  usePorts(supervisor.port(), localWorker.port(), "");

  // This part must come before vxSetAssignment: it needs a process without a current job.
  VxVariable outside;  // pid -1
  outside.setCls(VX_VARIABLE_HOST);
  testing::internal::CaptureStderr();
  // The missing assignment is reported on standard error but doesn't stop the call; the variable
  // is sent with the id 0.
  EXPECT_TRUE(vxSetVariable(outside));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: couldn't obtain assignment\n");
  // The call changes the caller's own object, not just the copy on the wire. A post registered
  // outside a job differs: it carries -1.
  EXPECT_EQ(outside.pid(), 0);
  ASSERT_EQ(localWorker.requestCount(), 1);
  EXPECT_EQ(static_cast<const VxVariable*>(localWorker.request(0).message.content())->pid(), 0);

  VxAssignment assignment;
  assignment.job().setId(77);
  // From here on there is a current job, so the same rule gives 77 instead of 0.
  vxSetAssignment(&assignment);
  VxVariableId id;  // pid -1
  id.setCls(VX_VARIABLE_SCOPED);
  EXPECT_TRUE(vxDeleteVariable(id));
  EXPECT_EQ(id.pid(), 77);
  ASSERT_EQ(supervisor.requestCount(), 1);
  EXPECT_EQ(supervisor.request(0).message.tag(), VX_MSG_DELETE_VARIABLE);
  EXPECT_EQ(static_cast<const VxVariableId*>(supervisor.request(0).message.content())->pid(), 77);
  // Still the one request from the first part: the deletion didn't also go to the worker.
  EXPECT_EQ(localWorker.requestCount(), 1);
}

}  // namespace

}  // namespace vx_orders_test
