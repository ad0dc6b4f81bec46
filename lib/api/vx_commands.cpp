/*
 * Sends job, work and callback commands to the supervisor and hands the ids it answers to the
 * caller. A call by code goes through runCommand, which stores the code in the command, then
 * vxCommand, which checks the code and chooses between a bump and a plain send, then sendCommand
 * and takeCommandReply, which fill a VxResult from either form of reply. Modifying by record and
 * the two direct bump calls skip the code check and join that path further down. The public calls
 * wrap static functions in vxGuarded. A separate table turns constant names into codes.
 */
#include "vx_commands.h"

#include "vx_exchange.h"
#include "vx_guard.h"
#include "vx_list_ops.h"
#include "vx_log_stream.h"
#include "vx_message.h"
#include "vx_order.h"
#include "vx_reply.h"

namespace {

// One row of the name table. The table mixes command codes with administration order actions and
// VX_REVERSE, so finding a name there does not mean that vxIsCommandCode accepts its code.
struct NamedCode {
  const char* name;
  int code;
};

// Tested in this order; the first exact match wins.
const NamedCode kNamedCodes[] = {
    {"VX_COMMAND_REMOVE_JOB", VX_COMMAND_REMOVE_JOB},
    {"VX_COMMAND_KILL_JOB", VX_COMMAND_KILL_JOB},
    {"VX_COMMAND_PREEMPT_JOB", VX_COMMAND_PREEMPT_JOB},
    {"VX_COMMAND_BLOCK_JOB", VX_COMMAND_BLOCK_JOB},
    {"VX_COMMAND_MODIFY_JOB", VX_COMMAND_MODIFY_JOB},
    {"VX_COMMAND_UNBLOCK_JOB", VX_COMMAND_UNBLOCK_JOB},
    {"VX_COMMAND_SUSPEND_JOB", VX_COMMAND_SUSPEND_JOB},
    {"VX_COMMAND_RESUME_JOB", VX_COMMAND_RESUME_JOB},
    {"VX_COMMAND_REQUEUE_JOB", VX_COMMAND_REQUEUE_JOB},
    {"VX_COMMAND_RETRY_JOB", VX_COMMAND_RETRY_JOB},
    {"VX_COMMAND_RESUBMIT_JOB", VX_COMMAND_RESUBMIT_JOB},
    {"VX_COMMAND_BUMP_JOB", VX_COMMAND_BUMP_JOB},
    {"VX_COMMAND_MIGRATE_JOB", VX_COMMAND_MIGRATE_JOB},
    {"VX_COMMAND_SHOVE_JOB", VX_COMMAND_SHOVE_JOB},
    {"VX_COMMAND_FAIL_JOB", VX_COMMAND_FAIL_JOB},
    {"VX_COMMAND_RETIRE_JOB", VX_COMMAND_RETIRE_JOB},
    {"VX_COMMAND_RESET_JOB", VX_COMMAND_RESET_JOB},
    {"VX_COMMAND_RETRY_WORK", VX_COMMAND_RETRY_WORK},
    {"VX_COMMAND_KILL_WORK", VX_COMMAND_KILL_WORK},
    {"VX_COMMAND_INTERRUPT_WORK", VX_COMMAND_INTERRUPT_WORK},
    {"VX_COMMAND_PREEMPT_WORK", VX_COMMAND_PREEMPT_WORK},
    {"VX_COMMAND_BLOCK_WORK", VX_COMMAND_BLOCK_WORK},
    {"VX_COMMAND_MODIFY_WORK", VX_COMMAND_MODIFY_WORK},
    {"VX_COMMAND_UNBLOCK_WORK", VX_COMMAND_UNBLOCK_WORK},
    {"VX_COMMAND_SUSPEND_WORK", VX_COMMAND_SUSPEND_WORK},
    {"VX_COMMAND_RESUME_WORK", VX_COMMAND_RESUME_WORK},
    {"VX_COMMAND_REQUEUE_WORK", VX_COMMAND_REQUEUE_WORK},
    {"VX_COMMAND_COMPLETE_WORK", VX_COMMAND_COMPLETE_WORK},
    {"VX_COMMAND_RETIRE_WORK", VX_COMMAND_RETIRE_WORK},
    {"VX_ADMIN_ORDER_ACTION_SET", VX_ADMIN_ORDER_ACTION_SET},
    {"VX_ADMIN_ORDER_ACTION_UNSET", VX_ADMIN_ORDER_ACTION_UNSET},
    {"VX_ADMIN_ORDER_ACTION_MANAGE_USER", VX_ADMIN_ORDER_ACTION_MANAGE_USER},
    {"VX_ADMIN_ORDER_ACTION_MANAGE_GROUP", VX_ADMIN_ORDER_ACTION_MANAGE_GROUP},
    {"VX_ADMIN_ORDER_ACTION_RESYNC", VX_ADMIN_ORDER_ACTION_RESYNC},
    {"VX_ADMIN_ORDER_ACTION_BACKUP", VX_ADMIN_ORDER_ACTION_BACKUP},
    {"VX_ADMIN_ORDER_ACTION_RESET", VX_ADMIN_ORDER_ACTION_RESET},
    {"VX_ADMIN_ORDER_ACTION_REFRESH_WORKERS", VX_ADMIN_ORDER_ACTION_REFRESH_WORKERS},
    {"VX_ADMIN_ORDER_ACTION_UPDATE_WORKERS", VX_ADMIN_ORDER_ACTION_UPDATE_WORKERS},
    {"VX_REVERSE", VX_REVERSE},
};

// Takes the answer to a command: a VxResult from a supervisor of the result version on, else the
// bare id list an older one sends.
bool takeCommandReply(VxMessage& reply, VxResult& result) {
  // Tags come first: a refusal or an error may carry an error object instead of ids, and must not
  // reach the content checks below.
  if (!vxCheckReply(reply, VX_CHECK_TAGS, 0, nullptr)) return false;
  // The version decides which form is accepted. From VX_RESULT_REPLY_VERSION on only a VxResult
  // will do, and a bare id list fails the check.
  if (reply.version() >= VX_RESULT_REPLY_VERSION) {
    if (!vxCheckReply(reply, VX_CHECK_CONTENT, VxResult::kClassId, "report")) return false;
    result.moveFrom(*static_cast<VxResult*>(reply.contentOf(VxResult::kClassId)));
    return true;
  }
  // The announced type picks the list, yet the content check still runs before each cast. Only the
  // matching list of `result` is filled; with any other type `result` stays as it was and the
  // answer is still true, so true does not promise ids.
  switch (reply.contentType()) {
    case VxJobIdList::kClassId:
      if (!vxCheckReply(reply, VX_CHECK_CONTENT, VxJobIdList::kClassId, "report")) return false;
      moveListItems(*static_cast<VxJobIdList*>(reply.contentOf(VxJobIdList::kClassId)), result.jobIdList());
      return true;
    case VxWorkIdList::kClassId:
      if (!vxCheckReply(reply, VX_CHECK_CONTENT, VxWorkIdList::kClassId, "report")) return false;
      moveListItems(*static_cast<VxWorkIdList*>(reply.contentOf(VxWorkIdList::kClassId)), result.workIdList());
      return true;
    default: return true;  // nothing this call reads
  }
}

// One command to the supervisor: `content` as request `type`, the answer into `result`.
bool sendCommand(int type, VxPack& content, VxResult& result) {
  // The exchange owns the reply, so it has to live until takeCommandReply has moved the ids out.
  // False covers both no reply and a reply that was turned down.
  VxExchange exchange;
  if (!exchange.sendToSupervisor(type, &content)) return false;
  return takeCommandReply(exchange.reply(), result);
}

// Both directions travel as the one request VX_COMMAND_BUMP_JOB; the direction inside the content
// tells them apart. The caller's command is not changed.
bool bump(const VxCommand& command, int direction, VxResult& result) {
  VxBumpCommand copy;
  // Assigning through the base reference copies just the VxCommand part. Whatever a class derived
  // from VxCommand adds in `command` is not carried over, which is why the direction is set
  // afterwards.
  static_cast<VxCommand&>(copy) = command;
  copy.setDirection(direction);
  return sendCommand(VX_COMMAND_BUMP_JOB, copy, result);
}

}  // namespace

