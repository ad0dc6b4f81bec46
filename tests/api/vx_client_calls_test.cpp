// The command and query calls end to end on loopback: the library's client sends to a supervisor
// stand-in on 127.0.0.61 (which also answers the worker calls at the same port), which decodes what
// arrived and answers from its script. Nothing listens on 127.0.0.62.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vx_bytes.h"
#include "vx_call_fixture.h"
#include "vx_commands.h"
#include "vx_err.h"
#include "vx_error.h"
#include "vx_filter.h"
#include "vx_host_name.h"
#include "vx_int_hash.h"
#include "vx_job_log_tree.h"
#include "vx_log_queries.h"
#include "vx_queries.h"
#include "vx_query.h"
#include "vx_repeated_frames.h"
#include "vx_settings.h"
#include "vx_stand_in.h"
#include "vx_test_text.h"

namespace vx_client_calls_test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSupervisor = "127.0.0.61";

// A list of class L holding n new default items of class T.
template <class L, class T>
L* listOf(int n) {
  auto* list = new L;
  for (int i = 0; i < n; ++i) list->appendOrDelete(new T);
  return list;
}

// The answer of a command: job ids 12 and 13, work ids of job 12 named 0001 and 0002, callback id
// 4 with call 1.
VxResult* commandAnswer() {
  auto* result = new VxResult;
  result->jobIdList().appendOrDelete(new VxJobId(12));
  result->jobIdList().appendOrDelete(new VxJobId(13));
  result->workIdList().appendOrDelete(new VxWorkId(12, "0001"));
  result->workIdList().appendOrDelete(new VxWorkId(12, "0002"));
  result->callbackIdList().appendOrDelete(new VxCallbackId(4, 1));
  return result;
}

// Everything a call may write to; a fresh set per call. The id lists hold one sentinel each (output
// lists are appended to, never emptied), which the counts leave out.
struct Outputs {
  Outputs() {
    jobIds.appendOrDelete(new VxJobId(99));
    strings.appendOrDelete(new VxString("sentinel"));
  }
  VxResult result;
  VxJobIdList jobIds;
  VxWorkIdList workIds;
  VxCallbackIdList callbackIds;
  VxJobList jobs;
  VxCallbackList callbacks;
  VxDataTableList tables;
  VxAccessList access;
  VxSupeList supervisors;
  VxStringList strings;
  VxFileList files;
  VxConfig config;
  VxHostList hosts;
  VxHistoryList history;
  VxDutyList duties;
  VxResourceList resources;
  VxAssignmentList assignments;
  VxHost host;
  VxLogList logs;
};

// The supervisor and the workers are all the stand-in at the port of usePort.
class VxClientCallsTest : public VxCallTest {
 protected:
  VxClientCallsTest() : VxCallTest("vx_calls", kSupervisor) {}
};

// One call as the table drives it.
struct CallCase {
  const char* label;
  int type;                         // the request type on the wire
  int contentClass;                 // the class of the request's content; 0: none
  int action;                       // the content command's action; 0: not a command
  std::function<VxPack*()> answer;  // the content of a good reply
  const char* word;                 // "list", "report", "config"; null: the content is not read
  int refusalNumber;                // the last error after a refusal with a text
  std::function<bool(Outputs&)> run;
  std::function<int(Outputs&)> taken;  // what the call put into its output
  int answered;                        // what a good reply puts there
  bool silent = false;                 // the content is read without a word on standard error
};

// The replies every call meets, in this order.
enum ReplyKind { kOk, kRefused, kError, kBlank, kWrongClass, kReplyKinds };
const char* const kReplyNames[] = {"ok", "refused", "error", "blank", "wrong class"};

