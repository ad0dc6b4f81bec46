/*
 * Turns sets of bits into comma lists of words and back, with one table per set and one shared
 * writer and reader. Each public pair only picks its table, so a set's behaviour is changed by
 * editing its table. The order of entries is the order of the written text, while the bit values
 * decide what is stored. The tables are constant and nothing here keeps state between calls.
 */
#include "vx_flags.h"

#include "vx_string_list.h"
#include "vx_tokenizer.h"

namespace {

// N is deduced from the array, so a word added to a table is counted without further edits. Both
// counts become N, which suits tables whose every word is written. The set keeps a pointer to the
// array, so the array must outlive it, as the static tables here do.
template <int N>
constexpr VxFlagSet setOf(const VxFlagWord (&words)[N]) {
  return VxFlagSet{words, N, N};
}

// The word tables, each in writing order.

const VxFlagWord kLogCategoryWords[] = {
    {"startup", VX_LOG_STARTUP},   {"work", VX_LOG_WORK},       {"subjob", VX_LOG_SUBJOB},
    {"job", VX_LOG_JOB},           {"host", VX_LOG_HOST},       {"log", VX_LOG_LOG},
    {"admin", VX_LOG_ADMIN},       {"command", VX_LOG_COMMAND}, {"query", VX_LOG_QUERY},
    {"sync", VX_LOG_SYNC},         {"queue", VX_LOG_QUEUE},     {"callback", VX_LOG_CALLBACK},
    {"debug", VX_LOG_DEBUG},       {"error", VX_LOG_ERROR},     {"warning", VX_LOG_WARNING},
    {"security", VX_LOG_SECURITY}, {"auth", VX_LOG_AUTH},       {"preempt", VX_LOG_PREEMPT},
    {"memory", VX_LOG_MEMORY},     {"web", VX_LOG_WEB},         {"info", VX_LOG_INFO},
    {"file", VX_LOG_FILE},
};

// The same word can stand for different bits in different sets: enforce_password is 0x4 here but
// 0x1 among the supervisor flags, so an int must be read with the table of its own set.
const VxFlagWord kSupervisorModeWords[] = {
    {"reject_submit", VX_SUPERVISOR_MODE_REJECT_SUBMIT},
    {"stop_activity", VX_SUPERVISOR_MODE_STOP_ACTIVITY},
    {"enforce_password", VX_SUPERVISOR_MODE_ENFORCE_PASSWORD},
};

// Not in bit order: dynamic (0x2) comes before dedicated (0x1) and rotate_logs (0x40) before ssl
// (0x20). Sorting the entries would change the written text.
const VxFlagWord kWorkerFlagWords[] = {
    {"dynamic", VX_WORKER_FLAG_DYNAMIC},
    {"dedicated", VX_WORKER_FLAG_DEDICATED},
    {"auto_mount", VX_WORKER_FLAG_AUTO_MOUNT},
    {"remove_logs", VX_WORKER_FLAG_REMOVE_LOGS},
    {"load_profile", VX_WORKER_FLAG_LOAD_PROFILE},
    {"rotate_logs", VX_WORKER_FLAG_ROTATE_LOGS},
    {"ssl", VX_WORKER_FLAG_SSL},
    {"enable_winbind", VX_WORKER_FLAG_ENABLE_WINBIND},
    {"disable_quickboot", VX_WORKER_FLAG_DISABLE_QUICKBOOT},
};

// Also out of bit order: running_monitor (0x800) follows heartbeat_monitor (0x4), and
// stub_optimize (0x400) precedes rotate_logs (0x200).
const VxFlagWord kSupervisorFlagWords[] = {
    {"enforce_password", VX_SUPERVISOR_FLAG_ENFORCE_PASSWORD},
    {"host_recontact", VX_SUPERVISOR_FLAG_HOST_RECONTACT},
    {"heartbeat_monitor", VX_SUPERVISOR_FLAG_HEARTBEAT_MONITOR},
    {"running_monitor", VX_SUPERVISOR_FLAG_RUNNING_MONITOR},
    {"clone_logs", VX_SUPERVISOR_FLAG_CLONE_LOGS},
    {"remove_logs", VX_SUPERVISOR_FLAG_REMOVE_LOGS},
    {"master", VX_SUPERVISOR_FLAG_MASTER},
    {"ssl", VX_SUPERVISOR_FLAG_SSL},
    {"multicast", VX_SUPERVISOR_FLAG_MULTICAST},
    {"schedule", VX_SUPERVISOR_FLAG_SCHEDULE},
    {"stub_optimize", VX_SUPERVISOR_FLAG_STUB_OPTIMIZE},
    {"rotate_logs", VX_SUPERVISOR_FLAG_ROTATE_LOGS},
    {"retry_busy", VX_SUPERVISOR_FLAG_RETRY_BUSY},
    {"ignore_duplicate_peer", VX_SUPERVISOR_FLAG_IGNORE_DUPLICATE_PEER},
    {"enable_max_connections", VX_SUPERVISOR_FLAG_ENABLE_MAX_CONNECTIONS},
    {"enable_prediction", VX_SUPERVISOR_FLAG_ENABLE_PREDICTION},
    {"disable_submit_check", VX_SUPERVISOR_FLAG_DISABLE_SUBMIT_CHECK},
    {"archive_jobs", VX_SUPERVISOR_FLAG_ARCHIVE_JOBS},
};

// mail is 0x10 here, 0x400 among the job flags and 0x40 among the scope flags.
const VxFlagWord kLanguageFlagWords[] = {
    {"vexa", VX_LANGUAGE_FLAG_VEXA}, {"perl", VX_LANGUAGE_FLAG_PERL}, {"python", VX_LANGUAGE_FLAG_PYTHON},
    {"post", VX_LANGUAGE_FLAG_POST}, {"mail", VX_LANGUAGE_FLAG_MAIL}, {"dependency", VX_LANGUAGE_FLAG_DEPENDENCY},
};

// ssl is 0x40, as for the supervisor, but the worker's ssl is 0x20.
const VxFlagWord kClientFlagWords[] = {
    {"ssl", VX_CLIENT_FLAG_SSL},
    {"restrict_domain", VX_CLIENT_FLAG_RESTRICT_DOMAIN},
};

// Read-only spellings must stay at the end, because the writer handles only a leading run of
// entries. Each further one also has to be allowed for in the written count and in vxJobFlagSet.
const VxFlagWord kJobFlagWords[] = {
    {"uninterruptible", VX_JOB_FLAG_UNINTERRUPTIBLE},
    {"memory_hard_limit", VX_JOB_FLAG_MEMORY_HARD_LIMIT},
    {"grid", VX_JOB_FLAG_GRID},
    {"thrifty", VX_JOB_FLAG_THRIFTY},
    {"expand", VX_JOB_FLAG_EXPAND},
    {"auto_mount", VX_JOB_FLAG_AUTO_MOUNT},
    {"export_environment", VX_JOB_FLAG_EXPORT_ENVIRONMENT},
    {"host_list", VX_JOB_FLAG_HOST_LIST},
    {"elite", VX_JOB_FLAG_ELITE},
    {"mail", VX_JOB_FLAG_MAIL},
    {"disable_windows_job_object", VX_JOB_FLAG_DISABLE_WINDOWS_JOB_OBJECT},
    {"disable_cpu_limit", VX_JOB_FLAG_DISABLE_CPU_LIMIT},
    {"disable_auto_complete", VX_JOB_FLAG_DISABLE_AUTO_COMPLETE},
    // Read only: an old spelling still found in job types.
    {"uninterruptable", VX_JOB_FLAG_UNINTERRUPTIBLE},
};
// Every word but the old spelling is written.
constexpr int kJobFlagWordsWritten = static_cast<int>(sizeof kJobFlagWords / sizeof kJobFlagWords[0]) - 1;

// reset (0x100000) is written before requeue (0x8000), so the order here is again not that of the
// bits.
const VxFlagWord kPermissionWords[] = {
    {"submit_job", VX_PERM_SUBMIT_JOB},
    {"submit_callback", VX_PERM_SUBMIT_CALLBACK},
    {"submit_global_callback", VX_PERM_SUBMIT_GLOBAL_CALLBACK},
    {"bump", VX_PERM_BUMP},
    {"kill", VX_PERM_KILL},
    {"remove", VX_PERM_REMOVE},
    {"modify", VX_PERM_MODIFY},
    {"preempt", VX_PERM_PREEMPT},
    {"block", VX_PERM_BLOCK},
    {"interrupt", VX_PERM_INTERRUPT},
    {"complete", VX_PERM_COMPLETE},
    {"unblock", VX_PERM_UNBLOCK},
    {"suspend", VX_PERM_SUSPEND},
    {"resume", VX_PERM_RESUME},
    {"retry", VX_PERM_RETRY},
    {"reset", VX_PERM_RESET},
    {"requeue", VX_PERM_REQUEUE},
    {"migrate", VX_PERM_MIGRATE},
    {"shove", VX_PERM_SHOVE},
    {"fail", VX_PERM_FAIL},
    {"retire", VX_PERM_RETIRE},
    {"lock_host", VX_PERM_LOCK_HOST},
    {"sudo_admin", VX_PERM_SUDO_ADMIN},
    {"impersonate", VX_PERM_IMPERSONATE},
    {"admin", VX_PERM_ADMIN},
};

// These bits have no named constants, so the literals in this table define them for the code here.
// For example, 0x48 is written as "callback,mail".
const VxFlagWord kScopeFlagWords[] = {
    {"job", 0x1}, {"subjob", 0x2}, {"work", 0x4}, {"callback", 0x8}, {"user", 0x10}, {"admin", 0x20}, {"mail", 0x40},
};

// The three bits match the first three of the scope set, but a wider scope value loses its other
// words if written with this table.
const VxFlagWord kLevelFlagWords[] = {
    {"job", 0x1},
    {"subjob", 0x2},
    {"work", 0x4},
};

const VxFlagWord kOptionFlagWords[] = {
    {"lazy", 0x1},
    {"log_times", 0x2},
};

// The bit of the word that `piece` spells exactly, or 0.
int bitOfWord(const VxFlagSet& set, const VxString& piece) {
  // The first exact match wins. Since 0 means no match, an entry with bit 0 could not be told from
  // an unknown word.
  for (int i = 0; i < set.count; ++i) {
    if (piece.sameBytes(set.words[i].word)) return set.words[i].bit;
  }
  return 0;
}

}  // namespace

