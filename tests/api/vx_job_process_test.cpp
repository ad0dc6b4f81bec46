// The calls of a running job process on loopback: a worker stand-in on 127.0.0.71 serves
// assignments and status replies, a supervisor stand-in on 127.0.0.72 hands out work and takes
// reports, and nothing listens on 127.0.0.73 (a peer that is down). The run on the default
// ports uses 127.0.0.77 (worker, 50011) and 127.0.0.78 (supervisor work port, 50002).
//
// Sleeps go through the client's seam and are recorded, never slept; the random draw is fixed.
// Calls that end the process run in a forked child whose seam prints each sleep instead.
#include "vx_job_process.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vx_call_fixture.h"
#include "vx_child_run.h"
#include "vx_client.h"
#include "vx_environment_calls.h"
#include "vx_err.h"
#include "vx_error.h"
#include "vx_exchange.h"
#include "vx_job_id.h"
#include "vx_pack_files.h"
#include "vx_repeated_frames.h"
#include "vx_settings.h"
#include "vx_stand_in.h"
#include "vx_test_text.h"
#include "vx_work.h"

namespace vx_job_process_test {

namespace {

constexpr const char* kWorker = "127.0.0.71";
constexpr const char* kSupervisor = "127.0.0.72";
constexpr const char* kNobody = "127.0.0.73";
constexpr const char* kDefaultWorker = "127.0.0.77";
constexpr const char* kDefaultSupervisor = "127.0.0.78";
constexpr int kDefaultWorkerPort = 50011;
constexpr int kDefaultWorkPort = 50002;

constexpr int kJobId = 12;
constexpr int kSubId = 3;

// In a child, whose memory the parent never sees, each sleep is a line of standard output.
void printSleep(int seconds) { std::cout << "[sleep " << seconds << "]" << std::endl; }
// The fixed draw: 2, so a wait of 1 to n seconds is 3 (n above 2).
int drawValue = 2;
int fixedDraw() { return drawValue; }

int count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Standard output without the client's own lines: with no log file set, the library log writes
// its failed exchanges there too.
std::string jobLines(const std::string& text) {
  std::string kept;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    if (line.rfind("ERROR: unable to establish ", 0) != 0 && line.rfind("ERROR: max connections reached ", 0) != 0)
      kept += line;
    start = end;
  }
  return kept;
}

VxWork workItem(const char* name, int status, int seq) {
  VxWork work;
  work.setPid(kJobId);
  work.setSubId(kSubId);
  work.setId(5);
  work.setName(name);
  work.setStatus(VxStatus(status));
  work.setSeq(seq);
  return work;
}

const VxPack* contentOf(const VxStandIn& standIn, int index) { return standIn.request(index).message.content(); }

// A reply with this tag past the read budget, and the line the client logs on standard output
// (the library log has no file here) when one comes from `peer`.
VxStandInReply overBudget(int tag) { return VxStandInReply::bytes(pastTheReadBudget(tag)); }
std::string budgetLine(const char* peer) {
  return "ERROR: reply from " + std::string(peer) + " passed the read budget - content dropped.\n";
}

// The calls as the read-budget tables run them, each on the item it is handed; for vxInitJob,
// whether an assignment is current afterwards.
bool initJobCall(VxWork&) {
  vxInitJob();
  return vxCurrentAssignment() != nullptr;
}
bool jobStatusCall(VxWork&) { return vxReportJobStatus(VxStatus(VX_STATUS_COMPLETE)); }
bool requestWorkCall(VxWork& work) { return vxRequestWork(&work); }
bool reportWorkCall(VxWork& work) { return vxReportWork(&work); }

// The lines of the read-budget tables: the client's, then the calls' own.
std::string busyLine(const char* peer) {
  return "ERROR: max connections reached for " + std::string(peer) + " - connection rejected.\n";
}
const std::string kGettingDetails = "getting job details for: 12.3\n";
const std::string kAsking = "requesting work for: 12.3\n";
const std::string kMalformed = "ERROR: work request malformed\n";
const std::string kGotWork = "got work: 12:1-10 - running\n";
const std::string kConfirmed = "received confirmation from worker.\n";
const std::string kReporting = "reporting status on work for: 12.3 21-30 - failed\n";
const std::string kUnreported = "ERROR unable to report on work: 12.3 - failed\n";

// One call of a read-budget table against a peer that answers from its script, and what the call
// leaves: its result, the requests the peer got, both streams whole, the item's status and the
// sleeps of the client and the call in order.
struct BudgetCase {
  const char* label;
  const char* peer;  // kWorker or kSupervisor
  std::vector<VxStandInReply> script;
  std::function<bool(VxWork&)> call;
  bool result;
  int requests;
  std::string out;
  std::string err;
  int status;
  std::vector<int> sleeps = {};
};

// The assignment the worker hands out and the item the supervisor hands out in those tables.
VxAssignment givenAssignment() {
  VxAssignment given;
  given.job().setId(kJobId);
  given.subjob().setId(kSubId);
  return given;
}
VxWork handedOutItem() { return workItem("1-10", VX_STATUS_RUNNING, 7); }

class VxJobProcessTest : public VxCallTest {
 protected:
  VxJobProcessTest() : VxCallTest("vx_job_process", nullptr) {}
  void SetUp() override {
    VxCallTest::SetUp();
    draw_ = setClientDraw(fixedDraw);
    drawValue = 2;
    vxSetHost(kSupervisor);
  }
  void TearDown() override {
    setClientDraw(draw_);
    VxCallTest::TearDown();
  }