TEST_F(VxClientCallsTest, EveryCallSendsItsRequestAndHandlesEachKindOfReply) {
  VxCommand command;  // the caller's: jobs 5 and 6
  command.jobIdList().appendOrDelete(new VxJobId(5));
  command.jobIdList().appendOrDelete(new VxJobId(6));
  VxQuery query;
  VxCommand logCommand;
  logCommand.jobIdList().appendOrDelete(new VxJobId(12));
  VxJobIdList ids;
  ids.appendOrDelete(new VxJobId(7));
  VxIntHash hash;
  hash.insert(3, "frames");
  VxStringList list;
  list.appendOrDelete(new VxString("x"));
  const VxString worker(kSupervisor);
  const Bytes commandBytes = bufferOf((command.toBuffer(), command));

  auto jobIds = [](Outputs& o) { return o.jobIds.count() - 1; };
  auto workIds = [](Outputs& o) { return o.workIds.count(); };
  auto callbackIds = [](Outputs& o) { return o.callbackIds.count(); };
  auto resultIds = [](Outputs& o) {
    return o.result.jobIdList().count() + o.result.workIdList().count() + o.result.callbackIdList().count();
  };
  auto nothing = [](Outputs&) { return 0; };
  auto result = [] { return commandAnswer(); };
  auto jobCommand = [&](int code, bool (*call)(VxCommand&, VxJobIdList&)) {
    return CallCase{"",
                    code,
                    VxCommand::kClassId,
                    code,
                    result,
                    "report",
                    100000,
                    [&command, call](Outputs& o) { return call(command, o.jobIds); },
                    jobIds,
                    2};
  };
  auto workCommand = [&](int code, bool (*call)(VxCommand&, VxWorkIdList&)) {
    return CallCase{"",
                    code,
                    VxCommand::kClassId,
                    code,
                    result,
                    "report",
                    100000,
                    [&command, call](Outputs& o) { return call(command, o.workIds); },
                    workIds,
                    2};
  };
  auto named = [](const char* label, CallCase c) {
    c.label = label;
    return c;
  };

  const CallCase cases[] = {
      named("vxRemoveJob", jobCommand(VX_COMMAND_REMOVE_JOB, vxRemoveJob)),
      named("vxKillJob", jobCommand(VX_COMMAND_KILL_JOB, vxKillJob)),
      named("vxJobCommand208", jobCommand(VX_MSG_JOB_COMMAND_208, vxJobCommand208)),
      named("vxPreemptJob", jobCommand(VX_COMMAND_PREEMPT_JOB, vxPreemptJob)),
      named("vxBlockJob", jobCommand(VX_COMMAND_BLOCK_JOB, vxBlockJob)),
      named("vxUnblockJob", jobCommand(VX_COMMAND_UNBLOCK_JOB, vxUnblockJob)),
      named("vxSuspendJob", jobCommand(VX_COMMAND_SUSPEND_JOB, vxSuspendJob)),
      named("vxResumeJob", jobCommand(VX_COMMAND_RESUME_JOB, vxResumeJob)),
      named("vxRequeueJob", jobCommand(VX_COMMAND_REQUEUE_JOB, vxRequeueJob)),
      named("vxRetryJob", jobCommand(VX_COMMAND_RETRY_JOB, vxRetryJob)),
      named("vxMigrateJob", jobCommand(VX_COMMAND_MIGRATE_JOB, vxMigrateJob)),
      named("vxShoveJob", jobCommand(VX_COMMAND_SHOVE_JOB, vxShoveJob)),
      named("vxRetireJob", jobCommand(VX_COMMAND_RETIRE_JOB, vxRetireJob)),
      named("vxResetJob", jobCommand(VX_COMMAND_RESET_JOB, vxResetJob)),
      named("vxRetryWork", workCommand(VX_COMMAND_RETRY_WORK, vxRetryWork)),
      named("vxKillWork", workCommand(VX_COMMAND_KILL_WORK, vxKillWork)),
      named("vxBlockWork", workCommand(VX_COMMAND_BLOCK_WORK, vxBlockWork)),
      named("vxUnblockWork", workCommand(VX_COMMAND_UNBLOCK_WORK, vxUnblockWork)),
      named("vxRequeueWork", workCommand(VX_COMMAND_REQUEUE_WORK, vxRequeueWork)),
      named("vxCompleteWork", workCommand(VX_COMMAND_COMPLETE_WORK, vxCompleteWork)),
      named("vxRetireWork", workCommand(VX_COMMAND_RETIRE_WORK, vxRetireWork)),
      {"vxCallbackCommand", VX_MSG_CALLBACK_COMMAND, VxCommand::kClassId, VX_MSG_CALLBACK_COMMAND, result, "report",
       100000, [&](Outputs& o) { return vxCallbackCommand(command, o.callbackIds); }, callbackIds, 1},
      {"vxRunJobCommand 221", VX_COMMAND_RESUBMIT_JOB, VxCommand::kClassId, VX_COMMAND_RESUBMIT_JOB, result, "report",
       100000, [&](Outputs& o) { return vxRunJobCommand(VX_COMMAND_RESUBMIT_JOB, command, o.jobIds); }, jobIds, 2},
      {"vxWorkCommandCode 606", VX_COMMAND_INTERRUPT_WORK, VxCommand::kClassId, VX_COMMAND_INTERRUPT_WORK, result,
       "report", 100000, [&](Outputs& o) { return vxWorkCommandCode(VX_COMMAND_INTERRUPT_WORK, command, o.workIds); },
       workIds, 2},
      {"vxJobCommandCode 217", VX_COMMAND_RESUME_JOB, VxCommand::kClassId, VX_COMMAND_RESUME_JOB, result, "report",
       100000, [&](Outputs& o) { return vxJobCommandCode(VX_COMMAND_RESUME_JOB, command, o.jobIds); }, jobIds, 2},
      {"vxRunWorkCommand 612", VX_COMMAND_RESUME_WORK, VxCommand::kClassId, VX_COMMAND_RESUME_WORK, result, "report",
       100000, [&](Outputs& o) { return vxRunWorkCommand(VX_COMMAND_RESUME_WORK, command, o.workIds); }, workIds, 2},
      {"vxRunCallbackCommand 802", VX_MSG_CALLBACK_COMMAND, VxCommand::kClassId, VX_MSG_CALLBACK_COMMAND, result,
       "report", 100000,
       [&](Outputs& o) { return vxRunCallbackCommand(VX_MSG_CALLBACK_COMMAND, command, o.callbackIds); }, callbackIds,
       1},
      {"vxWorkCommand 611", VX_COMMAND_SUSPEND_WORK, VxCommand::kClassId, VX_COMMAND_SUSPEND_WORK, result, "report",
       100000,
       [&](Outputs& o) {
         command.setAction(VX_COMMAND_SUSPEND_WORK);
         return vxWorkCommand(command, o.result);
       },
       resultIds, 5},
      {"vxCommand 226", VX_COMMAND_FAIL_JOB, VxCommand::kClassId, VX_COMMAND_FAIL_JOB, result, "report", 100000,
       [&](Outputs& o) {
         command.setAction(VX_COMMAND_FAIL_JOB);
         return vxCommand(command, o.result);
       },
       resultIds, 5},
      {"vxCommand 290", VX_COMMAND_BUMP_JOB, VxBumpCommand::kClassId, VX_MSG_BUMP_JOB_TOP, result, "report", 100000,
       [&](Outputs& o) {
         command.setAction(VX_MSG_BUMP_JOB_TOP);
         return vxJobCommand(command, o.result);
       },
       resultIds, 5},
      {"vxBumpJobTop", VX_COMMAND_BUMP_JOB, VxBumpCommand::kClassId, VX_MSG_BUMP_JOB_TOP, result, "report", 100000,
       [&](Outputs& o) {
         command.setAction(VX_MSG_BUMP_JOB_TOP);  // what the copy carries; the call sets the direction
         return vxBumpJobTop(command, o.jobIds);
       },
       jobIds, 2},
      {"vxBumpJobBottom", VX_COMMAND_BUMP_JOB, VxBumpCommand::kClassId, VX_MSG_BUMP_JOB_BOTTOM, result, "report",
       100000,
       [&](Outputs& o) {
         command.setAction(VX_MSG_BUMP_JOB_BOTTOM);  // what the copy carries; the call sets the direction
         return vxBumpJobBottom(command, o.jobIds);
       },
       jobIds, 2},
      {"vxModifyJob", VX_COMMAND_MODIFY_JOB, VxQuery::kClassId, 0, result, "report", 100000,
       [&](Outputs& o) { return vxModifyJob(query, o.jobIds); }, jobIds, 2},
      {"vxRequest1032", VX_MSG_SIGNAL_1032, 0, 0, result, nullptr, 100000, [](Outputs&) { return vxRequest1032(); },
       nothing, 0},
      {"vxQueryJobs", VX_MSG_QUERY_JOBS, VxQuery::kClassId, 0, [] { return listOf<VxJobList, VxJob>(2); }, "list",
       100000, [&](Outputs& o) { return vxQueryJobs(query, o.jobs); }, [](Outputs& o) { return o.jobs.count(); }, 2},
      {"vxQueryJobs1002", VX_MSG_QUERY_JOBS_1002, VxQuery::kClassId, 0, [] { return listOf<VxJobList, VxJob>(3); },
       "list", 100000, [&](Outputs& o) { return vxQueryJobs1002(query, o.jobs); },
       [](Outputs& o) { return o.jobs.count(); }, 3},
      {"vxQueryHosts", VX_MSG_QUERY_HOSTS, VxQuery::kClassId, 0, [] { return listOf<VxHostList, VxHost>(2); }, "list",
       100000, [&](Outputs& o) { return vxQueryHosts(query, o.hosts); }, [](Outputs& o) { return o.hosts.count(); }, 2},
      {"vxQueryHosts1003", VX_MSG_QUERY_HOSTS_1003, VxQuery::kClassId, 0, [] { return listOf<VxHostList, VxHost>(1); },
       "list", 100000, [&](Outputs& o) { return vxQueryHosts1003(query, o.hosts); },
       [](Outputs& o) { return o.hosts.count(); }, 1},
      {"vxQueryHistory", VX_MSG_QUERY_HISTORY, VxQuery::kClassId, 0, [] { return listOf<VxHistoryList, VxHistory>(2); },
       "list", 100000, [&](Outputs& o) { return vxQueryHistory(query, o.history); },
       [](Outputs& o) { return o.history.count(); }, 2},
      {"vxQueryDuties", VX_MSG_QUERY_DUTIES, 0, 0, [] { return listOf<VxDutyList, VxDuty>(2); }, "list", 100000,
       [](Outputs& o) { return vxQueryDuties(o.duties); }, [](Outputs& o) { return o.duties.count(); }, 2},
      {"vxQueryResources", VX_MSG_QUERY_RESOURCES, 0, 0, [] { return listOf<VxResourceList, VxResource>(2); }, "list",
       100000, [](Outputs& o) { return vxQueryResources(o.resources); }, [](Outputs& o) { return o.resources.count(); },
       2},
      {"vxWorkerAssignments", VX_MSG_QUERY_ASSIGNMENTS, 0, 0, [] { return listOf<VxAssignmentList, VxAssignment>(2); },
       "list", 100000, [&](Outputs& o) { return vxWorkerAssignments(worker, o.assignments); },
       [](Outputs& o) { return o.assignments.count(); }, 2},
      {"vxWorkerAssignmentsQuiet", VX_MSG_QUERY_ASSIGNMENTS, 0, 0,
       [] { return listOf<VxAssignmentList, VxAssignment>(1); }, nullptr, 100000,
       [&](Outputs& o) { return vxWorkerAssignmentsQuiet(worker, o.assignments); },
       [](Outputs& o) { return o.assignments.count(); }, 1, true},
      {"vxWorkerHost", VX_MSG_QUERY_HOSTS, 0, 0,
       [] {
         auto* host = new VxHost;
         host->setName("render7");
         return host;
       },
       nullptr, 100000, [&](Outputs& o) { return vxWorkerHost(worker, o.host); },
       [](Outputs& o) { return o.host.name().length() > 0 ? 1 : 0; }, 1, true},
      {"vxQueryStatusLogs", VX_MSG_QUERY_STATUS_LOG, VxCommand::kClassId, 0, [] { return listOf<VxLogList, VxLog>(2); },
       "list", 100000, [&](Outputs& o) { return vxQueryStatusLogs(logCommand, o.logs); },
       [](Outputs& o) { return o.logs.count(); }, 2},
      {"vxQueryCallbacks", VX_MSG_QUERY_CALLBACKS, VxJobIdList::kClassId, 0,
       [] { return listOf<VxCallbackList, VxCallback>(2); }, "list", 100000,
       [&](Outputs& o) { return vxQueryCallbacks(ids, o.callbacks); }, [](Outputs& o) { return o.callbacks.count(); },
       2},
      {"vxQueryDataTables", VX_MSG_QUERY_DATA_TABLES, 0, 0, [] { return listOf<VxDataTableList, VxDataTable>(2); },
       "list", 100000, [](Outputs& o) { return vxQueryDataTables(o.tables); },
       [](Outputs& o) { return o.tables.count(); }, 2},
      {"vxQueryJobDataTables", VX_MSG_QUERY_JOB_DATA_TABLES, VxJobIdList::kClassId, 0,
       [] { return listOf<VxDataTableList, VxDataTable>(1); }, "list", 100000,
       [&](Outputs& o) { return vxQueryJobDataTables(ids, o.tables); }, [](Outputs& o) { return o.tables.count(); }, 1},
      {"vxQueryAccess", VX_MSG_QUERY_ACCESS, 0, 0, [] { return listOf<VxAccessList, VxAccess>(2); }, "list", 100000,
       [](Outputs& o) { return vxQueryAccess(o.access); }, [](Outputs& o) { return o.access.count(); }, 2},
      {"vxQuerySupervisors", VX_MSG_QUERY_SUPERVISORS, 0, 0, [] { return listOf<VxSupeList, VxSupe>(2); }, "list",
       100000, [](Outputs& o) { return vxQuerySupervisors(o.supervisors); },
       [](Outputs& o) { return o.supervisors.count(); }, 2},
      {"vxQueryStrings", VX_MSG_QUERY_STRINGS, VxStringList::kClassId, 0,
       [] { return listOf<VxStringList, VxString>(2); }, "list", 100000,
       [](Outputs& o) { return vxQueryStrings("frames", o.strings); }, [](Outputs& o) { return o.strings.count() - 1; },
       2},
      {"vxQueryStrings1403", VX_MSG_QUERY_STRINGS_1403, 0, 0, [] { return listOf<VxStringList, VxString>(3); }, "list",
       100000, [](Outputs& o) { return vxQueryStrings1403(o.strings); },
       [](Outputs& o) { return o.strings.count() - 1; }, 3},
      {"vxQueryFiles", VX_MSG_QUERY_FILES, VxStringList::kClassId, 0, [] { return listOf<VxFileList, VxFile>(2); },
       "list", 100000, [&](Outputs& o) { return vxQueryFiles(list, o.files); },
       [](Outputs& o) { return o.files.count(); }, 2},
      {"vxSupervisorConfig", VX_MSG_QUERY_CONFIG, 0, 0,
       [] {
         auto* config = new VxConfig;
         config->set("worker_port", "9001");
         return config;
       },
       "config", 100000, [](Outputs& o) { return vxSupervisorConfig(o.config); },
       [](Outputs& o) { return o.config.count(); }, 1},
      {"vxWorkerConfig", VX_MSG_QUERY_CONFIG, 0, 0,
       [] {
         auto* config = new VxConfig;
         config->set("a", "1");
         config->set("b", "2");
         return config;
       },
       "config", 100000, [&](Outputs& o) { return vxWorkerConfig(worker, o.config); },
       [](Outputs& o) { return o.config.count(); }, 2},
      {"vxSendHash1004", VX_MSG_HASH_1004, VxIntHash::kClassId, 0, result, nullptr, 100000,
       [&](Outputs&) { return vxSendHash1004(hash); }, nothing, 0},
      {"vxSendWorkerHash1010", VX_MSG_WORKER_HASH_1010, VxIntHash::kClassId, 0, result, nullptr, 100000,
       [&](Outputs&) { return vxSendWorkerHash1010(hash, worker); }, nothing, 0},
      {"vxSendList1014", VX_MSG_LIST_1014, VxStringList::kClassId, 0, result, nullptr, VX_ERROR_ACCESS_DENIED,
       [&](Outputs&) { return vxSendList1014(list); }, nothing, 0},
      {"vxSendList1038", VX_MSG_LIST_1038, VxStringList::kClassId, 0, result, nullptr, VX_ERROR_ACCESS_DENIED,
       [&](Outputs&) { return vxSendList1038(list); }, nothing, 0},
      {"vxSendList1001Alias", VX_MSG_LIST_1001, VxStringList::kClassId, 0, result, nullptr, VX_ERROR_ACCESS_DENIED,
       [&](Outputs&) { return vxSendList1001Alias(list); }, nothing, 0},
  };

  // The record a call sends as it was given (a command's content is checked by its action).
  VxStringList question;
  question.appendOrDelete(new VxString("frames"));
  auto callersRecord = [&](const CallCase& c) -> VxPack* {
    if (c.type == VX_MSG_QUERY_STRINGS) return &question;
    switch (c.contentClass) {
      case VxQuery::kClassId: return &query;
      case VxJobIdList::kClassId: return &ids;
      case VxStringList::kClassId: return &list;
      case VxIntHash::kClassId: return &hash;
      default: return nullptr;
    }
  };

  VxError refusal("not today");
  VxHostName stranger(VxString("elsewhere"));
  for (const CallCase& c : cases) {
    const std::unique_ptr<VxPack> answer(c.answer());
    VxStandIn standIn({VxStandInReply::ok(*answer), VxStandInReply::message(VX_MSG_REPLY_REFUSED, refusal),
                       VxStandInReply::error("disk full"), VxStandInReply::ok(), VxStandInReply::ok(stranger)});
    ASSERT_TRUE(standIn.start(kSupervisor)) << c.label;
    usePort(standIn.port());

    for (int kind = kOk; kind < kReplyKinds; ++kind) {
      const std::string label = std::string(c.label) + ", " + kReplyNames[kind];
      Outputs out;
      vxLastError() = VxErr();
      testing::internal::CaptureStderr();
      const bool passed = c.run(out);
      const std::string said = testing::internal::GetCapturedStderr();

      // What was sent.
      ASSERT_EQ(standIn.requestCount(), kind + 1) << label;
      const VxMessage& sent = standIn.request(kind).message;
      EXPECT_EQ(sent.tag(), c.type) << label;
      if (c.contentClass == 0) {
        EXPECT_EQ(sent.content(), nullptr) << label;
      } else {
        ASSERT_NE(sent.content(), nullptr) << label;
        EXPECT_EQ(sent.content()->classId(), c.contentClass) << label;
        EXPECT_EQ(sent.contentType(), c.contentClass) << label;
        if (VxPack* record = callersRecord(c)) {
          record->toBuffer();
          sent.content()->toBuffer();
          EXPECT_EQ(bufferOf(*sent.content()), bufferOf(*record)) << label;
        }
      }
      if (c.action != 0) {
        const auto* sentCommand = static_cast<const VxCommand*>(sent.content());
        EXPECT_EQ(sentCommand->action(), c.action) << label;
        EXPECT_EQ(sentCommand->jobIdList().count(), 2) << label;
        if (c.contentClass == VxBumpCommand::kClassId) {
          EXPECT_EQ(static_cast<const VxBumpCommand*>(sent.content())->direction(),
                    c.action == VX_MSG_BUMP_JOB_TOP ? VxBumpCommand::kTop : VxBumpCommand::kBottom)
              << label;
        }
      }

      // What the call made of the reply.
      const bool readsContent = c.word != nullptr || c.silent;
      const bool passes = kind == kOk || (!readsContent && (kind == kBlank || kind == kWrongClass));
      EXPECT_EQ(passed, passes) << label;
      EXPECT_EQ(c.taken(out), kind == kOk ? c.answered : 0) << label;
      std::string expectedSaid;
      if (c.word != nullptr && kind == kBlank) expectedSaid = "ERROR: data returned blank\n";
      if (c.word != nullptr && kind == kWrongClass)
        expectedSaid = std::string("ERROR: ") + c.word + " object returned invalid. - " +
                       std::to_string(VxHostName::kClassId) + "\n";
      EXPECT_EQ(said, expectedSaid) << label;
      const VxErr& last = vxLastError();
      if (kind == kRefused) {
        EXPECT_EQ(last.number(), c.refusalNumber) << label;
        EXPECT_EQ(str(last.message()), c.refusalNumber == VX_ERROR_PEER ? "not today" : "access denied") << label;
      } else if (kind == kError) {
        EXPECT_EQ(last.number(), VX_ERROR_PEER) << label;
        EXPECT_EQ(str(last.message()), "disk full") << label;
      } else {
        EXPECT_EQ(last.number(), 0) << label;
      }
      // Output lists keep what they held.
      EXPECT_EQ(out.jobIds.get(0)->id(), 99) << label;
    }
    // The caller's records stay the caller's, unchanged apart from a command's action.
    command.setAction(0);
    command.toBuffer();
    EXPECT_EQ(bufferOf(command), commandBytes) << c.label;
  }
  EXPECT_TRUE(sleeps_.empty());
}

