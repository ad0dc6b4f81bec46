/*
 * The public calls run static functions of nearly the same name under vxGuarded, and those do the
 * work: open a VxExchange, send one message type with or without content, then check the reply and
 * take what it carries. Supervisor queries for a list share queryList, the calls that only hand
 * the supervisor a record share hand, and the worker calls and config queries spell the steps out.
 * The reply is used through a reference got from the exchange, so its content is taken before the
 * exchange goes out of scope.
 */
#include "vx_queries.h"

#include <iostream>

#include "vx_exchange.h"
#include "vx_guard.h"
#include "vx_message.h"
#include "vx_reply.h"

namespace {

// A list of class L taken from a delivered reply and appended to `out`.
template <class L>
bool takeList(VxMessage& reply, L& out) {
  // The tags are tested before the content, so an error reply ends here with the last error set
  // and is not reported as a wrong list. L::kClassId lets the output's own type decide which class
  // is accepted.
  if (!vxCheckReply(reply, VX_CHECK_TAGS | VX_CHECK_CONTENT, L::kClassId, "list")) return false;
  return takeReplyList(reply, out);
}

// A supervisor query answered with a list of class L, whose items are appended to `out`.
template <class L>
bool queryList(int type, VxPack* content, L& out, const char* unreachable = nullptr) {
  VxExchange exchange;
  // What noReply returns is the result of the call, so takeList runs only on a delivered reply. A
  // null `unreachable` marks a call without a line of its own.
  if (!exchange.sendToSupervisor(type, content)) return exchange.noReply(unreachable);
  return takeList(exchange.reply(), out);
}

// The VxConfig of a delivered reply, assigned to `config`.
bool takeConfig(VxMessage& reply, VxConfig& config) {
  if (!vxCheckReply(reply, VX_CHECK_TAGS | VX_CHECK_CONTENT, VxConfig::kClassId, "config")) return false;
  return takeReplyRecord(reply, config);
}

// A record handed over: true when the reply passes the checks.
bool hand(int type, VxPack& record, int checks, const char* unreachable) {
  VxExchange exchange;
  if (!exchange.sendToSupervisor(type, &record)) return exchange.noReply(unreachable);
  // The callers leave out VX_CHECK_CONTENT, so checkReply returns before it looks at the class id
  // or the word: 0 and null are only fillers, and a reply without content counts as taken.
  return vxCheckReply(exchange.reply(), checks, 0, nullptr);
}

}  // namespace

// L is deduced from `jobs`: with a VxJobList as output, only a reply announcing
// VxJobList::kClassId is accepted.
static bool queryJobs(VxPack& record, VxJobList& jobs) {
  return queryList(VX_MSG_QUERY_JOBS, &record, jobs, VX_NO_SUPERVISOR_LINE);
}

static bool queryJobs1002(VxPack& record, VxJobList& jobs) { return queryList(VX_MSG_QUERY_JOBS_1002, &record, jobs); }

static bool queryHosts(VxPack& record, VxHostList& hosts) { return queryList(VX_MSG_QUERY_HOSTS, &record, hosts); }

static bool queryHosts1003(VxPack& record, VxHostList& hosts) {
  return queryList(VX_MSG_QUERY_HOSTS_1003, &record, hosts);
}

static bool queryHistory(VxPack& record, VxHistoryList& history) {
  return queryList(VX_MSG_QUERY_HISTORY, &record, history);
}

static bool queryDuties(VxDutyList& duties) {
  // Null content: the message type alone is the question.
  return queryList(VX_MSG_QUERY_DUTIES, nullptr, duties, VX_NO_SUPERVISOR_LINE);
}

static bool queryResources(VxResourceList& resources) {
  return queryList(VX_MSG_QUERY_RESOURCES, nullptr, resources, VX_NO_SUPERVISOR_LINE);
}

static bool queryCallbacks(VxPack& list, VxCallbackList& callbacks) {
  return queryList(VX_MSG_QUERY_CALLBACKS, &list, callbacks);
}

static bool queryDataTables(VxDataTableList& tables) { return queryList(VX_MSG_QUERY_DATA_TABLES, nullptr, tables); }

static bool queryJobDataTables(VxPack& list, VxDataTableList& tables) {
  return queryList(VX_MSG_QUERY_JOB_DATA_TABLES, &list, tables);
}

static bool queryAccess(VxAccessList& access) {
  return queryList(VX_MSG_QUERY_ACCESS, nullptr, access, VX_NO_SUPERVISOR_LINE);
}