  void useWorker(const char* address, int port) const {
    writeConf("worker_address = " + std::string(address) + "\nworker_port = " + std::to_string(port) + "\n");
  }
  void useWorkerAndSupervisor(const VxStandIn& worker, const VxStandIn& supervisor) const {
    writeConf("worker_address = " + std::string(kWorker) + "\nworker_port = " + std::to_string(worker.port()) +
              "\nsupervisor_sub_port = " + std::to_string(supervisor.port()) + "\n");
  }
  void useSupervisor(const VxStandIn& supervisor) const {
    writeConf("supervisor_sub_port = " + std::to_string(supervisor.port()) + "\n");
  }
  // vxReportJobStatus of a complete subjob in a child, against `worker` on kWorker: for replies
  // that end the process. The stand-in listens before the fork and serves after it, so no thread of
  // its own runs while the child is forked; exit code -1 when it cannot listen.
  VxChildRun reportStatusInChild(VxStandIn& worker) const {
    if (!worker.listen(kWorker)) return VxChildRun();
    useWorker(kWorker, worker.port());
    return runInChild(
        [] {
          vxReportJobStatus(VxStatus(VX_STATUS_COMPLETE));
          return 0;  // never reached: the call ends the process
        },
        [&] { worker.startServing(); });
  }
  // The job process's own assignment, as a host program hands it over.
  void assign(const char* host = "render7") {
    assignment_.job().setId(kJobId);
    assignment_.subjob().setId(kSubId);
    assignment_.setHostName(host);
    vxSetAssignment(&assignment_);
  }

  // Runs one call of a read-budget table with the job process's own assignment, against a peer of
  // its own on c.peer, on an item of its own (the sequence numbers of reported items last as long
  // as the process), and checks what the call left.
  void runBudgetCase(const BudgetCase& c) {
    vxJobId_.set("12");
    vxSubId_.set("3");
    sleeps_.clear();
    assign();
    vxLastError() = VxErr();
    VxStandIn peer(c.script);
    ASSERT_TRUE(peer.start(c.peer));
    if (c.peer == kWorker) {
      useWorker(kWorker, peer.port());
    } else {
      useSupervisor(peer);
    }
    VxWork work = workItem("21-30", VX_STATUS_FAILED, 0);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool result = c.call(work);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(peer.requestCount(), c.requests);
    EXPECT_EQ(sleeps_, c.sleeps);
    EXPECT_EQ(work.status().code(), c.status);
  }

