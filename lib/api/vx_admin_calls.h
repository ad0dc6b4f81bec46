// Administration calls: the password registration, user and group management, the administration
// words and the supervisor mode flags, each one exchange with the supervisor on a client of its own
// (vxSetUpClient: the host setting and the library's request time-out).
//
// Every call returns true only for a reply that is neither a refusal (tag 3) nor an error (tag 4);
// the orders of user and group management want an ok (tag 1). After a refusal or an error the last
// error says why: the peer's text as 100000 (VX_ERROR_PEER) for a VxError content, a copy of a VxErr
// content, else 2051; the calls that name it below leave 2054 (VX_ERROR_ACCESS_DENIED) for a
// refusal. A reply that never came, or a failed or busy one (past the read budget too), leaves the
// last error as it was; any other that passed the read budget leaves 2059 (VX_ERROR_REPLY_BUDGET),
// without the "unable to contact" line. Contents the calls build are theirs and gone when they
// return; the caller's lists stay the caller's.
#pragma once

#include "vx_result.h"
#include "vx_string.h"
#include "vx_string_list.h"

// The hexadecimal texts of the key under which vxSetPassword enciphers a password: 64 digits of
// modulus, 8 of exponent. The supervisor holds the private half.
constexpr const char* VX_PASSWORD_KEY_MODULUS = "3084662d8af9399c0a4307be7d9bdcccde39cdab1ba5a9e885bf3cafe5a20b03";
constexpr const char* VX_PASSWORD_KEY_EXPONENT = "0000c353";

// The administration words of vxAdminWord.
constexpr const char* VX_ADMIN_WORD_REFRESH_WORKERS = "refresh_workers";
constexpr const char* VX_ADMIN_WORD_CONFIG_WORKERS = "config_workers";
constexpr const char* VX_ADMIN_WORD_RESYNC_SUPERVISOR = "resync_supervisor";
constexpr const char* VX_ADMIN_WORD_RESET_SUPERVISOR = "reset_supervisor";
constexpr const char* VX_ADMIN_WORD_BACKUP_SUPERVISOR = "backup_supervisor";

// Registers a password (request 1011): a VxAdminOrder of action 0 whose password is the cipher text
// of `password` under the key above (the plain text is never sent), user_name `user` or, when empty,
// the current user, user_domain `domain` or, when empty, the current logon domain.
bool vxSetPassword(const VxString& user, const VxString& domain, const VxString& password);

// User and group management (request 1000): a VxAdminOrder of action 3 (users) or 4 (group, with
// the group text), the method and value, and a copy of every text of `users` in order. An empty
// `users` sends nothing: false at once. True only for an ok reply.
bool vxManageUser(const VxString& method, int value, const VxStringList& users);
bool vxManageGroup(const VxString& method, int value, const VxString& group, const VxStringList& users);
bool vxManageUserAlias(const VxString& method, int value, const VxStringList& users);
bool vxManageGroupAlias(const VxString& method, int value, const VxString& group, const VxStringList& users);

// An administration word (request 1025, a VxStringList of the word). "ERROR: unable to contact
// supervisor." on standard error when no reply came; 2054 for a refusal.
bool vxAdminWord(const VxString& word);
bool vxRefreshWorkers();
bool vxConfigWorkers();
bool vxResyncSupervisor();
bool vxResetSupervisor();
bool vxBackupSupervisor();

// Sets or clears supervisor modes (request 1022, a VxStringList of "set" or "unset" and the bits in
// decimal). The text is a number or a comma list of the words reject_submit, stop_activity and
// enforce_password (supervisorModeFromString); one that gives 0 sends nothing: false at once.
// "ERROR: unable to contact supervisor." when no reply came; 2054 for a refusal.
bool vxSetSupervisorFlag(const VxString& flags);
bool vxUnsetSupervisorFlag(const VxString& flags);

// Sends `record` (request 1040) and moves the items of the reply's VxResult into `result`.
// "ERROR: unable to contact supervisor." when no reply came; 2054 for a refusal; a reply without
// content writes "ERROR: data returned blank", one with content of another class "ERROR: result
// object returned invalid. - " and the announced class (false, nothing taken). `record` stays the
// caller's.
bool vxRequestResult1040(VxPack& record, VxResult& result);

// Runs the access query (vxQueryAccess) into a list of its own and answers false whatever came of
// it: this client does not judge administration rights, the supervisor does on every request.
bool vxHasAdminAccess();
