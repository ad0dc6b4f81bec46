#include "vx_queries.h"

#include <iostream>

#include "vx_client.h"
#include "vx_guard.h"
#include "vx_message.h"
#include "vx_reply.h"
#include "vx_exchange.h"

namespace {

constexpr const char* kNoSupervisor = "ERROR: unable to contact supervisor.";
constexpr const char* kNoWorker = "ERROR: unable to contact worker.";

// How long a call lets each wait of its exchange last.
enum Patience {
  kLibraryTimeout,  // the library's request time-out (vxSetUpClient)
  kClientTimeout,   // the client's own 30000 ms
};

// One exchange: `content` (null: none) as request `type`, to the supervisor or, with a host, to
// that worker. The content stays the caller's. False, after the line `unreachable` (when given),
// when no reply came.
bool ask(int type, VxPack* content, VxMessage& reply, const char* unreachable, const VxString* worker = nullptr,
         Patience patience = kLibraryTimeout) {
  VxClient client;
  if (patience == kLibraryTimeout) vxSetUpClient(client);
  VxMessage request(type);
  const VxLentContent lent(request, content);  // the record stays the caller's, whatever happened
  const bool delivered =
      worker != nullptr ? client.sendToWorker(*worker, request, reply) : client.sendToSupervisor(request, reply);
  if (!delivered && unreachable != nullptr) std::cerr << unreachable << std::endl;
  return delivered;
}

// A list of class L taken from a delivered reply and appended to `out`.
template <class L>
bool takeList(VxMessage& reply, L& out) {
  if (!vxCheckReply(reply, VX_CHECK_TAGS | VX_CHECK_CONTENT, L::kClassId, "list")) return false;
  return takeReplyList(reply, out);
}

// A supervisor query answered with a list of class L, whose items are appended to `out`.
template <class L>
bool queryList(int type, VxPack* content, L& out, const char* unreachable = nullptr) {
  VxMessage reply;
  if (!ask(type, content, reply, unreachable)) return false;
  return takeList(reply, out);
}

// Request 111 answered with a VxConfig, assigned to `config`.
bool queryConfig(const VxString* worker, VxConfig& config, const char* unreachable) {
  VxMessage reply;
  if (!ask(VX_MSG_QUERY_CONFIG, nullptr, reply, unreachable, worker)) return false;
  if (!vxCheckReply(reply, VX_CHECK_TAGS | VX_CHECK_CONTENT, VxConfig::kClassId, "config")) return false;
  return takeReplyRecord(reply, config);
}

// A record handed over: true when the reply is neither a refusal nor an error.
bool hand(int type, VxPack& record, int checks, const char* unreachable) {
  VxMessage reply;
  if (!ask(type, &record, reply, unreachable)) return false;
  return vxCheckReply(reply, checks, 0, nullptr);
}

}  // namespace

static bool queryJobs(VxPack& record, VxJobList& jobs) {
  return queryList(VX_MSG_QUERY_JOBS, &record, jobs, kNoSupervisor);
}

static bool queryJobs1002(VxPack& record, VxJobList& jobs) { return queryList(VX_MSG_QUERY_JOBS_1002, &record, jobs); }

static bool queryHosts(VxPack& record, VxHostList& hosts) { return queryList(VX_MSG_QUERY_HOSTS, &record, hosts); }

static bool queryHosts1003(VxPack& record, VxHostList& hosts) {
  return queryList(VX_MSG_QUERY_HOSTS_1003, &record, hosts);
}

static bool queryHistory(VxPack& record, VxHistoryList& history) {
  return queryList(VX_MSG_QUERY_HISTORY, &record, history);
}

static bool queryDuties(VxDutyList& duties) { return queryList(VX_MSG_QUERY_DUTIES, nullptr, duties, kNoSupervisor); }

static bool queryResources(VxResourceList& resources) {
  return queryList(VX_MSG_QUERY_RESOURCES, nullptr, resources, kNoSupervisor);
}