  VxClientDraw draw_ = nullptr;
  VxAssignment assignment_;
};

// The whole life of a job process on the default ports: its assignment from the worker, one work
// item requested, confirmed and reported twice with the sequence numbers s, s + 3, s + 6, s + 9,
// then the subjob's status to the worker.
TEST_F(VxJobProcessTest, AJobProcessRunsAgainstTheWorkerAndTheSupervisorOnTheDefaultPorts) {
  vxJobId_.set("12");
  vxSubId_.set("3");
  VxAssignment given;
  given.job().setId(kJobId);
  given.job().setName("shot_a");
  given.subjob().setId(kSubId);
  given.work().insert(new VxWork(workItem("held", VX_STATUS_PENDING, 0)), "12:held");
  VxStandIn worker({VxStandInReply::ok(given), VxStandInReply::ok()});
  ASSERT_TRUE(worker.start(kDefaultWorker, kDefaultWorkerPort));
  VxWork handedOut = workItem("1-10", VX_STATUS_RUNNING, 7);
  VxStandIn supervisor({VxStandInReply::ok(handedOut), VxStandInReply::ok()});
  ASSERT_TRUE(supervisor.start(kDefaultSupervisor, kDefaultWorkPort));
  writeConf("worker_address = " + std::string(kDefaultWorker) + "\n");
  vxSetHost(kDefaultSupervisor);

  testing::internal::CaptureStdout();
  vxInitJob();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "getting job details for: 12.3\n");
  ASSERT_EQ(worker.requestCount(), 1);
  EXPECT_EQ(worker.request(0).message.tag(), VX_MSG_QUERY_JOBS);
  const auto* query = dynamic_cast<const VxJobId*>(contentOf(worker, 0));
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query->id(), kJobId);
  EXPECT_EQ(query->subId(), kSubId);
  // The reply's assignment itself became current: its work hash came along.
  ASSERT_NE(vxCurrentAssignment(), nullptr);
  EXPECT_EQ(vxCurrentJobId(), kJobId);
  EXPECT_EQ(vxCurrentSubId(), kSubId);
  EXPECT_EQ(str(vxCurrentJob()->name()), "shot_a");
  EXPECT_NE(vxCurrentAssignment()->work().find("12:held"), nullptr);
  EXPECT_FALSE(vxDevelopMode());

  VxWork work;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(vxRequestWork(&work));
  const std::string handedOutLines =
      "requesting work for: 12.3\n"
      "got work: 12:1-10 - running\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), handedOutLines);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), handedOutLines);
  EXPECT_EQ(work.seq(), 10);
  EXPECT_EQ(str(work.name()), "1-10");
  work.setStatus(VxStatus(VX_STATUS_COMPLETE));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(vxReportWork(&work));
  ASSERT_TRUE(vxReportWork(&work));
  const std::string reportLines =
      "reporting status on work for: 12.3 1-10 - complete\n"
      "reporting status on work for: 12.3 1-10 - complete\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), reportLines);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), reportLines);

  // Request, confirmation, two reports: 600, then 602 with seq 10, 13 and 16.
  ASSERT_EQ(supervisor.requestCount(), 4);
  const int expectedTags[] = {VX_MSG_REQUEST_WORK, VX_MSG_REPORT_WORK, VX_MSG_REPORT_WORK, VX_MSG_REPORT_WORK};
  const int expectedSeq[] = {0, 10, 13, 16};
  const int expectedStatus[] = {0, VX_STATUS_RUNNING, VX_STATUS_COMPLETE, VX_STATUS_COMPLETE};
  VxString localHost;
  vxLocalHostName(localHost);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(supervisor.request(i).message.tag(), expectedTags[i]);
    if (i == 0) {
      const auto* asked = dynamic_cast<const VxJobId*>(contentOf(supervisor, 0));
      ASSERT_NE(asked, nullptr);
      EXPECT_EQ(asked->id(), kJobId);
      EXPECT_EQ(asked->subId(), kSubId);
      continue;
    }
    const auto* sent = dynamic_cast<const VxWork*>(contentOf(supervisor, i));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->seq(), expectedSeq[i]);
    EXPECT_EQ(sent->status().code(), expectedStatus[i]);
    EXPECT_EQ(sent->pid(), kJobId);
    EXPECT_EQ(sent->subId(), kSubId);
    EXPECT_EQ(str(sent->name()), "1-10");
    EXPECT_EQ(str(sent->host()), i == 1 ? "" : str(localHost));
  }

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(vxReportJobStatus(VxStatus(VX_STATUS_COMPLETE)));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "received confirmation from worker.\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "received confirmation from worker.\n");
  ASSERT_EQ(worker.requestCount(), 2);
  EXPECT_EQ(worker.request(1).message.tag(), VX_MSG_JOB_STATUS);
  const auto* status = dynamic_cast<const VxSubjob*>(contentOf(worker, 1));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->pid(), kJobId);
  EXPECT_EQ(status->id(), kSubId);
  EXPECT_EQ(status->status().code(), VX_STATUS_COMPLETE);
  EXPECT_TRUE(sleeps_.empty());
}

// Replies that carry no assignment leave none: an error reply's error record, on every try, is
// never taken for one, and neither is an error record in an ok reply. A worker that is down is
// tried 1440 times, 120 s apart, with a warning on every fifth try.
TEST_F(VxJobProcessTest, WithoutAnAssignmentInTheReplyNoneIsCurrent) {
  struct Case {
    const char* label;
    bool listening;
    VxStandInReply reply;
    const char* warning;  // the warning line's text before the try number; null: none
    int tries;
  };
  VxError error("disk full");
  const Case cases[] = {
      {"error reply on every try", true, VxStandInReply::error("disk full"),
       "WARNING: init api re-sent. (worker down?): ", VX_INIT_JOB_TRIES},
      {"ok with an error record", true, VxStandInReply::ok(error), nullptr, 1},
      {"refused", true, VxStandInReply::refusedTag(), nullptr, 1},
      {"worker down", false, VxStandInReply::ok(), "WARNING: job query request resent: ", VX_INIT_JOB_TRIES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    assign();  // an earlier assignment that the failed query replaces
    sleeps_.clear();
    VxStandIn worker({c.reply});
    if (c.listening) {
      ASSERT_TRUE(worker.start(kWorker));
      useWorker(kWorker, worker.port());
    } else {
      useWorker(kNobody, kDefaultWorkerPort);
    }

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    vxInitJob();
    const std::string out = jobLines(testing::internal::GetCapturedStdout());
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(vxCurrentAssignment(), nullptr);
    if (c.listening) {
      EXPECT_EQ(worker.requestCount(), c.tries);
    }
    const bool unanswered = c.tries == VX_INIT_JOB_TRIES;
    EXPECT_EQ(err, unanswered ? "ERROR: unable to contact worker... recommending immediate shutdown.\n" : "");
    if (c.warning != nullptr) {
      EXPECT_EQ(count(out, c.warning), VX_INIT_JOB_TRIES / VX_RETRY_WARNING_EVERY);
      EXPECT_NE(out.find(std::string(c.warning) + "0\n"), std::string::npos);
      EXPECT_NE(out.find(std::string(c.warning) + "1435\n"), std::string::npos);
      EXPECT_EQ(out.find(std::string(c.warning) + "1\n"), std::string::npos);
      EXPECT_EQ(sleeps_, std::vector<int>(VX_INIT_JOB_TRIES - 1, VX_INIT_JOB_WAIT));
    } else {
      EXPECT_EQ(out, "getting job details for: 0.0\n");
      EXPECT_TRUE(sleeps_.empty());
    }
  }
}

// The worker answers 4 twice and then 1: two problem lines, waits of w and 2w, the confirmation.
// The report carries the assignment's ids and host name.
TEST_F(VxJobProcessTest, JobStatusRetriesAfterProblemsWithDoublingWaits) {
  assign("render7");
  VxStandIn worker({VxStandInReply::error("busy"), VxStandInReply::error("busy"), VxStandInReply::ok()});
  ASSERT_TRUE(worker.start(kWorker));
  useWorker(kWorker, worker.port());
  drawValue = 7;  // w = 7 mod 5 + 1 = 3

  VxSubjob subjob;
  subjob.setStatus(VxStatus(VX_STATUS_FAILED));
  subjob.setPid(99);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(vxSendJobStatus(&subjob));
  const std::string expected =
      "worker reports a general problem... will retry again.\n"
      "worker reports a general problem... will retry again.\n"
      "received confirmation from worker.\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
  EXPECT_EQ(sleeps_, (std::vector<int>{3, 6}));
  ASSERT_EQ(worker.requestCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto* sent = dynamic_cast<const VxSubjob*>(contentOf(worker, i));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->pid(), kJobId);
    EXPECT_EQ(sent->id(), kSubId);
    EXPECT_EQ(str(sent->host()), "render7");
    EXPECT_EQ(sent->status().code(), VX_STATUS_FAILED);
  }
  EXPECT_EQ(subjob.pid(), 99);  // the caller's subjob is not touched
}