std::vector<int> idsOf(const VxJobIdList& list) {
  std::vector<int> ids;
  for (int i = 0; i < list.count(); ++i) ids.push_back(list.get(i)->id());
  return ids;
}

// An older supervisor (version 529 or below) answers a command with a bare id list; from 530 on
// only a VxResult is an answer. Refusals and errors fail at every version.
TEST_F(VxClientCallsTest, CommandRepliesByVersion) {
  constexpr int kOlder = VX_RESULT_REPLY_VERSION - 1;
  VxJobIdList jobIds;
  jobIds.appendOrDelete(new VxJobId(12));
  jobIds.appendOrDelete(new VxJobId(13));
  VxWorkIdList workIds;
  workIds.appendOrDelete(new VxWorkId(12, "0001"));
  std::unique_ptr<VxResult> answer(commandAnswer());
  VxHostName stranger(VxString("elsewhere"));
  VxError refusal("not today");
  VxError failure("disk full");
  struct Case {
    const char* label;
    VxStandInReply reply;
    bool passes;
    std::vector<int> jobs;  // the result's job ids
    int works;              // the result's work ids
    int lastError;
    const char* said;
  };
  const Case cases[] = {
      {"result", VxStandInReply::ok(*answer), true, {12, 13}, 2, 0, ""},
      {"older: job ids", VxStandInReply::message(VX_MSG_REPLY_OK, jobIds, kOlder), true, {12, 13}, 0, 0, ""},
      {"older: work ids", VxStandInReply::message(VX_MSG_REPLY_OK, workIds, kOlder), true, {}, 1, 0, ""},
      {"older: another record", VxStandInReply::message(VX_MSG_REPLY_OK, stranger, kOlder), true, {}, 0, 0, ""},
      {"older: refused",
       VxStandInReply::message(VX_MSG_REPLY_REFUSED, refusal, kOlder),
       false,
       {},
       0,
       VX_ERROR_PEER,
       ""},
      {"older: error", VxStandInReply::message(VX_MSG_REPLY_ERROR, failure, kOlder), false, {}, 0, VX_ERROR_PEER, ""},
      {"bare job ids", VxStandInReply::ok(jobIds), false, {}, 0, 0, "ERROR: report object returned invalid. - 18\n"},
      {"refused, no content", VxStandInReply::refusedTag(), false, {}, 0, VX_ERROR_UNSPECIFIED, ""},
  };
  for (const Case& c : cases) {
    VxStandIn standIn({c.reply});
    ASSERT_TRUE(standIn.start(kSupervisor)) << c.label;
    usePort(standIn.port());
    vxLastError() = VxErr();
    VxCommand command(VX_COMMAND_KILL_JOB);
    VxResult result;
    testing::internal::CaptureStderr();
    EXPECT_EQ(vxCommand(command, result), c.passes) << c.label;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.label;
    EXPECT_EQ(idsOf(result.jobIdList()), c.jobs) << c.label;
    EXPECT_EQ(result.workIdList().count(), c.works) << c.label;
    EXPECT_EQ(vxLastError().number(), c.lastError) << c.label;
  }

  // A job command given work ids by an older supervisor moves none into the caller's job ids.
  VxStandIn standIn({VxStandInReply::message(VX_MSG_REPLY_OK, workIds, kOlder)});
  ASSERT_TRUE(standIn.start(kSupervisor));
  usePort(standIn.port());
  VxCommand command;
  VxJobIdList out;
  EXPECT_TRUE(vxKillJob(command, out));
  EXPECT_EQ(out.count(), 0);
  EXPECT_EQ(command.action(), VX_COMMAND_KILL_JOB);
}