// Gatekeeper for vxCommand. A new job code needs its own case here, or runCommandOf will refuse it
// before anything is sent.
bool vxIsCommandCode(int code) {
  switch (code) {
    case VX_COMMAND_REMOVE_JOB:
    case VX_COMMAND_KILL_JOB:
    case VX_MSG_JOB_COMMAND_208:
    case VX_COMMAND_PREEMPT_JOB:
    case VX_COMMAND_BLOCK_JOB:
    case VX_COMMAND_MODIFY_JOB:
    case VX_COMMAND_UNBLOCK_JOB:
    case VX_COMMAND_SUSPEND_JOB:
    case VX_COMMAND_RESUME_JOB:
    case VX_COMMAND_REQUEUE_JOB:
    case VX_COMMAND_RETRY_JOB:
    case VX_COMMAND_RESUBMIT_JOB:
    case VX_COMMAND_BUMP_JOB:
    case VX_COMMAND_MIGRATE_JOB:
    case VX_COMMAND_SHOVE_JOB:
    case VX_COMMAND_FAIL_JOB:
    case VX_COMMAND_RETIRE_JOB:
    case VX_COMMAND_RESET_JOB:
    case VX_MSG_BUMP_JOB_TOP:
    case VX_MSG_BUMP_JOB_BOTTOM:
    case VX_MSG_CALLBACK_COMMAND: return true;
    // Work codes are accepted as a range, both ends included, so every number between the two
    // passes even if no constant names it. A work code added outside the range would be refused.
    default: return code >= VX_COMMAND_RETRY_WORK && code <= VX_COMMAND_RETIRE_WORK;  // the work codes
  }
}