// Without worker_address the local worker is this machine's loopback address.
TEST_F(VxJobProcessTest, WithoutAWorkerAddressTheWorkerIsLocal) {
  assign();
  VxStandIn worker({VxStandInReply::ok()});
  ASSERT_TRUE(worker.start(VX_LOCAL_WORKER_HOST));
  writeConf("worker_port = " + std::to_string(worker.port()) + "\n");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(vxReportJobStatus(VxStatus(VX_STATUS_RUNNING)));
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(worker.requestCount(), 1);
  EXPECT_EQ(worker.request(0).message.tag(), VX_MSG_JOB_STATUS);
}

// The two ways a job-status report ends the process, each in a child: a shutdown order right
// away, and a worker that never answers after 64 tries with waits 3, 6, ..., 384, then 768.
TEST_F(VxJobProcessTest, JobStatusEndsTheProcessOnShutdownAndWhenTheWorkerStaysSilent) {
  assign();
  setClientSleep(printSleep);
  // The child is forked while no other thread of this process runs: the stand-in listens before the
  // fork and starts its serving thread after it.
  {
    SCOPED_TRACE("silent worker");
    const std::string lastLine = "the worker seems dead...  I'm exiting now. \n";
    useWorker(kNobody, kDefaultWorkerPort);
    const VxChildRun run = runInChild([] {
      vxReportJobStatus(VxStatus(VX_STATUS_COMPLETE));
      return 0;  // never reached: the call ends the process
    });
    EXPECT_EQ(run.exitCode, VX_JOB_EXIT_CODE);
    EXPECT_EQ(run.err, lastLine);
    std::string waits;
    int wait = 3;
    for (int attempt = 0; attempt + 1 < VX_JOB_STATUS_TRIES; ++attempt) {
      waits += "[sleep " + std::to_string(wait) + "]\n";
      if (wait < VX_JOB_STATUS_WAIT_LIMIT) wait *= 2;
    }
    EXPECT_EQ(count(waits, "[sleep 768]"), VX_JOB_STATUS_TRIES - 1 - 8);
    EXPECT_EQ(jobLines(run.out), waits + lastLine);
  }
  {
    SCOPED_TRACE("shutdown order");
    const std::string lastLine = "received order to shutdown.\n";
    VxStandIn worker({VxStandInReply::message(VX_MSG_REPLY_SHUTDOWN)});
    const VxChildRun run = reportStatusInChild(worker);
    EXPECT_EQ(run.exitCode, VX_JOB_EXIT_CODE);
    EXPECT_EQ(run.err, lastLine);
    EXPECT_EQ(run.out, lastLine);
    ASSERT_TRUE(worker.waitForRequests(1, 5000));
    EXPECT_EQ(worker.request(0).message.tag(), VX_MSG_JOB_STATUS);
  }
}

