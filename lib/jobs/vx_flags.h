// Flag sets and their words.
//
// Several settings are sets of bits in one 32-bit int: job, worker, client and supervisor flags,
// supervisor modes, log categories, callback languages, permissions, and the scope, level and option
// sets. Every bit of a set has one fixed lower-case word. Configuration files, job types and text
// forms hold the words; records and requests carry the int. Each set has a pair of functions:
//
//  - the writer emits the words of the set bits in the set's writing order (not always bit order),
//    joined with "," and no blanks; no set bit with a word gives "0". Bits without a word are dropped.
//  - the reader takes an integer text (not empty, a digit or "-" first, digits after) as the int
//    itself with all its bits ("-" alone is 0; values beyond the int range saturate). Any other text
//    is cut with splitQuotedList and every piece that equals a word exactly (case-sensitive) adds that
//    word's bit; the result is the union, so a word named twice counts once. Unknown words, quoted
//    words, empty pieces and numbers inside a list add nothing. Nothing fails and nothing is logged.
//
// Reading what the writer wrote gives back every bit that has a word.
#pragma once

#include "vx_string.h"

// One word of a set and the bit it stands for.
struct VxFlagWord {
  const char* word;
  int bit;
};

// A set's table: `written` entries in writing order, then any further spellings the reader accepts.
struct VxFlagSet {
  const VxFlagWord* words;
  int count;
  int written;
};

// The shared writer and reader behind every pair below.
VxString flagsToString(const VxFlagSet& set, int flags);
int flagsFromString(const VxFlagSet& set, const VxString& text);

// The tables.
extern const VxFlagSet vxLogCategorySet;
extern const VxFlagSet vxSupervisorModeSet;
extern const VxFlagSet vxWorkerFlagSet;
extern const VxFlagSet vxSupervisorFlagSet;
extern const VxFlagSet vxLanguageFlagSet;
extern const VxFlagSet vxClientFlagSet;
extern const VxFlagSet vxJobFlagSet;
extern const VxFlagSet vxPermissionSet;
extern const VxFlagSet vxScopeFlagSet;
extern const VxFlagSet vxLevelFlagSet;
extern const VxFlagSet vxOptionFlagSet;

// Log categories.
enum VxLogCategory {
  VX_LOG_STARTUP = 0x1,
  VX_LOG_WORK = 0x2,
  VX_LOG_SUBJOB = 0x4,
  VX_LOG_JOB = 0x8,
  VX_LOG_HOST = 0x10,
  VX_LOG_LOG = 0x20,
  VX_LOG_ADMIN = 0x40,
  VX_LOG_COMMAND = 0x80,
  VX_LOG_QUERY = 0x100,
  VX_LOG_SYNC = 0x200,
  VX_LOG_QUEUE = 0x400,
  VX_LOG_CALLBACK = 0x800,
  VX_LOG_DEBUG = 0x1000,
  VX_LOG_ERROR = 0x2000,
  VX_LOG_WARNING = 0x4000,
  VX_LOG_SECURITY = 0x8000,
  VX_LOG_AUTH = 0x10000,
  VX_LOG_PREEMPT = 0x20000,
  VX_LOG_MEMORY = 0x40000,
  VX_LOG_WEB = 0x80000,
  VX_LOG_INFO = 0x100000,
  VX_LOG_FILE = 0x400000,
};
VxString logCategoriesToString(int categories);
int logCategoriesFromString(const VxString& text);

// Supervisor modes.
enum VxSupervisorMode {
  VX_SUPERVISOR_MODE_REJECT_SUBMIT = 0x1,
  VX_SUPERVISOR_MODE_STOP_ACTIVITY = 0x2,
  VX_SUPERVISOR_MODE_ENFORCE_PASSWORD = 0x4,
};
VxString supervisorModeToString(int modes);
int supervisorModeFromString(const VxString& text);

// Worker flags.
enum VxWorkerFlag {
  VX_WORKER_FLAG_DEDICATED = 0x1,
  VX_WORKER_FLAG_DYNAMIC = 0x2,
  VX_WORKER_FLAG_AUTO_MOUNT = 0x4,
  VX_WORKER_FLAG_REMOVE_LOGS = 0x8,
  VX_WORKER_FLAG_LOAD_PROFILE = 0x10,
  VX_WORKER_FLAG_SSL = 0x20,
  VX_WORKER_FLAG_ROTATE_LOGS = 0x40,
  VX_WORKER_FLAG_ENABLE_WINBIND = 0x80,
  VX_WORKER_FLAG_DISABLE_QUICKBOOT = 0x100,
};
VxString workerFlagsToString(int flags);
int workerFlagsFromString(const VxString& text);