static bool queryCallbacks(VxPack& list, VxCallbackList& callbacks) {
  return queryList(VX_MSG_QUERY_CALLBACKS, &list, callbacks);
}

static bool queryDataTables(VxDataTableList& tables) { return queryList(VX_MSG_QUERY_DATA_TABLES, nullptr, tables); }

static bool queryJobDataTables(VxPack& list, VxDataTableList& tables) {
  return queryList(VX_MSG_QUERY_JOB_DATA_TABLES, &list, tables);
}

static bool queryAccess(VxAccessList& access) { return queryList(VX_MSG_QUERY_ACCESS, nullptr, access, kNoSupervisor); }

static bool querySupervisors(VxSupeList& supervisors) {
  return queryList(VX_MSG_QUERY_SUPERVISORS, nullptr, supervisors);
}

static bool queryStrings(const VxString& text, VxStringList& strings) {
  VxStringList question;
  question.appendOrDelete(new VxString(text));
  return queryList(VX_MSG_QUERY_STRINGS, &question, strings);
}

static bool queryStrings1403(VxStringList& strings) {
  return queryList(VX_MSG_QUERY_STRINGS_1403, nullptr, strings, kNoSupervisor);
}

static bool queryFiles(VxPack& list, VxFileList& files) {
  return queryList(VX_MSG_QUERY_FILES, &list, files, kNoSupervisor);
}

static bool supervisorConfig(VxConfig& config) { return queryConfig(nullptr, config, kNoSupervisor); }

static bool workerConfig(const VxString& host, VxConfig& config) { return queryConfig(&host, config, kNoWorker); }

static bool workerAssignments(const VxString& host, VxAssignmentList& assignments) {
  VxMessage reply;
  if (!ask(VX_MSG_QUERY_ASSIGNMENTS, nullptr, reply, nullptr, &host)) {
    std::cout << "Could not talk to worker" << std::endl;
    return false;
  }
  return takeList(reply, assignments);
}

static bool workerAssignmentsQuiet(const VxString& host, VxAssignmentList& assignments) {
  VxMessage reply;
  if (!ask(VX_MSG_QUERY_ASSIGNMENTS, nullptr, reply, nullptr, &host, kClientTimeout)) return false;
  return vxCheckReply(reply, VX_CHECK_TAGS, 0, nullptr) && takeReplyList(reply, assignments);
}

static bool workerHost(const VxString& host, VxHost& record) {
  VxMessage reply;
  if (!ask(VX_MSG_QUERY_HOSTS, nullptr, reply, nullptr, &host, kClientTimeout)) return false;
  return vxCheckReply(reply, VX_CHECK_TAGS, 0, nullptr) && takeReplyRecord(reply, record);
}

static bool sendHash1004(VxPack& hash) { return hand(VX_MSG_HASH_1004, hash, VX_CHECK_TAGS, nullptr); }

static bool sendWorkerHash1010(VxPack& hash, const VxString& host) {
  VxMessage reply;
  if (!ask(VX_MSG_WORKER_HASH_1010, &hash, reply, nullptr, &host, kClientTimeout)) return false;
  return vxCheckReply(reply, VX_CHECK_TAGS, 0, nullptr);
}

static bool sendList1014(VxPack& list) {
  return hand(VX_MSG_LIST_1014, list, VX_CHECK_ACCESS_DENIED | VX_CHECK_ERROR, kNoSupervisor);
}

static bool sendList1038(VxPack& list) {
  return hand(VX_MSG_LIST_1038, list, VX_CHECK_ACCESS_DENIED | VX_CHECK_ERROR, kNoSupervisor);
}

static bool sendList1001(VxPack& list) {
  return hand(VX_MSG_LIST_1001, list, VX_CHECK_ACCESS_DENIED | VX_CHECK_ERROR, kNoSupervisor);
}

bool vxSendList1001Alias(VxPack& list) { return vxSendList1001(list); }

// The public calls: no exception leaves them (vx_guard.h).
bool vxQueryJobs(VxPack& record, VxJobList& jobs) {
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