// A reply past the read budget of any tag but failed and busy is an answer: each call sends once
// and takes it as a reply without content, whatever its tag, though a job-status report still
// reads the tag. The script goes on with good answers, which a call that sent again would take.
TEST_F(VxJobProcessTest, AReplyPastTheReadBudgetIsAnAnswerWithoutContent) {
  VxAssignment given = givenAssignment();
  VxWork handedOut = handedOutItem();
  const std::string fromWorker = budgetLine(kWorker);
  const std::string fromSupervisor = budgetLine(kSupervisor);
  const BudgetCase cases[] = {
      {"init job, ok",
       kWorker,
       {overBudget(VX_MSG_REPLY_OK), VxStandInReply::ok(given)},
       initJobCall,
       false,
       1,
       kGettingDetails + fromWorker,
       "",
       VX_STATUS_FAILED},
      {"init job, error",
       kWorker,
       {overBudget(VX_MSG_REPLY_ERROR), VxStandInReply::ok(given)},
       initJobCall,
       false,
       1,
       kGettingDetails + fromWorker,
       "",
       VX_STATUS_FAILED},
      {"job status, ok",
       kWorker,
       {overBudget(VX_MSG_REPLY_OK), VxStandInReply::ok()},
       jobStatusCall,
       true,
       1,
       fromWorker + kConfirmed,
       kConfirmed,
       VX_STATUS_FAILED},
      {"job status, error",
       kWorker,
       {overBudget(VX_MSG_REPLY_ERROR), VxStandInReply::ok()},
       jobStatusCall,
       false,
       1,
       fromWorker,
       "",
       VX_STATUS_FAILED},
      {"work request, ok",
       kSupervisor,
       {overBudget(VX_MSG_REPLY_OK), VxStandInReply::ok(handedOut), VxStandInReply::ok()},
       requestWorkCall,
       false,
       1,
       kAsking + fromSupervisor + kMalformed,
       kAsking + kMalformed,
       VX_STATUS_COMPLETE},
      {"work request, error",
       kSupervisor,
       {overBudget(VX_MSG_REPLY_ERROR), VxStandInReply::ok(handedOut), VxStandInReply::ok()},
       requestWorkCall,
       false,
       1,
       kAsking + fromSupervisor + kMalformed,
       kAsking + kMalformed,
       VX_STATUS_COMPLETE},
      {"confirmation, ok",
       kSupervisor,
       {VxStandInReply::ok(handedOut), overBudget(VX_MSG_REPLY_OK), VxStandInReply::ok()},
       requestWorkCall,
       true,
       2,
       kAsking + fromSupervisor + kGotWork,
       kAsking + kGotWork,
       VX_STATUS_RUNNING},
      {"confirmation, error",
       kSupervisor,
       {VxStandInReply::ok(handedOut), overBudget(VX_MSG_REPLY_ERROR), VxStandInReply::ok()},
       requestWorkCall,
       true,
       2,
       kAsking + fromSupervisor + kGotWork,
       kAsking + kGotWork,
       VX_STATUS_RUNNING},
      {"work report, ok",
       kSupervisor,
       {overBudget(VX_MSG_REPLY_OK), VxStandInReply::ok()},
       reportWorkCall,
       true,
       1,
       kReporting + fromSupervisor,
       kReporting,
       VX_STATUS_FAILED},
      {"work report, error",
       kSupervisor,
       {overBudget(VX_MSG_REPLY_ERROR), VxStandInReply::ok()},
       reportWorkCall,
       false,
       1,
       kReporting + fromSupervisor + kUnreported,
       kReporting + kUnreported,
       VX_STATUS_FAILED},
  };
  for (const BudgetCase& c : cases) {
    SCOPED_TRACE(c.label);
    runBudgetCase(c);
    if (!c.result) {
      EXPECT_EQ(vxLastError().number(), VX_ERROR_REPLY_BUDGET);
    }
  }
}