// A bump is sent as 223 with a copy of the command: its lists and filters, and the direction.
TEST_F(VxClientCallsTest, ABumpCarriesTheWholeCommand) {
  VxStandIn standIn;
  ASSERT_TRUE(standIn.start(kSupervisor));
  usePort(standIn.port());
  VxCommand command(VX_MSG_BUMP_JOB_TOP);
  command.jobIdList().appendOrDelete(new VxJobId(5, 2));
  command.workIdList().appendOrDelete(new VxWorkId(5, "0010"));
  command.filterList().appendOrDelete(new VxFilter("user"));
  command.setLimit(3);
  VxResult result;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(vxCommand(command, result));  // ok without content
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: data returned blank\n");
  ASSERT_EQ(standIn.requestCount(), 1);
  const VxMessage& sent = standIn.request(0).message;
  EXPECT_EQ(sent.tag(), VX_COMMAND_BUMP_JOB);
  ASSERT_NE(sent.contentOf(VxBumpCommand::kClassId), nullptr);
  VxBumpCommand expected;
  static_cast<VxCommand&>(expected) = command;
  expected.setDirection(VxBumpCommand::kTop);
  expected.toBuffer();
  sent.content()->toBuffer();
  EXPECT_EQ(bufferOf(*sent.content()), bufferOf(expected));
}