// Supervisor flags.
enum VxSupervisorFlag {
  VX_SUPERVISOR_FLAG_ENFORCE_PASSWORD = 0x1,
  VX_SUPERVISOR_FLAG_HOST_RECONTACT = 0x2,
  VX_SUPERVISOR_FLAG_HEARTBEAT_MONITOR = 0x4,
  VX_SUPERVISOR_FLAG_CLONE_LOGS = 0x8,
  VX_SUPERVISOR_FLAG_REMOVE_LOGS = 0x10,
  VX_SUPERVISOR_FLAG_MASTER = 0x20,
  VX_SUPERVISOR_FLAG_SSL = 0x40,
  VX_SUPERVISOR_FLAG_MULTICAST = 0x80,
  VX_SUPERVISOR_FLAG_SCHEDULE = 0x100,
  VX_SUPERVISOR_FLAG_ROTATE_LOGS = 0x200,
  VX_SUPERVISOR_FLAG_STUB_OPTIMIZE = 0x400,
  VX_SUPERVISOR_FLAG_RUNNING_MONITOR = 0x800,
  VX_SUPERVISOR_FLAG_RETRY_BUSY = 0x1000,
  VX_SUPERVISOR_FLAG_IGNORE_DUPLICATE_PEER = 0x2000,
  VX_SUPERVISOR_FLAG_ENABLE_MAX_CONNECTIONS = 0x4000,
  VX_SUPERVISOR_FLAG_ENABLE_PREDICTION = 0x8000,
  VX_SUPERVISOR_FLAG_DISABLE_SUBMIT_CHECK = 0x10000,
  VX_SUPERVISOR_FLAG_ARCHIVE_JOBS = 0x20000,
};
VxString supervisorFlagsToString(int flags);
int supervisorFlagsFromString(const VxString& text);

// Callback languages as a set (not the language codes a callback carries; there is no bit for tcl).
enum VxLanguageFlag {
  VX_LANGUAGE_FLAG_VEXA = 0x1,
  VX_LANGUAGE_FLAG_PERL = 0x2,
  VX_LANGUAGE_FLAG_PYTHON = 0x4,
  VX_LANGUAGE_FLAG_POST = 0x8,
  VX_LANGUAGE_FLAG_MAIL = 0x10,
  VX_LANGUAGE_FLAG_DEPENDENCY = 0x20,
};
VxString callbackLanguagesToString(int languages);
int callbackLanguagesFromString(const VxString& text);

// Client flags (configuration key client_flags).
enum VxClientFlag {
  VX_CLIENT_FLAG_SSL = 0x40,
  VX_CLIENT_FLAG_RESTRICT_DOMAIN = 0x80,
};
VxString clientFlagsToString(int flags);
int clientFlagsFromString(const VxString& text);

// Job flags. Bit 0x80 has no word. The reader also takes "uninterruptable" for 0x1; the writer
// always writes "uninterruptible".
enum VxJobFlag {
  VX_JOB_FLAG_UNINTERRUPTIBLE = 0x1,
  VX_JOB_FLAG_MEMORY_HARD_LIMIT = 0x2,
  VX_JOB_FLAG_GRID = 0x4,
  VX_JOB_FLAG_AUTO_MOUNT = 0x8,
  VX_JOB_FLAG_EXPORT_ENVIRONMENT = 0x10,
  VX_JOB_FLAG_EXPAND = 0x20,
  VX_JOB_FLAG_THRIFTY = 0x40,
  VX_JOB_FLAG_HOST_LIST = 0x100,
  VX_JOB_FLAG_ELITE = 0x200,
  VX_JOB_FLAG_MAIL = 0x400,
  VX_JOB_FLAG_DISABLE_WINDOWS_JOB_OBJECT = 0x800,
  VX_JOB_FLAG_DISABLE_CPU_LIMIT = 0x1000,
  VX_JOB_FLAG_DISABLE_AUTO_COMPLETE = 0x2000,
};
VxString jobFlagsToString(int flags);
int jobFlagsFromString(const VxString& text);
// True for an integer text, and for a comma list in which every piece, read alone as job flags,
// gives a non-zero value (so an empty text is valid); false at the first piece that gives 0.
bool jobFlagsAreValid(const VxString& text);

// User permissions. The six bits between 0x100000 and 0x8000000 have no word.
enum VxPermission {
  VX_PERM_SUBMIT_JOB = 0x1,
  VX_PERM_SUBMIT_CALLBACK = 0x2,
  VX_PERM_SUBMIT_GLOBAL_CALLBACK = 0x4,
  VX_PERM_BUMP = 0x8,
  VX_PERM_KILL = 0x10,
  VX_PERM_REMOVE = 0x20,
  VX_PERM_MODIFY = 0x40,
  VX_PERM_PREEMPT = 0x80,
  VX_PERM_BLOCK = 0x100,
  VX_PERM_INTERRUPT = 0x200,
  VX_PERM_COMPLETE = 0x400,
  VX_PERM_UNBLOCK = 0x800,
  VX_PERM_SUSPEND = 0x1000,
  VX_PERM_RESUME = 0x2000,
  VX_PERM_RETRY = 0x4000,
  VX_PERM_REQUEUE = 0x8000,
  VX_PERM_MIGRATE = 0x10000,
  VX_PERM_SHOVE = 0x20000,
  VX_PERM_FAIL = 0x40000,
  VX_PERM_RETIRE = 0x80000,
  VX_PERM_RESET = 0x100000,
  VX_PERM_LOCK_HOST = 0x8000000,
  VX_PERM_SUDO_ADMIN = 0x10000000,
  VX_PERM_IMPERSONATE = 0x20000000,
  VX_PERM_ADMIN = 0x40000000,
};
VxString permissionsToString(int permissions);
int permissionsFromString(const VxString& text);

// Sets without named constants: scope (job 0x1, subjob 0x2, work 0x4, callback 0x8, user 0x10,
// admin 0x20, mail 0x40), level (job 0x1, subjob 0x2, work 0x4) and option (lazy 0x1, log_times 0x2).
VxString scopeFlagsToString(int flags);
int scopeFlagsFromString(const VxString& text);
VxString levelFlagsToString(int flags);
int levelFlagsFromString(const VxString& text);
VxString optionFlagsToString(int flags);
int optionFlagsFromString(const VxString& text);