// A busy or failed reply past the read budget is no answer but the client's refusal, as within the
// budget: the client logs the dropped content (and a busy line), and each call goes on as after a
// try that was not delivered, with its warning, its wait (none of its own after busy, but the job
// status's) and its next try, which the script answers well. The last error stays as it was.
TEST_F(VxJobProcessTest, ABusyOrFailedReplyPastTheReadBudgetIsARefusal) {
  VxAssignment given = givenAssignment();
  VxWork handedOut = handedOutItem();
  const std::string worker = budgetLine(kWorker);
  const std::string supervisor = budgetLine(kSupervisor);
  const std::string busyWorker = worker + busyLine(kWorker);
  const std::string busySupervisor = supervisor + busyLine(kSupervisor);
  const std::string queryResent = "WARNING: job query request resent: 0\n";
  const std::string requestResent = "WARNING: work request resent: 0 tries.\n";
  const std::string statusResent = "WARNING: work status resent: 0 tries.\n";
  const std::string reportResent = "WARNING: work report resent: 0 tries.\n";
  // The client sleeps 1 s after each (the fixed draw); the call's own waits follow.
  const int statusWait = 3;
  const int requestWait = VX_WORK_REQUEST_BASE_WAIT + 3;
  const int confirmWait = VX_WORK_CONFIRM_BASE_WAIT + 3;
  const BudgetCase cases[] = {
      {"init job, busy",
       kWorker,
       {overBudget(VX_MSG_REPLY_BUSY), VxStandInReply::ok(given)},
       initJobCall,
       true,
       2,
       kGettingDetails + busyWorker + queryResent,
       "",
       VX_STATUS_FAILED,
       {1}},
      {"init job, failed",
       kWorker,
       {overBudget(VX_MSG_REPLY_FAILED), VxStandInReply::ok(given)},
       initJobCall,
       true,
       2,
       kGettingDetails + worker + queryResent,
       "",
       VX_STATUS_FAILED,
       {1, VX_INIT_JOB_WAIT}},
      {"job status, busy",
       kWorker,
       {overBudget(VX_MSG_REPLY_BUSY), VxStandInReply::ok()},
       jobStatusCall,
       true,
       2,
       busyWorker + kConfirmed,
       kConfirmed,
       VX_STATUS_FAILED,
       {1, statusWait}},
      {"job status, failed",
       kWorker,
       {overBudget(VX_MSG_REPLY_FAILED), VxStandInReply::ok()},
       jobStatusCall,
       true,
       2,
       worker + kConfirmed,
       kConfirmed,
       VX_STATUS_FAILED,
       {1, statusWait}},
      {"work request, busy",
       kSupervisor,
       {overBudget(VX_MSG_REPLY_BUSY), VxStandInReply::ok(handedOut), VxStandInReply::ok()},
       requestWorkCall,
       true,
       3,
       kAsking + busySupervisor + requestResent + kGotWork,
       kAsking + requestResent + kGotWork,
       VX_STATUS_RUNNING,
       {1}},
      {"work request, failed",
       kSupervisor,
       {overBudget(VX_MSG_REPLY_FAILED), VxStandInReply::ok(handedOut), VxStandInReply::ok()},
       requestWorkCall,
       true,
       3,
       kAsking + supervisor + requestResent + kGotWork,
       kAsking + requestResent + kGotWork,
       VX_STATUS_RUNNING,
       {1, requestWait}},
      {"confirmation, busy",
       kSupervisor,
       {VxStandInReply::ok(handedOut), overBudget(VX_MSG_REPLY_BUSY), VxStandInReply::ok()},
       requestWorkCall,
       true,
       3,
       kAsking + busySupervisor + statusResent + kGotWork,
       kAsking + statusResent + kGotWork,
       VX_STATUS_RUNNING,
       {1}},
      {"confirmation, failed",
       kSupervisor,
       {VxStandInReply::ok(handedOut), overBudget(VX_MSG_REPLY_FAILED), VxStandInReply::ok()},
       requestWorkCall,
       true,
       3,
       kAsking + supervisor + statusResent + kGotWork,
       kAsking + statusResent + kGotWork,
       VX_STATUS_RUNNING,
       {1, confirmWait}},
      {"work report, busy",
       kSupervisor,
       {overBudget(VX_MSG_REPLY_BUSY), VxStandInReply::ok()},
       reportWorkCall,
       true,
       2,
       kReporting + busySupervisor + reportResent,
       kReporting + reportResent,
       VX_STATUS_FAILED,
       {1}},
      {"work report, failed",
       kSupervisor,
       {overBudget(VX_MSG_REPLY_FAILED), VxStandInReply::ok()},
       reportWorkCall,
       true,
       2,
       kReporting + supervisor + reportResent,
       kReporting + reportResent,
       VX_STATUS_FAILED,
       {1, VX_WORK_REPORT_WAIT}},
  };
  for (const BudgetCase& c : cases) {
    SCOPED_TRACE(c.label);
    runBudgetCase(c);
    EXPECT_EQ(vxLastError().number(), 0);
  }
}

// A shutdown order past the read budget is still an order: the process ends (in a child) after
// one request.
TEST_F(VxJobProcessTest, AShutdownOrderPastTheReadBudgetEndsTheProcess) {
  assign();
  setClientSleep(printSleep);
  VxStandIn worker({overBudget(VX_MSG_REPLY_SHUTDOWN), VxStandInReply::ok()});
  const VxChildRun run = reportStatusInChild(worker);
  EXPECT_EQ(run.exitCode, VX_JOB_EXIT_CODE);
  EXPECT_EQ(run.err, "received order to shutdown.\n");
  EXPECT_EQ(run.out, budgetLine(kWorker) + "received order to shutdown.\n");
  ASSERT_TRUE(worker.waitForFinished(1, 5000));
  EXPECT_EQ(worker.requestCount(), 1);
}