static bool querySupervisors(VxSupeList& supervisors) {
  return queryList(VX_MSG_QUERY_SUPERVISORS, nullptr, supervisors);
}

static bool queryStrings(const VxString& text, VxStringList& strings) {
  VxStringList question;
  // The copy is made on the heap and handed to the list, so nothing here deletes it; `question`
  // stays alive until queryList has finished the exchange.
  question.appendOrDelete(new VxString(text));
  return queryList(VX_MSG_QUERY_STRINGS, &question, strings);
}

static bool queryStrings1403(VxStringList& strings) {
  return queryList(VX_MSG_QUERY_STRINGS_1403, nullptr, strings, VX_NO_SUPERVISOR_LINE);
}

static bool queryFiles(VxPack& list, VxFileList& files) {
  return queryList(VX_MSG_QUERY_FILES, &list, files, VX_NO_SUPERVISOR_LINE);
}

static bool supervisorConfig(VxConfig& config) {
  // queryList fits lists only, so the exchange is written out here and takeConfig copies the one
  // record.
  VxExchange exchange;
  if (!exchange.sendToSupervisor(VX_MSG_QUERY_CONFIG, nullptr)) return exchange.noReply(VX_NO_SUPERVISOR_LINE);
  return takeConfig(exchange.reply(), config);
}

static bool workerConfig(const VxString& host, VxConfig& config) {
  VxExchange exchange;
  if (!exchange.sendToWorker(host, VX_MSG_QUERY_CONFIG, nullptr)) return exchange.noReply(VX_NO_WORKER_LINE);
  return takeConfig(exchange.reply(), config);
}

static bool workerAssignments(const VxString& host, VxAssignmentList& assignments) {
  VxExchange exchange;
  // This path does not go through noReply: its line goes to standard output and depends on what
  // the client says about the read budget.
  if (!exchange.sendToWorker(host, VX_MSG_QUERY_ASSIGNMENTS, nullptr)) {
    // A worker whose answer passed the read budget was talked to: the last error says so. A
    // failed or busy reply past it is a refusal, as within it.
    if (!exchange.client().answerPastBudget()) std::cout << "Could not talk to worker" << std::endl;
    return false;
  }
  return takeList(exchange.reply(), assignments);
}

static bool workerAssignmentsQuiet(const VxString& host, VxAssignmentList& assignments) {
  VxExchange exchange(VX_CLIENT_TIMEOUT);
  if (!exchange.sendToWorker(host, VX_MSG_QUERY_ASSIGNMENTS, nullptr)) return false;
  VxMessage& reply = exchange.reply();
  // Only the tags are checked, because VX_CHECK_CONTENT would print a line; a missing or foreign
  // list shows up as false from takeReplyList instead. An error or a refusal still sets the last
  // error.
  return vxCheckReply(reply, VX_CHECK_TAGS, 0, nullptr) && takeReplyList(reply, assignments);
}

static bool workerHost(const VxString& host, VxHost& record) {
  VxExchange exchange(VX_CLIENT_TIMEOUT);
  // The message type is the one vxQueryHosts sends to the supervisor, but the worker's answer is
  // read as a single VxHost, not as a VxHostList.
  if (!exchange.sendToWorker(host, VX_MSG_QUERY_HOSTS, nullptr)) return false;
  VxMessage& reply = exchange.reply();
  return vxCheckReply(reply, VX_CHECK_TAGS, 0, nullptr) && takeReplyRecord(reply, record);
}

// With VX_CHECK_TAGS a refusal goes through takeErrorReply like an error, so the last error holds
// the peer's own reason when the reply carries one.
static bool sendHash1004(VxPack& hash) { return hand(VX_MSG_HASH_1004, hash, VX_CHECK_TAGS, nullptr); }

static bool sendWorkerHash1010(VxPack& hash, const VxString& host) {
  // hand sends to the supervisor only, so the worker form repeats its steps with a time-out and a
  // host.
  VxExchange exchange(VX_CLIENT_TIMEOUT);
  if (!exchange.sendToWorker(host, VX_MSG_WORKER_HASH_1010, &hash)) return false;
  return vxCheckReply(exchange.reply(), VX_CHECK_TAGS, 0, nullptr);
}

static bool sendList1014(VxPack& list) {
  // The checks add up to 2 | 4 = 6. A refusal stops at the first test in checkReply and sets
  // VX_ERROR_ACCESS_DENIED without reading the reply's content; an error reply still leaves the
  // peer's error.
  return hand(VX_MSG_LIST_1014, list, VX_CHECK_ACCESS_DENIED | VX_CHECK_ERROR, VX_NO_SUPERVISOR_LINE);
}