// The extern declarations in the header give these const objects external linkage. Their
// initialisers are constant expressions, so the sets are ready before any dynamic initialisation
// runs.
const VxFlagSet vxLogCategorySet = setOf(kLogCategoryWords);
const VxFlagSet vxSupervisorModeSet = setOf(kSupervisorModeWords);
const VxFlagSet vxWorkerFlagSet = setOf(kWorkerFlagWords);
const VxFlagSet vxSupervisorFlagSet = setOf(kSupervisorFlagWords);
const VxFlagSet vxLanguageFlagSet = setOf(kLanguageFlagWords);
const VxFlagSet vxClientFlagSet = setOf(kClientFlagWords);
// Built by hand because its two counts differ: 14 entries can be read and the first 13 are
// written.
const VxFlagSet vxJobFlagSet = {kJobFlagWords, kJobFlagWordsWritten + 1, kJobFlagWordsWritten};
const VxFlagSet vxPermissionSet = setOf(kPermissionWords);
const VxFlagSet vxScopeFlagSet = setOf(kScopeFlagWords);
const VxFlagSet vxLevelFlagSet = setOf(kLevelFlagWords);
const VxFlagSet vxOptionFlagSet = setOf(kOptionFlagWords);

// Walks the table rather than the bits, which is what fixes the order. Worker flags 0x23 give
// "dynamic,dedicated,ssl", from 0x2, 0x1 and 0x20.
VxString flagsToString(const VxFlagSet& set, int flags) {
  VxString text;
  // Stopping at written rather than count keeps job flag 0x1 from appearing twice, once in each
  // spelling.
  for (int i = 0; i < set.written; ++i) {
    if ((flags & set.words[i].bit) == 0) continue;
    if (text.length() > 0) text.appendChar(',');
    text.appendText(set.words[i].word);
  }
  // The "0" is read back through the integer branch of flagsFromString, so an empty set survives
  // the round trip.
  if (text.length() == 0) text.assignText("0");
  return text;
}