// What the supervisor hands out: a complete item ends the work, a pending one is a preemption;
// neither is confirmed. Replies without a work item fail the request and mark the output
// complete; an error reply on every try is never taken for a work item.
TEST_F(VxJobProcessTest, WorkRequestAnswers) {
  assign();
  struct Case {
    const char* label;
    VxStandInReply reply;
    bool result;
    int status;  // of the output item afterwards
    const char* line;
    int requests;
  };
  VxWork complete = workItem("a", VX_STATUS_COMPLETE, 4);
  VxWork pending = workItem("b", VX_STATUS_PENDING, 4);
  VxError error("no work");
  const Case cases[] = {
      {"complete item", VxStandInReply::ok(complete), true, VX_STATUS_COMPLETE,
       "complete notification - job done: 12\n", 1},
      {"pending item", VxStandInReply::ok(pending), true, VX_STATUS_PENDING,
       "preempt order received - job should exit: 12\n", 1},
      {"no content", VxStandInReply::ok(), false, VX_STATUS_COMPLETE, "ERROR: work request malformed\n", 1},
      {"an error record", VxStandInReply::ok(error), false, VX_STATUS_COMPLETE,
       "ERROR: worker returned incorrect data\n", 1},
      {"refused with an error record", VxStandInReply::message(VX_MSG_REPLY_REFUSED, error), false, VX_STATUS_COMPLETE,
       "ERROR: worker returned incorrect data\n", 1},
      {"error reply on every try", VxStandInReply::error("no work"), false, VX_STATUS_COMPLETE,
       "ERROR: unable to contact worker... recommending immediate shutdown.\n", VX_WORK_TRIES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    sleeps_.clear();
    VxStandIn supervisor({c.reply});
    ASSERT_TRUE(supervisor.start(kSupervisor));
    useSupervisor(supervisor);
    VxWork work = workItem("before", VX_STATUS_RUNNING, 1);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(vxRequestWork(&work), c.result);
    const std::string out = jobLines(testing::internal::GetCapturedStdout());
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(supervisor.requestCount(), c.requests);
    EXPECT_EQ(work.status().code(), c.status);
    const std::string head = "requesting work for: 12.3\n";
    ASSERT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(out.substr(out.size() - std::string(c.line).size()), c.line);
    EXPECT_EQ(err.substr(err.size() - std::string(c.line).size()), c.line);
    if (c.requests == VX_WORK_TRIES) {
      EXPECT_EQ(count(out, "WARNING: work request resent (supervisor down?): "),
                VX_WORK_TRIES / VX_RETRY_WARNING_EVERY);
      // 60 s plus a draw of 1 to 120 (the fixed draw 2 gives 3).
      EXPECT_EQ(sleeps_, std::vector<int>(VX_WORK_TRIES - 1, 63));
    } else {
      EXPECT_EQ(out, head + c.line);
      EXPECT_TRUE(sleeps_.empty());
    }
    if (c.result) {
      EXPECT_EQ(work.seq(), 4);  // not confirmed, so not counted up
    }
  }
}

// An error reply to a report is retried 120 s later; a busy answer is retried without a sleep of
// the call's own (the client slept already). Any other answer counts as received.
TEST_F(VxJobProcessTest, WorkReportRetriesAfterErrorsButNotAfterBusy) {
  assign();
  VxStandIn supervisor({VxStandInReply::error("later"), VxStandInReply::busy(), VxStandInReply::refusedTag()});
  ASSERT_TRUE(supervisor.start(kSupervisor));
  useSupervisor(supervisor);
  VxWork work = workItem("11-20", VX_STATUS_FAILED, 0);
  work.setPid(-1);
  work.setSubId(-1);

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(vxReportWork(&work));
  const std::string out = jobLines(testing::internal::GetCapturedStdout());
  testing::internal::GetCapturedStderr();

  EXPECT_EQ(out,
            "reporting status on work for: 12.3 11-20 - failed\n"
            "WARNING: work report resent (supervisor down?): 0 tries.\n");
  ASSERT_EQ(supervisor.requestCount(), 3);
  // The client's own sleep after busy is 1 to 10 s (the fixed draw gives 1); no 120 after it.
  EXPECT_EQ(sleeps_, (std::vector<int>{VX_WORK_REPORT_WAIT, 1}));
  EXPECT_EQ(work.pid(), kJobId);
  EXPECT_EQ(work.subId(), kSubId);
  EXPECT_EQ(work.seq(), 3);
  for (int i = 0; i < 3; ++i) {
    const auto* sent = dynamic_cast<const VxWork*>(contentOf(supervisor, i));
    ASSERT_NE(sent, nullptr) << i;
    EXPECT_EQ(sent->seq(), 3) << i;
  }
}

// The confirmation of a handed-out item is sent again after an error reply, 11 to 30 s later (the
// fixed draw gives 13), with the same sequence number; the item is handed out all the same.
TEST_F(VxJobProcessTest, WorkConfirmationRetriesAfterErrors) {
  assign();
  VxWork handedOut = workItem("1-10", VX_STATUS_RUNNING, 7);
  VxStandIn supervisor({VxStandInReply::ok(handedOut), VxStandInReply::error("later"), VxStandInReply::error("later"),
                        VxStandInReply::ok()});
  ASSERT_TRUE(supervisor.start(kSupervisor));
  useSupervisor(supervisor);

  VxWork work;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(vxRequestWork(&work));
  const std::string out = jobLines(testing::internal::GetCapturedStdout());
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string expected =
      "requesting work for: 12.3\n"
      "WARNING: work status resent (supervisor down?): 0 tries.\n"
      "got work: 12:1-10 - running\n";
  EXPECT_EQ(out, expected);
  EXPECT_EQ(err, expected);
  EXPECT_EQ(sleeps_, (std::vector<int>{13, 13}));
  EXPECT_EQ(work.seq(), 10);
  EXPECT_EQ(work.status().code(), VX_STATUS_RUNNING);
  ASSERT_EQ(supervisor.requestCount(), 4);
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(supervisor.request(i).message.tag(), VX_MSG_REPORT_WORK);
    const auto* sent = dynamic_cast<const VxWork*>(contentOf(supervisor, i));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->seq(), 10);
  }
}