static bool sendList1038(VxPack& list) {
  return hand(VX_MSG_LIST_1038, list, VX_CHECK_ACCESS_DENIED | VX_CHECK_ERROR, VX_NO_SUPERVISOR_LINE);
}

static bool sendList1001(VxPack& list) {
  return hand(VX_MSG_LIST_1001, list, VX_CHECK_ACCESS_DENIED | VX_CHECK_ERROR, VX_NO_SUPERVISOR_LINE);
}

// Needs no guard of its own, since vxSendList1001 is already guarded.
bool vxSendList1001Alias(VxPack& list) { return vxSendList1001(list); }

// The public calls: no exception leaves them (vx_guard.h).
bool vxQueryJobs(VxPack& record, VxJobList& jobs) {
  // An exception gives the same false as a failed exchange, so the result alone does not tell the
  // two apart.
  return vxGuarded(false, [&] { return queryJobs(record, jobs); });
}
bool vxQueryJobs1002(VxPack& record, VxJobList& jobs) {
  return vxGuarded(false, [&] { return queryJobs1002(record, jobs); });
}
bool vxQueryHosts(VxPack& record, VxHostList& hosts) {
  return vxGuarded(false, [&] { return queryHosts(record, hosts); });
}
bool vxQueryHosts1003(VxPack& record, VxHostList& hosts) {
  return vxGuarded(false, [&] { return queryHosts1003(record, hosts); });
}
bool vxQueryHistory(VxPack& record, VxHistoryList& history) {
  return vxGuarded(false, [&] { return queryHistory(record, history); });
}
bool vxQueryDuties(VxDutyList& duties) {
  return vxGuarded(false, [&] { return queryDuties(duties); });
}
bool vxQueryResources(VxResourceList& resources) {
  return vxGuarded(false, [&] { return queryResources(resources); });
}
bool vxQueryCallbacks(VxPack& list, VxCallbackList& callbacks) {
  return vxGuarded(false, [&] { return queryCallbacks(list, callbacks); });
}
bool vxQueryDataTables(VxDataTableList& tables) {
  return vxGuarded(false, [&] { return queryDataTables(tables); });
}
bool vxQueryJobDataTables(VxPack& list, VxDataTableList& tables) {
  return vxGuarded(false, [&] { return queryJobDataTables(list, tables); });
}
bool vxQueryAccess(VxAccessList& access) {
  return vxGuarded(false, [&] { return queryAccess(access); });
}
bool vxQuerySupervisors(VxSupeList& supervisors) {
  return vxGuarded(false, [&] { return querySupervisors(supervisors); });
}
bool vxQueryStrings(const VxString& text, VxStringList& strings) {
  return vxGuarded(false, [&] { return queryStrings(text, strings); });
}
bool vxQueryStrings1403(VxStringList& strings) {
  return vxGuarded(false, [&] { return queryStrings1403(strings); });
}
bool vxQueryFiles(VxPack& list, VxFileList& files) {
  return vxGuarded(false, [&] { return queryFiles(list, files); });
}
bool vxSupervisorConfig(VxConfig& config) {
  return vxGuarded(false, [&] { return supervisorConfig(config); });
}
bool vxWorkerConfig(const VxString& host, VxConfig& config) {
  return vxGuarded(false, [&] { return workerConfig(host, config); });
}
bool vxWorkerAssignments(const VxString& host, VxAssignmentList& assignments) {
  return vxGuarded(false, [&] { return workerAssignments(host, assignments); });
}
bool vxWorkerAssignmentsQuiet(const VxString& host, VxAssignmentList& assignments) {
  return vxGuarded(false, [&] { return workerAssignmentsQuiet(host, assignments); });
}
bool vxWorkerHost(const VxString& host, VxHost& record) {
  return vxGuarded(false, [&] { return workerHost(host, record); });
}
bool vxSendHash1004(VxPack& hash) {
  return vxGuarded(false, [&] { return sendHash1004(hash); });
}
bool vxSendWorkerHash1010(VxPack& hash, const VxString& host) {
  return vxGuarded(false, [&] { return sendWorkerHash1010(hash, host); });
}
bool vxSendList1014(VxPack& list) {
  return vxGuarded(false, [&] { return sendList1014(list); });
}
bool vxSendList1038(VxPack& list) {
  return vxGuarded(false, [&] { return sendList1038(list); });
}
bool vxSendList1001(VxPack& list) {
  return vxGuarded(false, [&] { return sendList1001(list); });
}