// For job flags, "grid,elite" gives 0x4 | 0x200 = 0x204, and "grid,bogus" gives just 0x4.
int flagsFromString(const VxFlagSet& set, const VxString& text) {
  // This must come before the split, since a number inside a list matches no word. It is also the
  // way to set bits that have no word.
  if (text.isInteger()) return text.toInt();
  VxStringList pieces;
  splitQuotedList(text, pieces);
  int flags = 0;
  // Joining with OR rather than adding keeps repeated words harmless: both spellings of
  // uninterruptible together still give 0x1.
  for (int i = 0; i < pieces.count(); ++i) flags |= bitOfWord(set, *pieces.get(i));
  return flags;
}

// Both directions of a pair must name the same table, or written text would not read back to the
// same bits.
VxString logCategoriesToString(int categories) { return flagsToString(vxLogCategorySet, categories); }
int logCategoriesFromString(const VxString& text) { return flagsFromString(vxLogCategorySet, text); }

VxString supervisorModeToString(int modes) { return flagsToString(vxSupervisorModeSet, modes); }
int supervisorModeFromString(const VxString& text) { return flagsFromString(vxSupervisorModeSet, text); }

VxString workerFlagsToString(int flags) { return flagsToString(vxWorkerFlagSet, flags); }
int workerFlagsFromString(const VxString& text) { return flagsFromString(vxWorkerFlagSet, text); }

