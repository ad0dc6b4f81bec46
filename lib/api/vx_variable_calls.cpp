/*
 * Sets, reads and deletes farm variables by sending one request per call to the side that keeps
 * the variable's scope. The three operations share their steps: fill in a missing job id, choose
 * the keeper, send, check the reply. The id is filled in before the scope is looked at, so the
 * caller's record can change even when nothing is sent.
 */
#include "vx_variable_calls.h"

#include <iostream>

#include "vx_exchange.h"
#include "vx_guard.h"
#include "vx_job_process.h"
#include "vx_message.h"
#include "vx_reply.h"

namespace {

// Who keeps variables of a scope.
enum Keeper { kNobody, kSupervisorKeeps, kLocalWorkerKeeps };

// Deleting changes the keeper for host and scoped variables alone. kNobody makes the callers stop
// before an exchange is built.
Keeper keeperOf(int cls, bool deleting) {
  switch (cls) {
    case VX_VARIABLE_JOB:
    case VX_VARIABLE_GLOBAL: return kSupervisorKeeps;
    case VX_VARIABLE_HOST:
    case VX_VARIABLE_SCOPED: return deleting ? kSupervisorKeeps : kLocalWorkerKeeps;
    default: return kNobody;
  }
}

// The record (stays the caller's) as request `type` to its keeper; false when no reply came.
bool sendToKeeper(VxExchange& exchange, int type, VxPack& record, Keeper keeper) {
  if (keeper == kSupervisorKeeps) return exchange.sendToSupervisor(type, &record);
  return exchange.sendToLocalWorker(type, &record);
}

}  // namespace

static bool setVariable(VxVariable& variable) {
  // An id of 0 is kept as given; just negative ones ask for the current job.
  if (variable.pid() < 0) variable.setPid(vxCurrentJobId());
  const Keeper keeper = keeperOf(variable.cls(), false);
  if (keeper == kNobody) {
    std::cout << "unidentified type!!!" << std::endl;
    return false;
  }
  VxExchange exchange;
  if (!sendToKeeper(exchange, VX_MSG_SET_VARIABLE, variable, keeper)) return false;
  // Delivery alone is not success: a refusal or an error also arrives as a reply, and this check
  // turns it into false.
  return vxCheckReply(exchange.reply(), VX_CHECK_TAGS, 0, nullptr);
}

static bool getVariable(VxVariableId& id, VxVariable& variable) {
  if (id.pid() < 0) id.setPid(vxCurrentJobId());
  const Keeper keeper = keeperOf(id.cls(), false);
  if (keeper == kNobody) return false;
  VxExchange exchange;
  if (!sendToKeeper(exchange, VX_MSG_GET_VARIABLE, id, keeper)) return false;
  VxMessage& reply = exchange.reply();
  if (!vxCheckReply(reply, VX_CHECK_TAGS, 0, nullptr)) return false;
  // Reached after the tag check, so the content of an error reply is not read as a variable.
  return takeReplyRecord(reply, variable);
}

static bool deleteVariable(VxVariableId& id) {
  if (id.pid() < 0) id.setPid(vxCurrentJobId());
  const Keeper keeper = keeperOf(id.cls(), true);
  if (keeper == kNobody) return false;
  VxExchange exchange;
  if (!sendToKeeper(exchange, VX_MSG_DELETE_VARIABLE, id, keeper)) return false;
  return vxCheckReply(exchange.reply(), VX_CHECK_TAGS, 0, nullptr);
}

// The public calls: no exception leaves them (vx_guard.h).
bool vxSetVariable(VxVariable& variable) {
  return vxGuarded(false, [&] { return setVariable(variable); });
}
bool vxGetVariable(VxVariableId& id, VxVariable& variable) {
  return vxGuarded(false, [&] { return getVariable(id, variable); });
}
bool vxDeleteVariable(VxVariableId& id) {
  return vxGuarded(false, [&] { return deleteVariable(id); });
}