// An action that is no command code never reaches the network; the log line is its only trace.
TEST_F(VxClientCallsTest, UnknownCommandCodesAreNotSent) {
  VxStandIn standIn;
  ASSERT_TRUE(standIn.start(kSupervisor));
  usePort(standIn.port());
  for (int code : {0, 212, 222, 600, 602, 603, 616, 801, VX_MSG_SIGNAL_1032}) {
    VxCommand command(code);
    VxResult result;
    testing::internal::CaptureStdout();  // the log stream, without a file of its own
    testing::internal::CaptureStderr();
    EXPECT_FALSE(vxCommand(command, result)) << code;
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << code;
    const std::string line = "ERROR: unknown command: " + std::to_string(code) + "\n";
    ASSERT_GE(logged.size(), line.size()) << code;
    EXPECT_EQ(logged.substr(logged.size() - line.size()), line) << code;
    EXPECT_EQ(logged.find('\n'), logged.size() - 1) << code;  // one line
  }
  EXPECT_EQ(standIn.exchangeCount(), 0);
}

// The codes vxCommand sends, at the edges of each run of codes.
TEST(VxIsCommandCode, TheRunsOfCodesAndTheirEdges) {
  const struct {
    int code;
    bool command;
  } cases[] = {
      {200, false}, {201, true},  {202, false}, {206, false}, {207, true},  {208, true},   {211, true},
      {212, false}, {214, false}, {215, true},  {217, true},  {218, false}, {219, true},   {221, true},
      {222, false}, {223, true},  {227, true},  {228, false}, {230, false}, {231, true},   {232, false},
      {289, false}, {290, true},  {291, true},  {292, false}, {603, false}, {604, true},   {615, true},
      {616, false}, {801, false}, {802, true},  {803, false}, {0, false},   {-201, false},
  };
  for (const auto& c : cases) EXPECT_EQ(vxIsCommandCode(c.code), c.command) << c.code;
}