VxString supervisorFlagsToString(int flags) { return flagsToString(vxSupervisorFlagSet, flags); }
int supervisorFlagsFromString(const VxString& text) { return flagsFromString(vxSupervisorFlagSet, text); }

VxString callbackLanguagesToString(int languages) { return flagsToString(vxLanguageFlagSet, languages); }
int callbackLanguagesFromString(const VxString& text) { return flagsFromString(vxLanguageFlagSet, text); }

VxString clientFlagsToString(int flags) { return flagsToString(vxClientFlagSet, flags); }
int clientFlagsFromString(const VxString& text) { return flagsFromString(vxClientFlagSet, text); }

VxString jobFlagsToString(int flags) { return flagsToString(vxJobFlagSet, flags); }
int jobFlagsFromString(const VxString& text) { return flagsFromString(vxJobFlagSet, text); }

// Exists because the reader drops unknown words silently. "grid,bogus" fails here at its second
// piece, though jobFlagsFromString would accept it as 0x4.
bool jobFlagsAreValid(const VxString& text) {
  // Lets the text "0" pass as a whole, whereas a "0" piece within a list is refused below.
  if (text.isInteger()) return true;
  VxStringList pieces;
  splitQuotedList(text, pieces);
  for (int i = 0; i < pieces.count(); ++i) {
    if (jobFlagsFromString(*pieces.get(i)) == 0) return false;
  }
  return true;
}

VxString permissionsToString(int permissions) { return flagsToString(vxPermissionSet, permissions); }
int permissionsFromString(const VxString& text) { return flagsFromString(vxPermissionSet, text); }

// Scope, level and option texts follow the same rules as the sets with named constants.
VxString scopeFlagsToString(int flags) { return flagsToString(vxScopeFlagSet, flags); }
int scopeFlagsFromString(const VxString& text) { return flagsFromString(vxScopeFlagSet, text); }

VxString levelFlagsToString(int flags) { return flagsToString(vxLevelFlagSet, flags); }
int levelFlagsFromString(const VxString& text) { return flagsFromString(vxLevelFlagSet, text); }

VxString optionFlagsToString(int flags) { return flagsToString(vxOptionFlagSet, flags); }
int optionFlagsFromString(const VxString& text) { return flagsFromString(vxOptionFlagSet, text); }