// Takes the request type from the command's own action, so the action must be set before the call.
// An unknown code is logged and nothing is sent.
static bool runCommandOf(VxCommand& command, VxResult& result) {
  const int code = command.action();
  if (!vxIsCommandCode(code)) {
    vxLogStampedLine("ERROR: unknown command: ", code);
    return false;
  }
  // The two bump codes are not sent as request types: VX_MSG_BUMP_JOB_TOP leaves as
  // VX_COMMAND_BUMP_JOB with direction kTop. An action that is already VX_COMMAND_BUMP_JOB takes
  // the plain send below, with the caller's object as content.
  if (code == VX_MSG_BUMP_JOB_TOP) return bump(command, VxBumpCommand::kTop, result);
  if (code == VX_MSG_BUMP_JOB_BOTTOM) return bump(command, VxBumpCommand::kBottom, result);
  return sendCommand(code, command, result);
}

// Same as vxCommand, as is vxWorkCommand: neither checks that the code belongs to its kind, so a
// work code given here is sent too.
bool vxJobCommand(VxCommand& command, VxResult& result) { return vxCommand(command, result); }

bool vxWorkCommand(VxCommand& command, VxResult& result) { return vxCommand(command, result); }

namespace {

// Runs the command under `code` and moves the ids of the result's `list` into `ids`.
template <class L>
bool runCommand(int code, VxCommand& command, L& (VxResult::*list)(), L& ids) {
  // Overwrites any action the caller had set, and the new one remains in `command` after the
  // return.
  command.setAction(code);
  VxResult result;
  const bool answered = vxCommand(command, result);
  // Runs whether or not the command succeeded, because `result` is local and its ids would be lost
  // with it. After an unknown code, for example, the result is still empty and the answer false.
  moveListItems((result.*list)(), ids);
  return answered;
}

}  // namespace