// The calls that print a line of their own when their peer gave no reply, each with the line it
// writes on standard error ("" for none; vxWorkerAssignments writes "Could not talk to worker" on
// standard output), the worker being `worker`. What they fill goes to `out`.
struct LinedCall {
  const char* label;
  std::function<bool()> run;
  const char* said;
};
class LinedCalls {
 public:
  explicit LinedCalls(const char* worker) : worker_(worker) {}
  std::vector<LinedCall> calls() {
    return {
        {"vxQueryJobs", [&] { return vxQueryJobs(query_, out.jobs); }, "ERROR: unable to contact supervisor.\n"},
        {"vxQueryAccess", [&] { return vxQueryAccess(out.access); }, "ERROR: unable to contact supervisor.\n"},
        {"vxQueryStrings1403", [&] { return vxQueryStrings1403(out.strings); },
         "ERROR: unable to contact supervisor.\n"},
        {"vxQueryFiles", [&] { return vxQueryFiles(list_, out.files); }, "ERROR: unable to contact supervisor.\n"},
        {"vxSupervisorConfig", [&] { return vxSupervisorConfig(out.config); },
         "ERROR: unable to contact supervisor.\n"},
        {"vxWorkerConfig", [&] { return vxWorkerConfig(worker_, out.config); }, "ERROR: unable to contact worker.\n"},
        {"vxSendList1014", [&] { return vxSendList1014(list_); }, "ERROR: unable to contact supervisor.\n"},
        {"vxSendList1038", [&] { return vxSendList1038(list_); }, "ERROR: unable to contact supervisor.\n"},
        {"vxSendList1001", [&] { return vxSendList1001(list_); }, "ERROR: unable to contact supervisor.\n"},
        {"vxQueryDuties", [&] { return vxQueryDuties(out.duties); }, "ERROR: unable to contact supervisor.\n"},
        {"vxQueryResources", [&] { return vxQueryResources(out.resources); }, "ERROR: unable to contact supervisor.\n"},
        {"vxQueryJobs1002", [&] { return vxQueryJobs1002(query_, out.jobs); }, ""},
        {"vxQueryHosts", [&] { return vxQueryHosts(query_, out.hosts); }, ""},
        {"vxWorkerAssignments", [&] { return vxWorkerAssignments(worker_, out.assignments); }, ""},
        {"vxWorkerAssignmentsQuiet", [&] { return vxWorkerAssignmentsQuiet(worker_, out.assignments); }, ""},
        {"vxWorkerHost", [&] { return vxWorkerHost(worker_, out.host); }, ""},
        {"vxQuerySupervisors", [&] { return vxQuerySupervisors(out.supervisors); }, ""},
        {"vxSendHash1004", [&] { return vxSendHash1004(list_); }, ""},
        {"vxSendWorkerHash1010", [&] { return vxSendWorkerHash1010(list_, worker_); }, ""},
        {"vxKillJob", [&] { return vxKillJob(command_, out.jobIds); }, ""},
        {"vxRequest1032", [] { return vxRequest1032(); }, ""},
    };
  }
  Outputs out;

 private:
  VxQuery query_;
  VxStringList list_;
  VxCommand command_;
  const VxString worker_;
};

const char* const kCouldNotTalk = "Could not talk to worker\n";

// With nobody listening, the calls that name a line print it; none touches the last error.
TEST_F(VxClientCallsTest, UnreachablePeers) {
  constexpr const char* kNobody = "127.0.0.62";  // nothing listens there, at any port
  constexpr int kAnyPort = 50001;
  vxSetHost(kNobody);
  usePort(kAnyPort);
  LinedCalls calls(kNobody);
  for (const auto& c : calls.calls()) {
    vxLastError().setNumber(7);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.run()) << c.label;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.label;
    // Standard output also carries the library log's lines, when the log has no file.
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown.find(kCouldNotTalk) != std::string::npos, std::string(c.label) == "vxWorkerAssignments") << c.label;
    EXPECT_EQ(vxLastError().number(), 7) << c.label;
  }
  EXPECT_EQ(calls.out.jobIds.count(), 1);
  vxSetHost("");
}

// A peer that answered past the read budget was reached: the same calls send once each, print
// none of their lines and leave the last error 2059.
TEST_F(VxClientCallsTest, APeerThatAnsweredPastTheReadBudgetWasReached) {
  VxStandIn standIn({VxStandInReply::bytes(pastTheReadBudget(VX_MSG_REPLY_OK))});
  ASSERT_TRUE(standIn.start(kSupervisor));
  usePort(standIn.port());
  LinedCalls calls(kSupervisor);
  for (const auto& c : calls.calls()) {
    const int before = standIn.requestCount();
    vxLastError().setNumber(7);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.run()) << c.label;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.label;
    EXPECT_EQ(testing::internal::GetCapturedStdout().find(kCouldNotTalk), std::string::npos) << c.label;
    EXPECT_EQ(vxLastError().number(), VX_ERROR_REPLY_BUDGET) << c.label;
    EXPECT_EQ(standIn.requestCount(), before + 1) << c.label;
  }
  EXPECT_EQ(calls.out.jobIds.count(), 1);
}

// A busy or failed reply past the read budget is the client's refusal, as within the budget: the
// same calls send once each, print their lines as for a peer not reached ("Could not talk to
// worker" too) and leave the last error as it was.
TEST_F(VxClientCallsTest, ABusyOrFailedReplyPastTheReadBudgetIsARefusal) {
  for (int tag : {VX_MSG_REPLY_BUSY, VX_MSG_REPLY_FAILED}) {
    VxStandIn standIn({VxStandInReply::bytes(pastTheReadBudget(tag))});
    ASSERT_TRUE(standIn.start(kSupervisor));
    usePort(standIn.port());
    LinedCalls calls(kSupervisor);
    for (const auto& c : calls.calls()) {
      const std::string label = std::string(c.label) + ", tag " + std::to_string(tag);
      const int before = standIn.requestCount();
      vxLastError().setNumber(7);
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      EXPECT_FALSE(c.run()) << label;
      EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << label;
      const std::string shown = testing::internal::GetCapturedStdout();
      EXPECT_EQ(shown.find(kCouldNotTalk) != std::string::npos, std::string(c.label) == "vxWorkerAssignments") << label;
      EXPECT_EQ(vxLastError().number(), 7) << label;
      EXPECT_EQ(standIn.requestCount(), before + 1) << label;
    }
    EXPECT_EQ(calls.out.jobIds.count(), 1) << tag;
  }
}

// A log piece of a subjob with `n` copies of the character.
VxLog* piece(int job, int sub, int n, char c) {
  auto* log = new VxLog;
  log->setJobId(job);
  log->setSubId(sub);
  log->setData(VxString(std::string(static_cast<size_t>(n), c).c_str()));
  return log;
}

// An ok reply carrying the pieces (deleted after packing).
VxStandInReply slice(std::initializer_list<VxLog*> pieces) {
  VxLogList list;
  for (VxLog* p : pieces) list.appendOrDelete(p);
  return VxStandInReply::ok(list);
}

// The first field of the command's last filter of that name, "-" when there is none.
std::string filterText(const VxCommand& command, const char* name) {
  std::string text = "-";
  for (int i = 0; i < command.filterList().count(); ++i) {
    const VxFilter* filter = command.filterList().get(i);
    if (filter->name().equals(name)) text = filter->fields().count() > 0 ? str(filter->fields().get(0)->name()) : "";
  }
  return text;
}

std::vector<std::string> piecesOf(const VxLogList& logs) {
  std::vector<std::string> out;
  for (int i = 0; i < logs.count(); ++i) {
    const VxLog& log = *logs.get(i);
    out.push_back(std::to_string(log.jobId()) + "_" + std::to_string(log.subId()) + ":" +
                  std::to_string(log.data().length()) + (log.data().length() > 0 ? str(log.data()).substr(0, 1) : ""));
  }
  return out;
}

