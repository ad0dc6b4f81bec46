// vxSubmit end to end on loopback: the library's client sends to a supervisor stand-in on
// 127.0.0.40 (a redirect target on 127.0.0.41; nothing ever listens on 127.0.0.42), which decodes
// what arrived and answers from its script.
#include "vx_submit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "vx_bytes.h"
#include "vx_call_fixture.h"
#include "vx_connection.h"
#include "vx_drives.h"
#include "vx_err.h"
#include "vx_error.h"
#include "vx_host_name.h"
#include "vx_open_counter.h"
#include "vx_repeated_frames.h"
#include "vx_settings.h"
#include "vx_stand_in.h"
#include "vx_test_text.h"
#include "vx_user.h"

namespace vx_submit_test {

namespace {

namespace fs = std::filesystem;

// Three separate loopback addresses let the tests share one port and still tell which host a
// request went to.
constexpr const char* kSupervisor = "127.0.0.40";
constexpr const char* kRedirectTarget = "127.0.0.41";
constexpr const char* kNobody = "127.0.0.42";

// Two jobs of type "render" as a client builds them: a name, data and an agenda of frames.
void addJobs(VxJobList& jobs) {
  // The jobs get no priority and no label, so the values seen later must come from the job type.
  // Frames run from 1 to 2 + i: two for shot_a, three for shot_b.
  for (int i = 0; i < 2; ++i) {
    auto* job = new VxJob;
    job->setId(0);
    job->setPrototype("render");
    job->setName(i == 0 ? "shot_a" : "shot_b");
    job->setData("(scene=s.lws)");
    for (int frame = 1; frame <= 2 + i; ++frame) {
      auto* work = new VxWork;
      work->setName(VxString(frame));
      // The agenda takes over the work item, and the list below takes over the job, so nothing is
      // deleted here.
      job->agenda().appendOrDelete(work);
    }
    jobs.appendOrDelete(job);
  }
}

Bytes packed(VxPack& record) {
  // Packing writes into the record's own buffer, which is why the parameter is not const.
  // Comparing two packed records covers each field that is sent, not just those a test names.
  record.toBuffer();
  return bufferOf(record);
}

// A sentinel the output list holds before the call: output lists are appended to, never emptied.
VxJob* sentinel() {
  auto* job = new VxJob;
  job->setName("sentinel");
  return job;
}

class VxSubmitTest : public VxCallTest {
 protected:
  VxSubmitTest() : VxCallTest("vx_submit", kSupervisor) {}
  void SetUp() override {
    VxCallTest::SetUp();
    // A fatal failure in the base's SetUp returns only from that function, so without this check
    // the lines below would go on in a half-prepared directory.
    if (HasFatalFailure()) return;
    fs::create_directories(dir_ + "/types/render");
    vxDir_.set((dir_ + "/install").c_str());
    vxPath_.set((dir_ + "/types").c_str());
    // These values fill only what a job leaves open: the jobs here end up with priority 20 and
    // label "nightly", while the graph's nodes keep their own labels.
    writeFile("types/render/job.conf", "job_priority = 20\njob_label = nightly\n");
    addJobs(jobs_);
    // Addresses are kept, not copies, so a test can tell whether the list still holds the very
    // same objects.
    for (int i = 0; i < jobs_.count(); ++i) callersJobs_.push_back(jobs_.get(i));
    submitted_.appendOrDelete(sentinel());
  }

  // The caller's list holds the same jobs as before the call, and the output list only the sentinel.
  void expectListsAsTheyWere() const {
    // The count is asserted first because the loop indexes both lists; a mismatch ends this
    // helper, not the calling test.
    ASSERT_EQ(jobs_.count(), static_cast<int>(callersJobs_.size()));
    for (int i = 0; i < jobs_.count(); ++i) {
      EXPECT_EQ(jobs_.get(i), callersJobs_[i]);
      // An id other than 0 would mean that the supervisor's ids had been written into the caller's
      // jobs.
      EXPECT_EQ(jobs_.get(i)->id(), 0);
      EXPECT_EQ(jobs_.get(i)->agenda().count(), 2 + i);
    }
    ASSERT_EQ(submitted_.count(), 1);
    EXPECT_EQ(str(submitted_.get(0)->name()), "sentinel");
  }