// This and the next two differ only in which list of the result they hand over. Ids in the other
// lists are dropped, so a work code run through here would be sent but its work ids would not
// reach the caller.
static bool runJobCommand(int code, VxCommand& command, VxJobIdList& ids) {
  return runCommand(code, command, &VxResult::jobIdList, ids);
}

static bool runWorkCommand(int code, VxCommand& command, VxWorkIdList& ids) {
  return runCommand(code, command, &VxResult::workIdList, ids);
}

static bool runCallbackCommand(int code, VxCommand& command, VxCallbackIdList& ids) {
  return runCommand(code, command, &VxResult::callbackIdList, ids);
}

bool vxJobCommandCode(int code, VxCommand& command, VxJobIdList& ids) { return vxRunJobCommand(code, command, ids); }

bool vxWorkCommandCode(int code, VxCommand& command, VxWorkIdList& ids) { return vxRunWorkCommand(code, command, ids); }

// Each wrapper fixes the code, so the action already in `c` does not matter. Codes without a
// wrapper in this group, such as VX_COMMAND_FAIL_JOB, can go through vxRunJobCommand.
bool vxRemoveJob(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_COMMAND_REMOVE_JOB, c, ids); }
bool vxKillJob(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_COMMAND_KILL_JOB, c, ids); }
bool vxJobCommand208(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_MSG_JOB_COMMAND_208, c, ids); }
bool vxPreemptJob(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_COMMAND_PREEMPT_JOB, c, ids); }
bool vxBlockJob(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_COMMAND_BLOCK_JOB, c, ids); }
bool vxUnblockJob(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_COMMAND_UNBLOCK_JOB, c, ids); }
bool vxSuspendJob(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_COMMAND_SUSPEND_JOB, c, ids); }
bool vxResumeJob(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_COMMAND_RESUME_JOB, c, ids); }
bool vxRequeueJob(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_COMMAND_REQUEUE_JOB, c, ids); }
bool vxRetryJob(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_COMMAND_RETRY_JOB, c, ids); }
bool vxMigrateJob(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_COMMAND_MIGRATE_JOB, c, ids); }
bool vxShoveJob(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_COMMAND_SHOVE_JOB, c, ids); }
bool vxRetireJob(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_COMMAND_RETIRE_JOB, c, ids); }
bool vxResetJob(VxCommand& c, VxJobIdList& ids) { return vxRunJobCommand(VX_COMMAND_RESET_JOB, c, ids); }

// The work counterparts of the wrappers above; the ids come from the result's work list.
bool vxRetryWork(VxCommand& c, VxWorkIdList& ids) { return vxRunWorkCommand(VX_COMMAND_RETRY_WORK, c, ids); }
bool vxKillWork(VxCommand& c, VxWorkIdList& ids) { return vxRunWorkCommand(VX_COMMAND_KILL_WORK, c, ids); }
bool vxBlockWork(VxCommand& c, VxWorkIdList& ids) { return vxRunWorkCommand(VX_COMMAND_BLOCK_WORK, c, ids); }
bool vxUnblockWork(VxCommand& c, VxWorkIdList& ids) { return vxRunWorkCommand(VX_COMMAND_UNBLOCK_WORK, c, ids); }
bool vxRequeueWork(VxCommand& c, VxWorkIdList& ids) { return vxRunWorkCommand(VX_COMMAND_REQUEUE_WORK, c, ids); }
bool vxCompleteWork(VxCommand& c, VxWorkIdList& ids) { return vxRunWorkCommand(VX_COMMAND_COMPLETE_WORK, c, ids); }
bool vxRetireWork(VxCommand& c, VxWorkIdList& ids) { return vxRunWorkCommand(VX_COMMAND_RETIRE_WORK, c, ids); }