// The paged log queries ask slice after slice from the supervisor, moving the position on by the
// longest text of each slice, until a slice brings none; a command with a length filter is sent
// once.
// The supervisor and the worker listen at ports of their own here, so a call that asks the wrong
// one is seen: worker calls reach worker_port, supervisor calls supervisor_port, and 101 and 111
// each go to both, by call.
TEST_F(VxClientCallsTest, EachCallReachesThePortOfItsPeer) {
  VxStandIn supervisor;
  VxStandIn workerStandIn;
  ASSERT_TRUE(supervisor.start(kSupervisor));
  ASSERT_TRUE(workerStandIn.start(kSupervisor));
  writeConf("supervisor_port = " + std::to_string(supervisor.port()) +
            "\nworker_port = " + std::to_string(workerStandIn.port()) + "\n");
  const VxString worker(kSupervisor);
  VxQuery query;
  VxIntHash hash;
  enum Peer { kToSupervisor, kToWorker };
  const struct {
    const char* label;
    Peer peer;
    int type;
    std::function<bool(Outputs&)> run;
  } cases[] = {
      {"vxWorkerAssignments", kToWorker, VX_MSG_QUERY_ASSIGNMENTS,
       [&](Outputs& o) { return vxWorkerAssignments(worker, o.assignments); }},
      {"vxWorkerAssignmentsQuiet", kToWorker, VX_MSG_QUERY_ASSIGNMENTS,
       [&](Outputs& o) { return vxWorkerAssignmentsQuiet(worker, o.assignments); }},
      {"vxWorkerHost", kToWorker, VX_MSG_QUERY_HOSTS, [&](Outputs& o) { return vxWorkerHost(worker, o.host); }},
      {"vxQueryHosts", kToSupervisor, VX_MSG_QUERY_HOSTS, [&](Outputs& o) { return vxQueryHosts(query, o.hosts); }},
      {"vxWorkerConfig", kToWorker, VX_MSG_QUERY_CONFIG, [&](Outputs& o) { return vxWorkerConfig(worker, o.config); }},
      {"vxSupervisorConfig", kToSupervisor, VX_MSG_QUERY_CONFIG,
       [&](Outputs& o) { return vxSupervisorConfig(o.config); }},
      {"vxSendWorkerHash1010", kToWorker, VX_MSG_WORKER_HASH_1010,
       [&](Outputs&) { return vxSendWorkerHash1010(hash, worker); }},
      {"vxSendHash1004", kToSupervisor, VX_MSG_HASH_1004, [&](Outputs&) { return vxSendHash1004(hash); }},
      {"vxQueryDuties", kToSupervisor, VX_MSG_QUERY_DUTIES, [&](Outputs& o) { return vxQueryDuties(o.duties); }},
  };
  for (const auto& c : cases) {
    const int before[] = {supervisor.requestCount(), workerStandIn.requestCount()};
    Outputs out;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    c.run(out);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    VxStandIn& asked = c.peer == kToWorker ? workerStandIn : supervisor;
    const VxStandIn& other = c.peer == kToWorker ? supervisor : workerStandIn;
    ASSERT_EQ(asked.requestCount(), before[c.peer] + 1) << c.label;
    EXPECT_EQ(other.requestCount(), before[1 - c.peer]) << c.label;
    EXPECT_EQ(asked.request(before[c.peer]).message.tag(), c.type) << c.label;
  }
}

TEST_F(VxClientCallsTest, LogPagingAcrossSlices) {
  struct Case {
    const char* label;
    std::vector<std::pair<const char*, const char*>> filters;  // the command's own, name and field
    std::vector<VxStandInReply> script;
    bool passes;
    std::vector<std::string> positions;  // the "pos" field of each request sent, "-": none
    std::vector<std::string> lengths;    // the "len" field of each request sent
    std::vector<std::string> logs;       // the caller's list after: job_sub:length and first character
  };
  const std::string full = std::to_string(VX_LOG_SLICE);
  Case cases[] = {
      {"two subjobs over three slices",
       {},
       {slice({piece(12, 0, 1000, 'a'), piece(12, 1, 300, 'b')}), slice({piece(12, 0, 50, 'c'), piece(12, 1, 0, 'x')}),
        slice({piece(12, 0, 0, 'x')})},
       true,
       {"0", "1000", "1050"},
       {full, full, full},
       {"sentinel", "12_0:1050a", "12_1:300b"}},
      {"a later slice brings a new subjob",
       {{"user", "kim"}},
       {slice({piece(12, 0, 10, 'a')}), slice({piece(12, 2, 5, 'e')}), slice({})},
       true,
       {"0", "10", "15"},
       {full, full, full},
       {"sentinel", "12_0:10a", "12_2:5e"}},
      {"the caller's position",
       {{"pos", "500"}},
       {slice({piece(12, 0, 20, 'a')}), slice({piece(12, 0, 0, 'x')})},
       true,
       {"500", "520"},
       {full, full},
       {"sentinel", "12_0:20a"}},
      // A negative position counts as 0, so the next slice starts where the first one ended.
      {"a negative position",
       {{"pos", "-5"}},
       {slice({piece(12, 0, 20, 'a')}), slice({})},
       true,
       {"0", "20"},
       {full, full},
       {"sentinel", "12_0:20a"}},
      {"the last position filter counts",
       {{"pos", "7"}, {"pos", "500"}},
       {slice({piece(12, 0, 20, 'a')}), slice({})},
       true,
       {"500", "520"},
       {full, full},
       {"sentinel", "12_0:20a"}},
      // A peer that never runs dry ends the pages where the position would pass what an int holds.
      {"a position near the end of an int",
       {{"pos", "2147483000"}},
       {slice({piece(12, 0, 1000, 'a')}), slice({piece(12, 0, 5, 'b')})},
       true,
       {"2147483000"},
       {full},
       {"sentinel", "12_0:1000a"}},
      {"nothing in the first slice", {}, {slice({piece(12, 0, 0, 'x')})}, true, {"0"}, {full}, {"sentinel", "12_0:0"}},
      {"a length filter: sent once",
       {{"len", "100"}, {"pos", "40"}},
       {slice({piece(12, 0, 100, 'a')}), slice({piece(12, 0, 100, 'b')})},
       true,
       {"40"},
       {"100"},
       {"sentinel", "12_0:100a"}},
      {"a length filter alone",
       {{"len", "100"}},
       {slice({piece(12, 0, 100, 'a')})},
       true,
       {"-"},
       {"100"},
       {"sentinel", "12_0:100a"}},
      {"a failed slice keeps the earlier ones",
       {},
       {slice({piece(12, 0, 30, 'a')}), VxStandInReply::error("disk full")},
       false,
       {"0", "30"},
       {full, full},
       {"sentinel", "12_0:30a"}},
      {"a slice of another class",
       {},
       {slice({piece(12, 0, 30, 'a')}), VxStandInReply::ok(*std::make_unique<VxStringList>())},
       false,
       {"0", "30"},
       {full, full},
       {"sentinel", "12_0:30a"}},
  };
  for (Case& c : cases) {
    for (int type : {VX_MSG_QUERY_OUT_LOG, VX_MSG_QUERY_ERR_LOG}) {
      const std::string label = std::string(c.label) + ", " + std::to_string(type);
      VxStandIn standIn(c.script);
      ASSERT_TRUE(standIn.start(kSupervisor)) << label;
      usePort(standIn.port());
      VxCommand command;
      command.jobIdList().appendOrDelete(new VxJobId(12));
      for (const auto& f : c.filters) command.filterList().appendOrDelete(new VxFilter(f.first, f.second));
      VxLogList logs;
      logs.appendOrDelete(piece(3, 0, 8, 's'));
      logs.get(0)->setData("sentinel");

      testing::internal::CaptureStderr();
      const bool passed = type == VX_MSG_QUERY_OUT_LOG ? vxQueryOutLog(command, logs) : vxQueryErrLog(command, logs);
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(passed, c.passes) << label;

      ASSERT_EQ(standIn.requestCount(), static_cast<int>(c.positions.size())) << label;
      for (int i = 0; i < standIn.requestCount(); ++i) {
        const VxMessage& sent = standIn.request(i).message;
        EXPECT_EQ(sent.tag(), type) << label << " " << i;
        const VxPack* content = sent.contentOf(VxCommand::kClassId);
        ASSERT_NE(content, nullptr) << label << " " << i;
        const auto& sentCommand = *static_cast<const VxCommand*>(content);
        EXPECT_EQ(filterText(sentCommand, "pos"), c.positions[i]) << label << " " << i;
        EXPECT_EQ(filterText(sentCommand, "len"), c.lengths[i]) << label << " " << i;
        EXPECT_EQ(sentCommand.jobIdList().count(), 1) << label;
      }
      std::vector<std::string> logsAfter = piecesOf(logs);
      logsAfter[0] = str(logs.get(0)->data());
      EXPECT_EQ(logsAfter, c.logs) << label;
      // The filters stay in the caller's command with the last position.
      EXPECT_EQ(filterText(command, "pos"), c.positions.back()) << label;
      EXPECT_EQ(filterText(command, "len"), c.lengths.back()) << label;
    }
  }
}

