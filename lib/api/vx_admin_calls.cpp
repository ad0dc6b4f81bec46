/*
 * Builds one order or word list per call, sends it to the supervisor on an exchange of its own,
 * and reduces the reply to true or false. The working functions are static or in the unnamed
 * namespace and may throw; the public functions at the end run them inside vxGuarded, with false
 * as the answer after an exception. User and group orders share one builder, and so do setting and
 * unsetting flags. Nothing is kept here between calls.
 */
#include "vx_admin_calls.h"

#include "vx_access.h"
#include "vx_big_int.h"
#include "vx_environment_calls.h"
#include "vx_exchange.h"
#include "vx_flags.h"
#include "vx_guard.h"
#include "vx_message.h"
#include "vx_order.h"
#include "vx_public_key.h"
#include "vx_queries.h"
#include "vx_reply.h"

namespace {

// Shared by user and group orders. `group` is null for a user order, which then leaves the order's
// group text unset. True needs two things: a reply that passes the tag check and the ok tag
// itself, so any other tag that slips through the check still gives false.
bool manage(int action, const VxString& method, int value, const VxString* group, const VxStringList& users) {
  if (users.count() < 1) return false;
  VxAdminOrder order;
  order.setAction(action);
  order.setMethod(method);
  order.setValue(value);
  if (group != nullptr) order.setGroup(*group);
  for (int i = 0; i < users.count(); ++i) {
    // A null entry is skipped, not sent as an empty name. The order gets a fresh copy because it
    // takes ownership of what is appended, while `users` stays the caller's.
    if (const VxString* user = users.get(i)) order.userList().appendOrDelete(new VxString(*user));
  }
  VxExchange exchange;
  if (!exchange.sendToSupervisor(VX_MSG_ADMIN_ORDER, &order)) return false;
  VxMessage& reply = exchange.reply();
  if (!vxCheckReply(reply, VX_CHECK_TAGS, 0, nullptr)) return false;
  return reply.tag() == VX_MSG_REPLY_OK;
}

bool supervisorFlag(const char* verb, const VxString& flags) {
  // The text becomes bits before anything is sent, and 0 stands for "nothing to change". With the
  // verb "set" and bits 5 the supervisor receives the two words "set" and "5", in that order.
  const int bits = supervisorModeFromString(flags);
  if (bits == 0) return false;
  VxStringList words;
  words.appendOrDelete(new VxString(verb));
  words.appendOrDelete(new VxString(bits));
  VxExchange exchange;
  if (!exchange.sendToSupervisor(VX_MSG_SUPERVISOR_FLAG, &words)) return exchange.noReply(VX_NO_SUPERVISOR_LINE);
  return vxCheckReply(exchange.reply(), VX_CHECK_ACCESS_DENIED | VX_CHECK_ERROR, 0, nullptr);
}

}  // namespace

static bool setPassword(const VxString& user, const VxString& domain, const VxString& password) {
  VxPublicKey key;
  // Both halves of the key must be filled in before encryptText uses them below.
  key.modulus().fromHex(VX_PASSWORD_KEY_MODULUS);
  key.exponent().fromHex(VX_PASSWORD_KEY_EXPONENT);
  VxAdminOrder order;  // action 0
  order.setPassword(key.encryptText(password));
  // Works on copies: the parameters are const, and vxCurrentUser and vxCurrentDomain write their
  // answer into the string they are given.
  VxString name = user;
  if (name.length() == 0) vxCurrentUser(name);
  order.setUserName(name);
  VxString logon = domain;
  if (logon.length() == 0) vxCurrentDomain(logon);
  order.setUserDomain(logon);

  VxExchange exchange;
  if (!exchange.sendToSupervisor(VX_MSG_SET_PASSWORD, &order)) return false;
  return vxCheckReply(exchange.reply(), VX_CHECK_TAGS, 0, nullptr);
}

static bool manageUser(const VxString& method, int value, const VxStringList& users) {
  return manage(VX_ADMIN_ORDER_ACTION_MANAGE_USER, method, value, nullptr, users);
}