// A supervisor that cannot be reached: the work request is tried 1440 times 61 to 180 s apart (the
// fixed draw gives 63), then fails with the output item complete; a report is tried 1440 times
// 120 s apart, then fails. Each warns on every fifth try.
TEST_F(VxJobProcessTest, AnUnreachableSupervisorEndsRequestAndReportAfterTheirTries) {
  assign();
  vxSetHost(kNobody);
  writeConf("supervisor_sub_port = " + std::to_string(kDefaultWorkPort) + "\n");
  const struct {
    const char* label;
    std::function<bool(VxWork&)> call;
    const char* warning;
    int wait;
    const char* last;
    int status;  // of the item afterwards
  } cases[] = {
      {"request", [](VxWork& w) { return vxRequestWork(&w); },
       "WARNING: work request resent: ", VX_WORK_REQUEST_BASE_WAIT + 3,
       "ERROR: unable to contact worker... recommending immediate shutdown.\n", VX_STATUS_COMPLETE},
      {"report", [](VxWork& w) { return vxReportWork(&w); }, "WARNING: work report resent: ", VX_WORK_REPORT_WAIT,
       "ERROR unable to report on work: 12.3 - failed\n", VX_STATUS_FAILED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    sleeps_.clear();
    VxWork work = workItem("11-20", VX_STATUS_FAILED, 0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.call(work));
    const std::string out = jobLines(testing::internal::GetCapturedStdout());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sleeps_, std::vector<int>(VX_WORK_TRIES - 1, c.wait));
    EXPECT_EQ(count(out, c.warning), VX_WORK_TRIES / VX_RETRY_WARNING_EVERY);
    EXPECT_NE(out.find(std::string(c.warning) + "0 tries.\n"), std::string::npos);
    EXPECT_NE(out.find(std::string(c.warning) + "1435 tries.\n"), std::string::npos);
    EXPECT_EQ(out.find(std::string(c.warning) + "1 tries.\n"), std::string::npos);
    const std::string last(c.last);
    ASSERT_GE(out.size(), last.size());
    EXPECT_EQ(out.substr(out.size() - last.size()), last);
    EXPECT_EQ(err, out);
    EXPECT_EQ(work.status().code(), c.status);
  }
}

// Development mode: a job file with a two-item agenda is walked without any network; reports only
// print.
TEST_F(VxJobProcessTest, DevelopmentModeWalksTheAgendaLocally) {
  VxJob job;
  job.setId(40);
  job.setName("dev_job");
  for (const char* name : {"1-5", "6-10"}) {
    auto* work = new VxWork;
    work->setName(name);
    work->setStatus(VxStatus(VX_STATUS_COMPLETE));
    job.agenda().appendOrDelete(work);
  }
  const std::string file = dir_ + "/dev.job";
  ASSERT_GT(vxWritePackFile(file.c_str(), &job, VX_PACK_FILE_BINARY), 0);
  vxSetHost(kNobody);  // nothing may be sent

  testing::internal::CaptureStdout();
  VxJob* loaded = vxLoadDevJob(file.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "loading development environment. using file: " + file + "\n");
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(vxDevelopMode());
  EXPECT_EQ(loaded->id(), 0);
  EXPECT_EQ(loaded->todo(), 2);
  EXPECT_TRUE(loaded->subjobStatus().isPending());
  EXPECT_TRUE(vxCurrentSubjob()->status().isPending());
  EXPECT_EQ(str(loaded->name()), "dev_job");

  struct Step {
    const char* name;
    int status;
    const char* out;
  };
  const Step steps[] = {
      {"1-5", VX_STATUS_RUNNING, "dev - requesting work.\ngot work: 1-5\n"},
      {"6-10", VX_STATUS_RUNNING, "dev - requesting work.\ngot work: 6-10\n"},
      {"", VX_STATUS_COMPLETE, "dev - requesting work.\ndev - complete notification - job done.\n"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.out);
    VxWork work;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(vxRequestWork(&work));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), step.out);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), step.out);
    EXPECT_EQ(str(work.name()), step.name);
    EXPECT_EQ(work.status().code(), step.status);
    if (step.status == VX_STATUS_RUNNING) {
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      EXPECT_TRUE(vxReportWork(&work));
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "dev - reporting status on work: " + std::string(step.name) +
                                                            " - running\n"
                                                            "WARNING: work not set to complete.  Is this ok?\n");
    }
  }
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(vxReportJobStatus(VxStatus(VX_STATUS_COMPLETE)));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "dev - reporting status on job: complete\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "dev - reporting status on job: complete\n");
  EXPECT_TRUE(sleeps_.empty());
}

// Without an assignment the accessors answer 0 and null with an error line each, and a job-status
// report is refused.
TEST_F(VxJobProcessTest, WithoutAnAssignmentTheAccessorsAnswerNothing) {
  vxSetAssignment(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(vxCurrentJobId(), 0);
  EXPECT_EQ(vxCurrentSubId(), 0);
  EXPECT_EQ(vxCurrentJob(), nullptr);
  EXPECT_EQ(vxCurrentSubjob(), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: couldn't obtain assignment\n"
            "ERROR: couldn't obtain assignment\n"
            "ERROR: couldn't obtain assignment\n"
            "ERROR: couldn't obtain assignment\n");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(vxReportJobStatus(VxStatus(VX_STATUS_COMPLETE)));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "unable to report job...  assignment not available.\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "unable to report job...  assignment not available.\n");
}

}  // namespace

}  // namespace vx_job_process_test