  VxJobList jobs_;
  // Does not own the jobs; jobs_ does, so the pointers are valid only as long as that list keeps
  // them.
  std::vector<const VxJob*> callersJobs_;
  VxJobList submitted_;
};

TEST_F(VxSubmitTest, TwoJobsReachTheSupervisorAsSentAndComeBackWithTheirIds) {
  // The two settings are texts; they come back below as the numbers pid 123 and pgrp 45 in each
  // job sent.
  vxJobId_.set("123");
  vxGroupId_.set("45");
  VxStandIn standIn({VxStandInReply::okJobs()});
  ASSERT_TRUE(standIn.start(kSupervisor));
  usePort(standIn.port());

  ASSERT_TRUE(vxSubmit(&jobs_, &submitted_));

  // One request: the envelope as the client fills it, and the caller's jobs as they stand after
  // their completion, byte for byte.
  ASSERT_EQ(standIn.requestCount(), 1);
  const VxStandInRequest& received = standIn.request(0);
  ASSERT_TRUE(received.complete);
  ASSERT_EQ(received.readResult, VX_BUFFER_OK);
  const VxMessage& message = received.message;
  EXPECT_EQ(message.tag(), VX_MSG_SUBMIT);
  EXPECT_EQ(str(message.user()), str(localUserName()));
  EXPECT_EQ(str(message.domain()), str(localLogonDomain()));
  EXPECT_EQ(str(message.domain()), ".");
  EXPECT_EQ(str(message.macAddress().text()), str(localMacAddress().text()));
  EXPECT_EQ(message.version(), VxMessage::kProtocolVersion);
  EXPECT_EQ(message.contentType(), VxJobList::kClassId);
  ASSERT_NE(message.content(), nullptr);
  ASSERT_EQ(message.content()->classId(), VxJobList::kClassId);
  // The cast relies on the class id asserted just above.
  auto* sent = static_cast<VxJobList*>(message.content());
  ASSERT_EQ(sent->count(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    VxJob& job = *sent->get(i);
    EXPECT_EQ(packed(job), packed(*jobs_.get(i)));
    EXPECT_EQ(str(job.name()), i == 0 ? "shot_a" : "shot_b");
    EXPECT_EQ(str(job.data()), "(scene=s.lws)");
    EXPECT_EQ(job.pid(), 123);
    EXPECT_EQ(job.pgrp(), 45);
    EXPECT_EQ(job.priority(), 20);
    EXPECT_EQ(str(job.label()), "nightly");
    EXPECT_EQ(str(job.path()), dir_ + "/types");
    ASSERT_EQ(job.agenda().count(), 2 + i);
    for (int w = 0; w < job.agenda().count(); ++w) EXPECT_EQ(str(job.agenda().get(w)->name()), std::to_string(w + 1));
  }

  // The reply's jobs, with their new ids, follow the sentinel; the caller's jobs stay the caller's.
  ASSERT_EQ(submitted_.count(), 3);
  // The reply's jobs are new objects appended behind what was there: the sentinel stays at 0 and
  // the two new jobs take 1 and 2.
  EXPECT_EQ(str(submitted_.get(0)->name()), "sentinel");
  EXPECT_EQ(submitted_.get(1)->id(), 1);
  EXPECT_EQ(submitted_.get(2)->id(), 2);
  EXPECT_EQ(str(submitted_.get(1)->name()), "shot_a");
  EXPECT_EQ(str(submitted_.get(2)->name()), "shot_b");
  ASSERT_EQ(jobs_.count(), 2);
  EXPECT_EQ(jobs_.get(0), callersJobs_[0]);
  EXPECT_EQ(jobs_.get(1), callersJobs_[1]);
  EXPECT_EQ(jobs_.get(0)->id(), 0);
  EXPECT_EQ(vxLastError().number(), 0);
  // No wait was asked for, so the request went through at the first attempt.
  EXPECT_TRUE(sleeps_.empty());
}

// The envelope's content_type of a message body, rewritten: the body announces another class than
// the content it carries.
VxStandInBytes withContentType(VxMessage& message, int contentType) {
  // Packs the message, finds the content_type element and overwrites its four value bytes in
  // place. The body keeps its length, and the content behind the envelope still has its real
  // class.
  message.toBuffer();
  Bytes body = bufferOf(message);
  const Bytes element = hexBytes("0004 0001");  // content_type: tag 4, an int
  // The bound leaves room for the element's four header bytes and the four bytes of its value, so
  // the writes below stay inside the body.
  for (size_t i = 0; i + 8 <= body.size(); ++i) {
    if (Bytes(body.begin() + i, body.begin() + i + 4) == element) {
      // The value is stored with the highest byte first; 63 would become 00 00 00 3F.
      body[i + 4] = static_cast<unsigned char>(contentType >> 24);
      body[i + 5] = static_cast<unsigned char>(contentType >> 16);
      body[i + 6] = static_cast<unsigned char>(contentType >> 8);
      body[i + 7] = static_cast<unsigned char>(contentType);
      // Only the first match is changed, as the same four bytes may occur again inside the
      // content.
      break;
    }
  }
  // The frame is put around the body after the change, so that it wraps the altered bytes.
  return VxStandIn::frameOf(VxStandInBytes(body.begin(), body.end()));
}

// Each case gets an answer that is delivered but is no job list. Such a reply must end the call at
// once, with the reason in the last error, and must not be sent for again.
TEST_F(VxSubmitTest, EveryFailureSetsTheLastErrorAndLeavesTheListsAlone) {
  VxError diskFull(VxString("disk full"));
  VxError refusal(VxString("not today"));
  VxErr notAccepting(3057);
  VxHostName hostName{VxString(kNobody)};
  VxMessage mislabelled(VX_MSG_REPLY_OK);
  mislabelled.setContent(new VxError(VxString("x")));
  const VxStandInBytes mislabelledFrame = withContentType(mislabelled, VxJobList::kClassId);
  const Bytes overBudgetFrame = pastTheReadBudget(VX_MSG_REPLY_OK);

  struct Case {
    const char* name;
    std::vector<VxStandInReply> script;
    const char* target;  // redirect target script runs on 127.0.0.41 when not empty
    std::vector<VxStandInReply> targetScript;
    int number;
    const char* text;
    // A null asks for no check of the value; it does not claim that the value is absent.
    const char* id;  // the value "ID", or null
    int sleeps;
  };
  // An error or a refusal hands over what its content says, or "unspecifed error" when it has
  // none. A readable content of the wrong class gives VX_ERROR_WRONG_TYPE with a class number as
  // "ID". A content that cannot be decoded counts as blank, while passing the read budget has a
  // number of its own. The same class of record gives 52 when announced truthfully and 5 when
  // announced as a job list.
  const std::vector<Case> cases = {
      {"error reply with text",
       {VxStandInReply::error("disk full")},
       nullptr,
       {},
       VX_ERROR_PEER,
       "disk full",
       nullptr,
       0},
      {"error reply without content",
       {VxStandInReply::message(VX_MSG_REPLY_ERROR)},
       nullptr,
       {},
       VX_ERROR_UNSPECIFIED,
       "unspecifed error",
       nullptr,
       0},
      {"error reply with an err record",
       {VxStandInReply::message(VX_MSG_REPLY_ERROR, notAccepting)},
       nullptr,
       {},
       3057,
       "supervisor not accepting jobs.",
       nullptr,
       0},
      {"refused", {VxStandInReply::refusedTag()}, nullptr, {}, VX_ERROR_UNSPECIFIED, "unspecifed error", nullptr, 0},
      {"refused with text",
       {VxStandInReply::message(VX_MSG_REPLY_REFUSED, refusal)},
       nullptr,
       {},
       VX_ERROR_PEER,
       "not today",
       nullptr,
       0},
      {"blank reply",
       {VxStandInReply::ok()},
       nullptr,
       {},
       VX_ERROR_BLANK_DATA,
       "ERROR: data returned blank",
       nullptr,
       0},
      {"another class as announced",
       {VxStandInReply::ok(diskFull)},
       nullptr,
       {},
       VX_ERROR_WRONG_TYPE,
       "general error",
       "52",
       0},
      {"a class other than announced",
       {VxStandInReply::bytes(mislabelledFrame)},
       nullptr,
       {},
       VX_ERROR_WRONG_TYPE,
       "general error",
       "5",
       0},
      {"redirected to a redirect",
       {VxStandInReply::redirect(kRedirectTarget)},
       kRedirectTarget,
       {VxStandInReply::message(VX_MSG_REPLY_REDIRECT, hostName)},
       VX_ERROR_WRONG_TYPE,
       "general error",
       "63",
       0},
      {"ok with a host name",
       {VxStandInReply::ok(hostName)},
       nullptr,
       {},
       VX_ERROR_WRONG_TYPE,
       "general error",
       "63",
       0},
      {"truncated job list",
       {VxStandInReply::damagedContent(VxStandInReply::kContentTruncated)},
       nullptr,
       {},
       VX_ERROR_BLANK_DATA,
       "ERROR: data returned blank",
       nullptr,
       0},
      {"job list length past the end",
       {VxStandInReply::damagedContent(VxStandInReply::kContentPastTheEnd)},
       nullptr,
       {},
       VX_ERROR_BLANK_DATA,
       "ERROR: data returned blank",
       nullptr,
       0},
      {"negative job list length",
       {VxStandInReply::damagedContent(VxStandInReply::kContentNegative)},
       nullptr,
       {},
       VX_ERROR_BLANK_DATA,
       "ERROR: data returned blank",
       nullptr,
       0},
      {"content of an unknown class",
       {VxStandInReply::damagedContent(VxStandInReply::kContentUnknownClass)},
       nullptr,
       {},
       VX_ERROR_BLANK_DATA,
       "ERROR: data returned blank",
       nullptr,
       0},
      {"job list past the read budget",
       {VxStandInReply::bytes(overBudgetFrame)},
       nullptr,
       {},
       VX_ERROR_REPLY_BUDGET,
       "reply passed the read budget",
       nullptr,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that an error left by the case before cannot pass for this one's.
    vxLastError() = VxErr();
    sleeps_.clear();
    VxStandIn standIn(c.script);
    ASSERT_TRUE(standIn.start(kSupervisor));
    usePort(standIn.port());
    VxStandIn target(c.targetScript);
    if (c.target) {
      // A redirect names only a host, so the target has to listen on the same port as the first
      // supervisor.
      ASSERT_TRUE(target.start(c.target, standIn.port()));
    }

    EXPECT_FALSE(vxSubmit(&jobs_, &submitted_));
    EXPECT_EQ(standIn.requestCount(), 1);
    // A redirect is followed for one step: the target gets its one request, and its answer is
    // final even if it is another redirect.
    EXPECT_EQ(target.requestCount(), c.target ? 1 : 0);
    EXPECT_EQ(vxLastError().number(), c.number);
    EXPECT_EQ(str(vxLastError().message()), c.text);
    VxString id;
    if (c.id) {
      // The lookup fills id and tells whether the value exists, so a missing value shows as
      // "(none)" in the failure text rather than as an empty one.
      EXPECT_EQ(str(vxLastError().values().value("ID", id) ? id : VxString("(none)")), c.id);
    }
    EXPECT_EQ(static_cast<int>(sleeps_.size()), c.sleeps);
    // All cases share the same lists, so a change by one failure would also spoil the cases after
    // it.
    expectListsAsTheyWere();
  }
}

// Here no final answer is obtained, and the last error comes from the client instead of from a
// reply. A failed connection gives VX_ERROR_CONNECT without a wait; a busy or failed answer gives
// number 0 after one request and one wait, even when its content passes the read budget.
TEST_F(VxSubmitTest, UndeliveredRequestsTakeTheClientsError) {
  struct Case {
    const char* name;
    const char* supervisor;
    std::vector<VxStandInReply> script;
    int number;
    const char* text;
    int sleeps;
    int requests;
  };
  const std::vector<Case> cases = {
      {"nothing listening", kNobody, {}, VX_ERROR_CONNECT, "unable to connect to host", 0, 0},
      {"busy", kSupervisor, {VxStandInReply::busy()}, 0, "general error", 1, 1},
      {"failed", kSupervisor, {VxStandInReply::failed()}, 0, "general error", 1, 1},
      {"busy past the read budget",
       kSupervisor,
       {VxStandInReply::bytes(pastTheReadBudget(VX_MSG_REPLY_BUSY))},
       0,
       "general error",
       1,
       1},
      {"failed past the read budget",
       kSupervisor,
       {VxStandInReply::bytes(pastTheReadBudget(VX_MSG_REPLY_FAILED))},
       0,
       "general error",
       1,
       1},
      {"redirected to nobody",
       kSupervisor,
       {VxStandInReply::redirect(kNobody)},
       VX_ERROR_CONNECT,
       "unable to connect to host",
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from a number other than 0, so that the 0 expected for busy and failed answers must
    // have been written by the call.
    vxLastError() = VxErr(VX_ERROR_BLANK_DATA);
    sleeps_.clear();
    vxSupervisor_.set(c.supervisor);
    VxStandIn standIn(c.script);
    // Runs on its usual address even when the case points at kNobody; its count of 0 then shows
    // that the client did not turn to it.
    ASSERT_TRUE(standIn.start(kSupervisor));
    usePort(standIn.port());

    EXPECT_FALSE(vxSubmit(&jobs_, &submitted_));
    EXPECT_EQ(standIn.requestCount(), c.requests);
    EXPECT_EQ(vxLastError().number(), c.number);
    EXPECT_EQ(str(vxLastError().message()), c.text);
    EXPECT_EQ(static_cast<int>(sleeps_.size()), c.sleeps);
    // The length of the wait is not fixed, so only its range of 1 to 10 is checked.
    for (int s : sleeps_) {
      EXPECT_GE(s, 1);
      EXPECT_LE(s, 10);
    }
    expectListsAsTheyWere();
  }
}

TEST_F(VxSubmitTest, ARedirectIsFollowedOnce) {
  VxStandIn standIn({VxStandInReply::redirect(kRedirectTarget)});
  ASSERT_TRUE(standIn.start(kSupervisor));
  usePort(standIn.port());
  VxStandIn target({VxStandInReply::okJobs()});
  ASSERT_TRUE(target.start(kRedirectTarget, standIn.port()));

  ASSERT_TRUE(vxSubmit(&jobs_, &submitted_));
  EXPECT_EQ(standIn.requestCount(), 1);
  ASSERT_EQ(target.requestCount(), 1);
  // The target must get the whole job list again, not just a notice of the redirect.
  EXPECT_EQ(target.request(0).message.contentType(), VxJobList::kClassId);
  ASSERT_EQ(submitted_.count(), 3);
  EXPECT_EQ(submitted_.get(1)->id(), 1);
  EXPECT_EQ(submitted_.get(2)->id(), 2);
}

TEST_F(VxSubmitTest, TheHostSettingChoosesTheSupervisor) {
  // The configured supervisor is one that nobody answers for, so a success can only come from the
  // host set below.
  vxSupervisor_.set(kNobody);
  VxStandIn standIn({VxStandInReply::okJobs()});
  ASSERT_TRUE(standIn.start(kSupervisor));
  usePort(standIn.port());
  vxSetHost(kSupervisor);
  const bool submitted = vxSubmit(&jobs_, &submitted_);
  // Cleared before the result is asserted: a failing assertion returns at once and would leave the
  // host set for later tests.
  vxSetHost("");
  ASSERT_TRUE(submitted);
  EXPECT_EQ(standIn.requestCount(), 1);
  EXPECT_EQ(submitted_.count(), 3);
}

TEST_F(VxSubmitTest, TestModeSendsNothingButCompletesTheJobs) {
  VxStandIn standIn({VxStandInReply::okJobs()});
  ASSERT_TRUE(standIn.start(kSupervisor));
  usePort(standIn.port());
  VxJob counted;
  // Two ids are taken first, so that the counter stands past its start; without a reset during the
  // call the next id would be 3, not 1.
  vxNextLocalId(&counted);
  vxNextLocalId(&counted);
  vxSetTestMode("on");

  EXPECT_TRUE(vxSubmit(&jobs_, &submitted_));
  // Not even a connection's exchange may take place, a stricter demand than no complete request.
  EXPECT_EQ(standIn.exchangeCount(), 0);
  expectListsAsTheyWere();
  // Priority and path were filled in from the job type although nothing was sent, so test mode
  // shows a caller what would go out.
  EXPECT_EQ(jobs_.get(0)->priority(), 20);
  EXPECT_EQ(str(jobs_.get(1)->path()), dir_ + "/types");
  // The local id counter starts again at 1.
  vxNextLocalId(&counted);
  EXPECT_EQ(counted.id(), 1);
}

TEST_F(VxSubmitTest, ASuccessKeepsTheLastFailure) {
  // The script is used up in order: the first call gets the error, the second the jobs.
  VxStandIn standIn({VxStandInReply::error("disk full"), VxStandInReply::okJobs()});
  ASSERT_TRUE(standIn.start(kSupervisor));
  usePort(standIn.port());
  EXPECT_FALSE(vxSubmit(&jobs_, &submitted_));
  EXPECT_TRUE(vxSubmit(&jobs_, &submitted_));
  EXPECT_EQ(submitted_.count(), 3);
  // A success does not clear the last error, so callers should consult it only after a call has
  // returned false.
  EXPECT_EQ(vxLastError().number(), VX_ERROR_PEER);
  EXPECT_EQ(str(vxLastError().message()), "disk full");
}

TEST_F(VxSubmitTest, AnEmptyListIsSentAndNullListsAreNot) {
  VxStandIn standIn({VxStandInReply::okJobs()});
  ASSERT_TRUE(standIn.start(kSupervisor));
  usePort(standIn.port());
  VxJobList empty;
  // An empty list is a valid request: it travels as a job list, and the equally empty answer adds
  // nothing behind the sentinel.
  EXPECT_TRUE(vxSubmit(&empty, &submitted_));
  ASSERT_EQ(standIn.requestCount(), 1);
  EXPECT_EQ(standIn.request(0).message.contentType(), VxJobList::kClassId);
  EXPECT_EQ(submitted_.count(), 1);

  EXPECT_FALSE(vxSubmit(nullptr, &submitted_));
  EXPECT_FALSE(vxSubmit(&jobs_, nullptr));
  EXPECT_EQ(vxLastError().number(), VX_ERROR_UNSPECIFIED);
  // Still the one exchange of the empty list: both null calls ended before reaching the network.
  EXPECT_EQ(standIn.exchangeCount(), 1);
}

// A graph of four render jobs: J3 waits for J1 and J2, J4 for J3.
void addGraph(VxJobGraph& graph) {
  // The labels are what the links refer to, so each node needs its own before it is linked.
  for (const char* label : {"J1", "J2", "J3", "J4"}) {
    auto* node = new VxJobNode;
    node->job().setId(0);
    node->job().setPrototype("render");
    node->job().setLabel(label);
    graph.nodes().appendOrDelete(node);
  }
  // The first label is the job waited for, the second the job that waits.
  graph.links().appendOrDelete(new VxJobLink("J1", "J3"));
  graph.links().appendOrDelete(new VxJobLink("J2", "J3"));
  graph.links().appendOrDelete(new VxJobLink("J3", "J4"));
}

// The output graph before a call: one node labelled "sentinel" and its own default priority 7.
void setSentinelGraph(VxJobGraph& graph) {
  auto* node = new VxJobNode;
  node->job().setLabel("sentinel");
  graph.nodes().appendOrDelete(node);
  // Unlike the node, this value belongs to the graph itself, so it shows whether a call replaces
  // the graph's contents or the whole graph.
  graph.setPriority(7);
}

TEST_F(VxSubmitTest, AGraphIsSentCompletedAndTheAcceptedGraphCopiedOver) {
  vxJobId_.set("123");
  VxJobGraph accepted;
  addGraph(accepted);
  // Ids 500 to 503 mark the supervisor's copy, as the nodes sent keep id 0.
  for (int i = 0; i < 4; ++i) accepted.nodes().get(i)->job().setId(500 + i);
  VxStandIn standIn({VxStandInReply::ok(accepted)});
  ASSERT_TRUE(standIn.start(kSupervisor));
  usePort(standIn.port());
  VxJobGraph graph;
  addGraph(graph);
  VxJobGraph submitted;
  setSentinelGraph(submitted);

  testing::internal::CaptureStderr();
  ASSERT_TRUE(vxSubmitGraph(&graph, &submitted));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  ASSERT_EQ(standIn.requestCount(), 1);
  const VxMessage& message = standIn.request(0).message;
  EXPECT_EQ(message.tag(), VX_MSG_POST);
  EXPECT_EQ(message.contentType(), VxJobGraph::kClassId);
  ASSERT_NE(message.content(), nullptr);
  ASSERT_EQ(message.content()->classId(), VxJobGraph::kClassId);
  auto* sent = static_cast<VxJobGraph*>(message.content());
  // As with a job list, the caller's graph is completed in place and must match what arrived.
  EXPECT_EQ(packed(*sent), packed(graph));
  ASSERT_EQ(sent->nodes().count(), 4);
  ASSERT_EQ(sent->links().count(), 3);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const VxJob& job = sent->nodes().get(i)->job();
    EXPECT_EQ(job.pid(), 123);
    EXPECT_EQ(job.priority(), 20);  // from the job type
    // The nodes' own labels win over the "nightly" of the job type.
    EXPECT_EQ(str(job.label()), "J" + std::to_string(i + 1));
  }

  // The accepted graph's nodes and links replace the output's; its own defaults stay.
  ASSERT_EQ(submitted.nodes().count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(submitted.nodes().get(i)->job().id(), 500 + i);
  EXPECT_EQ(submitted.links().count(), 3);
  EXPECT_EQ(submitted.priority(), 7);
  EXPECT_EQ(graph.nodes().get(0)->job().id(), 0);
  EXPECT_EQ(vxLastError().number(), 0);

  // Expanded, the accepted graph's jobs name each other in their dependencies.
  VxJobList jobs;
  // Expansion turns links into dependency texts: J3, at index 2, has two incoming links and gets
  // both names joined by "and"; J4 has one. A job with an open dependency starts out blocked.
  ASSERT_TRUE(submitted.toJobs(jobs));
  ASSERT_EQ(jobs.count(), 4);
  EXPECT_EQ(str(jobs.get(2)->dependency()), "done-job-J1 and done-job-J2");
  EXPECT_EQ(str(jobs.get(3)->dependency()), "done-job-J3");
  EXPECT_TRUE(jobs.get(3)->subjobStatus().isBlocked());
}

// Graphs report failures differently from job lists: only an error reply changes the last error.
// Refused, blank and wrong-class replies print a line to stderr and leave the number as it was,
// and a failed connection changes neither.
TEST_F(VxSubmitTest, AGraphThatIsNotAcceptedLeavesTheOutputAlone) {
  VxHostName hostName{VxString(kNobody)};
  struct Case {
    const char* name;
    const char* supervisor;
    std::vector<VxStandInReply> script;
    int number;  // the last error afterwards; it is VX_ERROR_BLANK_DATA before the call
    const char* printed;
  };
  const std::vector<Case> cases = {
      {"refused with an error", kSupervisor, {VxStandInReply::error("not yours")}, VX_ERROR_PEER, ""},
      {"refused", kSupervisor, {VxStandInReply::refusedTag()}, VX_ERROR_BLANK_DATA, "ERROR: data returned blank\n"},
      {"blank", kSupervisor, {VxStandInReply::ok()}, VX_ERROR_BLANK_DATA, "ERROR: data returned blank\n"},
      {"not a graph",
       kSupervisor,
       {VxStandInReply::ok(hostName)},
       VX_ERROR_BLANK_DATA,
       "ERROR: list object returned invalid. - 63\n"},
      {"nothing listening", kNobody, {}, VX_ERROR_BLANK_DATA, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting number is also the expected one wherever the call must not touch the last
    // error; only the row with an error reply moves to VX_ERROR_PEER.
    vxLastError() = VxErr(VX_ERROR_BLANK_DATA);
    vxSupervisor_.set(c.supervisor);
    VxStandIn standIn(c.script);
    ASSERT_TRUE(standIn.start(kSupervisor));
    usePort(standIn.port());
    VxJobGraph graph;
    addGraph(graph);
    VxJobGraph submitted;
    setSentinelGraph(submitted);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(vxSubmitGraph(&graph, &submitted));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
    EXPECT_EQ(vxLastError().number(), c.number);
    // The sentinel node must be the only one left, since a success would have replaced it.
    ASSERT_EQ(submitted.nodes().count(), 1);
    EXPECT_EQ(str(submitted.nodes().get(0)->job().label()), "sentinel");
    EXPECT_EQ(graph.nodes().count(), 4);
  }
  EXPECT_FALSE(vxSubmitGraph(nullptr, nullptr));
  EXPECT_EQ(vxLastError().number(), VX_ERROR_UNSPECIFIED);
}

// How often the running process was read: every reading asks for the drives once.
int processReadings = 0;
// Counts the call and reports no drives, so the count is its only effect on the test.
uint32_t countedDrives() {
  ++processReadings;
  return 0;
}

// The kernel's record of the opens shows what a call reads: vx.conf once for its client and its
// jobs together (and once more for the envelope's logon domain, which every send reads anew), and
// each job type it names once (its directory listed on the search path, its job.conf and its
// callback library read), however many jobs name the type. The running process is read once too.
// The next call reads again.
TEST_F(VxSubmitTest, EachCallReadsTheConfigurationAndEachJobTypeOnce) {
  const VxDriveSystem counting = {countedDrives, nullptr, nullptr};
  // Puts the former drive system back from a destructor, because a failing ASSERT leaves the test
  // early and would skip a plain call at its end. It is declared after counting, so it is
  // destroyed first.
  struct Restore {
    VxDriveSystem old;
    ~Restore() { setDriveSystem(&old); }
  } restore{setDriveSystem(&counting)};
  processReadings = 0;
  VxJobGraph accepted;
  addGraph(accepted);
  VxStandIn standIn({VxStandInReply::okJobs(), VxStandInReply::ok(accepted)});
  ASSERT_TRUE(standIn.start(kSupervisor));
  writeConf("supervisor_port = " + std::to_string(standIn.port()) + "\nclient_account = acct\n");
  // Replaces the job.conf written by SetUp, this time with a callback library, so that a third
  // kind of read can be counted.
  writeFile("types/render/job.conf", "callback_library = render.callbacks\njob_label = nightly\n");
  writeFile("types/render/render.callbacks", "[done-job-self]\nlanguage = python\ncode = notify\n");
  fs::create_directories(dir_ + "/types/comp");
  writeFile("types/comp/job.conf", "job_label = comp\n");
  const std::string conf = dir_ + "/common/Zint/Vexa", types = dir_ + "/types", render = types + "/render",
                    comp = types + "/comp";
  // Created after the files have been written, so that the set-up's own opens are not counted.
  VxOpenCounter counter;
  for (const std::string& watched : {conf, types, render, comp}) ASSERT_TRUE(counter.watch(watched)) << watched;

  // Two render jobs, the first with a render child; a comp job; two jobs of a type found nowhere.
  auto* child = new VxJob;
  // Children are completed along with their parent, so this one names the type a third time
  // without causing another read.
  child->setPrototype("render");
  jobs_.get(0)->children().appendOrDelete(child);
  for (const char* type : {"comp", "nowhere", "nowhere"}) {
    auto* job = new VxJob;
    job->setPrototype(type);
    jobs_.appendOrDelete(job);
  }
  ASSERT_TRUE(vxSubmit(&jobs_, &submitted_));
  struct Reads {
    const char* label;
    std::string dir;
    const char* name;  // empty: the directory listed
    // Both counts are totals since the counter was created, so the second includes the first. The
    // types directory is listed 3 times for render, comp and nowhere, though two jobs name
    // nowhere: a failed search is remembered within the call as well. The graph names only render,
    // which makes it 4 and leaves comp's file at 1.
    int afterList;
    int afterGraph;
  };
  // Each search lists the directory on VXPATH, whatever it finds there.
  const Reads reads[] = {
      {"vx.conf", conf, "vx.conf", 1, 2},
      {"types listed", types, "", 3, 4},
      {"render's job.conf", render, "job.conf", 1, 2},
      {"render's callbacks", render, "render.callbacks", 1, 2},
      {"comp's job.conf", comp, "job.conf", 1, 1},
  };
  for (const Reads& r : reads) EXPECT_EQ(counter.opens(r.dir, r.name), r.afterList) << "[" << r.label << "] list";
  EXPECT_EQ(processReadings, 1);
  ASSERT_EQ(standIn.requestCount(), 1);
  auto* sent = static_cast<VxJobList*>(standIn.request(0).message.content());
  ASSERT_NE(sent, nullptr);
  ASSERT_EQ(sent->count(), 5);
  // Flattened so that the three render jobs come first: the first job, its child and the second
  // job, then comp and the two jobs of the type not found.
  const VxJob* sentJobs[] = {sent->get(0), sent->get(0)->children().get(0), sent->get(1), sent->get(2), sent->get(3),
                             sent->get(4)};
  const char* labels[] = {"nightly", "nightly", "nightly", "comp", "", ""};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(sentJobs[i], nullptr);
    // The account comes from vx.conf, not from a job type, so even the jobs whose type was not
    // found have it.
    EXPECT_EQ(str(sentJobs[i]->account()), "acct");
    EXPECT_EQ(str(sentJobs[i]->label()), labels[i]);
    EXPECT_EQ(sentJobs[i]->callbacks().count(), i < 3 ? 1 : 0);
  }

  VxJobGraph graph;
  addGraph(graph);
  VxJobGraph submitted;
  ASSERT_TRUE(vxSubmitGraph(&graph, &submitted));
  // Four nodes of the same type add one read, not four; the files are read again because nothing
  // is kept from the call before.
  for (const Reads& r : reads) EXPECT_EQ(counter.opens(r.dir, r.name), r.afterGraph) << "[" << r.label << "] graph";
  EXPECT_EQ(processReadings, 2);
  for (int i = 0; i < graph.nodes().count(); ++i) {
    SCOPED_TRACE(i);
    // Looks at the caller's graph, not the answer, to show that each node was completed although
    // its type was read just once.
    EXPECT_EQ(str(graph.nodes().get(i)->job().account()), "acct");
    EXPECT_EQ(graph.nodes().get(i)->job().callbacks().count(), 1);
  }
}

}  // namespace

}  // namespace vx_submit_test