static bool manageGroup(const VxString& method, int value, const VxString& group, const VxStringList& users) {
  return manage(VX_ADMIN_ORDER_ACTION_MANAGE_GROUP, method, value, &group, users);
}

bool vxManageUserAlias(const VxString& method, int value, const VxStringList& users) {
  // Goes through the public call, so the alias has the same guard and the same result.
  return vxManageUser(method, value, users);
}

bool vxManageGroupAlias(const VxString& method, int value, const VxString& group, const VxStringList& users) {
  return vxManageGroup(method, value, group, users);
}

// Sends the word as it is, without comparing it with the known administration words; judging it is
// left to the supervisor.
static bool adminWord(const VxString& word) {
  VxStringList words;
  words.appendOrDelete(new VxString(word));
  VxExchange exchange;
  if (!exchange.sendToSupervisor(VX_MSG_ADMIN_WORD, &words)) return exchange.noReply(VX_NO_SUPERVISOR_LINE);
  return vxCheckReply(exchange.reply(), VX_CHECK_ACCESS_DENIED | VX_CHECK_ERROR, 0, nullptr);
}

bool vxRefreshWorkers() { return vxAdminWord(VX_ADMIN_WORD_REFRESH_WORKERS); }
bool vxConfigWorkers() { return vxAdminWord(VX_ADMIN_WORD_CONFIG_WORKERS); }
bool vxResyncSupervisor() { return vxAdminWord(VX_ADMIN_WORD_RESYNC_SUPERVISOR); }
bool vxResetSupervisor() { return vxAdminWord(VX_ADMIN_WORD_RESET_SUPERVISOR); }
bool vxBackupSupervisor() { return vxAdminWord(VX_ADMIN_WORD_BACKUP_SUPERVISOR); }

static bool setSupervisorFlag(const VxString& flags) { return supervisorFlag("set", flags); }
static bool unsetSupervisorFlag(const VxString& flags) { return supervisorFlag("unset", flags); }

static bool requestResult1040(VxPack& record, VxResult& result) {
  VxExchange exchange;
  if (!exchange.sendToSupervisor(VX_MSG_RESULT_1040, &record)) return exchange.noReply(VX_NO_SUPERVISOR_LINE);
  VxMessage& reply = exchange.reply();
  if (!vxCheckReply(reply, VX_CHECK_ACCESS_DENIED | VX_CHECK_ERROR | VX_CHECK_CONTENT, VxResult::kClassId, "result"))
    return false;
  // The cast relies on the class check just above. The items are moved out here because the reply
  // belongs to the local exchange and goes with it on return.
  result.moveFrom(*static_cast<VxResult*>(reply.contentOf(VxResult::kClassId)));
  return true;
}

// The query's outcome is dropped with the local list, so false here tells a caller nothing about
// the user's rights.
static bool hasAdminAccess() {
  VxAccessList access;
  vxQueryAccess(access);
  return false;
}

// The public calls: no exception leaves them (vx_guard.h).
bool vxSetPassword(const VxString& user, const VxString& domain, const VxString& password) {
  // The lambda may capture by reference because it is run before vxGuarded returns its value.
  return vxGuarded(false, [&] { return setPassword(user, domain, password); });
}
bool vxManageUser(const VxString& method, int value, const VxStringList& users) {
  return vxGuarded(false, [&] { return manageUser(method, value, users); });
}
bool vxManageGroup(const VxString& method, int value, const VxString& group, const VxStringList& users) {
  return vxGuarded(false, [&] { return manageGroup(method, value, group, users); });
}
bool vxAdminWord(const VxString& word) {
  return vxGuarded(false, [&] { return adminWord(word); });
}
bool vxSetSupervisorFlag(const VxString& flags) {
  return vxGuarded(false, [&] { return setSupervisorFlag(flags); });
}
bool vxUnsetSupervisorFlag(const VxString& flags) {
  return vxGuarded(false, [&] { return unsetSupervisorFlag(flags); });
}
bool vxRequestResult1040(VxPack& record, VxResult& result) {
  return vxGuarded(false, [&] { return requestResult1040(record, result); });
}
bool vxHasAdminAccess() {
  return vxGuarded(false, [&] { return hasAdminAccess(); });
}