// When the job's log directory is within the client's reach, the log queries read the files and
// send nothing, even with a supervisor that answers.
TEST_F(VxClientCallsTest, LogsWithinReachAreReadFromTheTree) {
  const std::string root = dir_ + "/logs";
  fs::create_directories(root);
  VxStandIn standIn({slice({})});
  ASSERT_TRUE(standIn.start(kSupervisor));
  writeConf("supervisor_port = " + std::to_string(standIn.port()) + "\nclient_logpath = " + root + "\n");
  createJobLogDirs(root.c_str(), 12);
  const struct {
    int type;
    const char* text;
  } files[] = {{VX_LOG_OUT, "frame 1 done\n"}, {VX_LOG_ERR, "warning: late\n"}, {VX_LOG_STS, "running\n"}};
  for (const auto& f : files)
    std::ofstream(std::string(logFilePath(root.c_str(), 12, 0, f.type).value()), std::ios::binary) << f.text;

  const struct {
    const char* label;
    bool (*query)(VxCommand&, VxLogList&);
    const char* text;
  } cases[] = {
      {"out", vxQueryOutLog, "frame 1 done\n"},
      {"err", vxQueryErrLog, "warning: late\n"},
      {"status", vxQueryStatusLogs, "running\n"},
  };
  for (const auto& c : cases) {
    VxCommand command;
    command.jobIdList().appendOrDelete(new VxJobId(12, 0));
    VxLogList logs;
    EXPECT_TRUE(c.query(command, logs)) << c.label;
    ASSERT_EQ(logs.count(), 1) << c.label;
    EXPECT_EQ(str(logs.get(0)->data()), c.text) << c.label;
  }
  EXPECT_EQ(standIn.exchangeCount(), 0);

  // A job without a directory there is asked of the supervisor.
  VxCommand command;
  command.jobIdList().appendOrDelete(new VxJobId(13));
  VxLogList logs;
  EXPECT_TRUE(vxQueryStatusLogs(command, logs));
  EXPECT_EQ(standIn.exchangeCount(), 1);
}

// The worker's log files of a subjob, read from an offset.
TEST_F(VxClientCallsTest, WorkerLogFiles) {
  const std::string root = dir_ + "/worker";
  writeConf("worker_logpath = " + root + "\n");
  fs::create_directories(root);
  createJobLogDirs(root.c_str(), 12);
  std::ofstream(std::string(logFilePath(root.c_str(), 12, 3, VX_LOG_OUT).value()), std::ios::binary) << "out text";
  std::ofstream(std::string(logFilePath(root.c_str(), 12, 3, VX_LOG_ERR).value()), std::ios::binary) << "err";
  VxString text;
  EXPECT_EQ(vxReadOutLogFile(12, 3, 4, text), 8);
  EXPECT_EQ(str(text), "text");
  EXPECT_EQ(vxReadErrLogFile(12, 3, 0, text), 3);
  EXPECT_EQ(str(text), "err");
  EXPECT_EQ(vxReadErrLogFile(12, 4, 0, text), -1);
  EXPECT_EQ(str(text), "");
}

// Names and the codes they give, in table order: the first match wins, case counts.
TEST(VxCommandCode, NamesGiveTheirCodes) {
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"VX_COMMAND_REMOVE_JOB", 201},
      {"VX_COMMAND_BUMP_JOB", 223},
      {"VX_COMMAND_RESET_JOB", 231},
      {"VX_COMMAND_RETRY_WORK", 604},
      {"VX_COMMAND_RETIRE_WORK", 615},
      {"VX_ADMIN_ORDER_ACTION_SET", 1},
      {"VX_ADMIN_ORDER_ACTION_RESET", 8},
      {"VX_ADMIN_ORDER_ACTION_UPDATE_WORKERS", 10},
      {"VX_REVERSE", 1},
      // Codes without a name of their own in the table, and texts that are no name.
      {"VX_MSG_JOB_COMMAND_208", 0},
      {"VX_MSG_BUMP_JOB_TOP", 0},
      {"VX_MSG_CALLBACK_COMMAND", 0},
      {"vx_command_kill_job", 0},
      {"VX_COMMAND_KILL_JOB ", 0},
      {"VX_COMMAND_KILL", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(vxCommandCode(c.name), c.code) << "[" << c.name << "]";
}

}  // namespace

}  // namespace vx_client_calls_test