bool vxCallbackCommand(VxCommand& command, VxCallbackIdList& ids) {
  return vxRunCallbackCommand(VX_MSG_CALLBACK_COMMAND, command, ids);
}

// Sends the record directly, since a VxPack need not be a VxCommand and has no action to set or
// check here. The request type is therefore fixed.
static bool modifyJob(VxPack& record, VxJobIdList& ids) {
  VxResult result;
  const bool answered = sendCommand(VX_COMMAND_MODIFY_JOB, record, result);
  moveListItems(result.jobIdList(), ids);
  return answered;
}

// Calls bump directly, so the action in `command` is neither checked nor changed. The request is
// the same kind that vxCommand makes from VX_MSG_BUMP_JOB_TOP.
static bool bumpJobTop(const VxCommand& command, VxJobIdList& ids) {
  VxResult result;
  const bool answered = bump(command, VxBumpCommand::kTop, result);
  moveListItems(result.jobIdList(), ids);
  return answered;
}

// As bumpJobTop, with the other direction.
static bool bumpJobBottom(const VxCommand& command, VxJobIdList& ids) {
  VxResult result;
  const bool answered = bump(command, VxBumpCommand::kBottom, result);
  moveListItems(result.jobIdList(), ids);
  return answered;
}

// A request without content. Only the reply's tag is looked at; any content it brings is ignored.
static bool request1032() {
  VxExchange exchange;
  if (!exchange.sendToSupervisor(VX_MSG_SIGNAL_1032, nullptr)) return false;
  return vxCheckReply(exchange.reply(), VX_CHECK_TAGS, 0, nullptr);
}

// Walks the table from the top and answers 0 for a name that is not in it.
static int commandCode(const VxString& name) {
  for (const NamedCode& named : kNamedCodes)
    if (name.equals(VxString(named.name))) return named.code;
  return 0;
}

// The public calls: no exception leaves them (vx_guard.h).
bool vxCommand(VxCommand& command, VxResult& result) {
  // False does not say which step failed: an unknown code, no reply, a refused reply and an
  // exception all look the same to the caller.
  return vxGuarded(false, [&] { return runCommandOf(command, result); });
}
bool vxRunJobCommand(int code, VxCommand& command, VxJobIdList& ids) {
  // The guard is crossed twice, here and in vxCommand. An exception while sending ends in the
  // inner one, so runCommand still moves the ids; this one covers the steps around it.
  return vxGuarded(false, [&] { return runJobCommand(code, command, ids); });
}
bool vxRunWorkCommand(int code, VxCommand& command, VxWorkIdList& ids) {
  return vxGuarded(false, [&] { return runWorkCommand(code, command, ids); });
}
bool vxRunCallbackCommand(int code, VxCommand& command, VxCallbackIdList& ids) {
  return vxGuarded(false, [&] { return runCallbackCommand(code, command, ids); });
}
bool vxModifyJob(VxPack& record, VxJobIdList& ids) {
  // Guarded once, unlike the calls by code: an exception while sending leaves modifyJob at once
  // and the ids are not moved. The two bump calls below behave the same way.
  return vxGuarded(false, [&] { return modifyJob(record, ids); });
}
bool vxBumpJobTop(const VxCommand& command, VxJobIdList& ids) {
  return vxGuarded(false, [&] { return bumpJobTop(command, ids); });
}
bool vxBumpJobBottom(const VxCommand& command, VxJobIdList& ids) {
  return vxGuarded(false, [&] { return bumpJobBottom(command, ids); });
}
bool vxRequest1032() {
  return vxGuarded(false, [&] { return request1032(); });
}
int vxCommandCode(const VxString& name) {
  // The fallback is 0 here, so an exception reads like an unknown name.
  return vxGuarded(0, [&] { return commandCode(name); });
}
