/*
 * Checks the conversions between bit masks and comma-separated words for eleven sets of flags.
 * allSets lists the expected words, constants and bits of each set beside its writing and reading
 * functions, so one loop can run every word of every set both ways. The tables further down look
 * up a set by name and cover what the loop cannot: writing order, integer texts, blanks, malformed
 * pieces and repeated words. The last tests call the shared functions on the tables directly and
 * check the stricter validity test for job flags.
 */
#include "vx_flags.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "vx_test_text.h"

namespace vx_flags_test {

namespace {

// One word of a set: its text, its named constant (or the bit again where the set has none) and its
// bit, in the set's writing order.
struct Word {
  const char* word;
  int constant;
  int bit;
};

// The two function pointers are the set's own writer and reader, which lets the tests treat all
// sets alike. The order of words is part of the expectation, since the text for several bits has
// to follow it.
struct Set {
  const char* name;
  VxString (*toText)(int);
  int (*fromText)(const VxString&);
  std::vector<Word> words;
};

const std::vector<Set>& allSets() {
  // Built once, on the first call, and kept until the program ends, so the references that
  // setNamed returns stay valid. The rows follow the writing order, which is not always the order
  // of the bits: among the worker flags "dynamic" (0x2) comes before "dedicated" (0x1). The bits
  // are spelled out beside the constants so that a changed constant fails a test. Spellings that
  // are only read, such as "uninterruptable", do not belong here, because the loop expects every
  // listed word to be written.
  static const std::vector<Set> sets = {
      {"log categories",
       logCategoriesToString,
       logCategoriesFromString,
       {
           {"startup", VX_LOG_STARTUP, 0x1},    {"work", VX_LOG_WORK, 0x2},
           {"subjob", VX_LOG_SUBJOB, 0x4},      {"job", VX_LOG_JOB, 0x8},
           {"host", VX_LOG_HOST, 0x10},         {"log", VX_LOG_LOG, 0x20},
           {"admin", VX_LOG_ADMIN, 0x40},       {"command", VX_LOG_COMMAND, 0x80},
           {"query", VX_LOG_QUERY, 0x100},      {"sync", VX_LOG_SYNC, 0x200},
           {"queue", VX_LOG_QUEUE, 0x400},      {"callback", VX_LOG_CALLBACK, 0x800},
           {"debug", VX_LOG_DEBUG, 0x1000},     {"error", VX_LOG_ERROR, 0x2000},
           {"warning", VX_LOG_WARNING, 0x4000}, {"security", VX_LOG_SECURITY, 0x8000},
           {"auth", VX_LOG_AUTH, 0x10000},      {"preempt", VX_LOG_PREEMPT, 0x20000},
           {"memory", VX_LOG_MEMORY, 0x40000},  {"web", VX_LOG_WEB, 0x80000},
           {"info", VX_LOG_INFO, 0x100000},     {"file", VX_LOG_FILE, 0x400000},
       }},
      {"supervisor modes",
       supervisorModeToString,
       supervisorModeFromString,
       {
           {"reject_submit", VX_SUPERVISOR_MODE_REJECT_SUBMIT, 0x1},
           {"stop_activity", VX_SUPERVISOR_MODE_STOP_ACTIVITY, 0x2},
           {"enforce_password", VX_SUPERVISOR_MODE_ENFORCE_PASSWORD, 0x4},
       }},
      {"worker flags",
       workerFlagsToString,
       workerFlagsFromString,
       {
           {"dynamic", VX_WORKER_FLAG_DYNAMIC, 0x2},
           {"dedicated", VX_WORKER_FLAG_DEDICATED, 0x1},
           {"auto_mount", VX_WORKER_FLAG_AUTO_MOUNT, 0x4},
           {"remove_logs", VX_WORKER_FLAG_REMOVE_LOGS, 0x8},
           {"load_profile", VX_WORKER_FLAG_LOAD_PROFILE, 0x10},
           {"rotate_logs", VX_WORKER_FLAG_ROTATE_LOGS, 0x40},
           {"ssl", VX_WORKER_FLAG_SSL, 0x20},
           {"enable_winbind", VX_WORKER_FLAG_ENABLE_WINBIND, 0x80},
           {"disable_quickboot", VX_WORKER_FLAG_DISABLE_QUICKBOOT, 0x100},
       }},
      {"supervisor flags",
       supervisorFlagsToString,
       supervisorFlagsFromString,
       {
           {"enforce_password", VX_SUPERVISOR_FLAG_ENFORCE_PASSWORD, 0x1},
           {"host_recontact", VX_SUPERVISOR_FLAG_HOST_RECONTACT, 0x2},
           {"heartbeat_monitor", VX_SUPERVISOR_FLAG_HEARTBEAT_MONITOR, 0x4},
           {"running_monitor", VX_SUPERVISOR_FLAG_RUNNING_MONITOR, 0x800},
           {"clone_logs", VX_SUPERVISOR_FLAG_CLONE_LOGS, 0x8},
           {"remove_logs", VX_SUPERVISOR_FLAG_REMOVE_LOGS, 0x10},
           {"master", VX_SUPERVISOR_FLAG_MASTER, 0x20},
           {"ssl", VX_SUPERVISOR_FLAG_SSL, 0x40},
           {"multicast", VX_SUPERVISOR_FLAG_MULTICAST, 0x80},
           {"schedule", VX_SUPERVISOR_FLAG_SCHEDULE, 0x100},
           {"stub_optimize", VX_SUPERVISOR_FLAG_STUB_OPTIMIZE, 0x400},
           {"rotate_logs", VX_SUPERVISOR_FLAG_ROTATE_LOGS, 0x200},
           {"retry_busy", VX_SUPERVISOR_FLAG_RETRY_BUSY, 0x1000},
           {"ignore_duplicate_peer", VX_SUPERVISOR_FLAG_IGNORE_DUPLICATE_PEER, 0x2000},
           {"enable_max_connections", VX_SUPERVISOR_FLAG_ENABLE_MAX_CONNECTIONS, 0x4000},
           {"enable_prediction", VX_SUPERVISOR_FLAG_ENABLE_PREDICTION, 0x8000},
           {"disable_submit_check", VX_SUPERVISOR_FLAG_DISABLE_SUBMIT_CHECK, 0x10000},
           {"archive_jobs", VX_SUPERVISOR_FLAG_ARCHIVE_JOBS, 0x20000},
       }},
      {"callback languages",
       callbackLanguagesToString,
       callbackLanguagesFromString,
       {
           {"vexa", VX_LANGUAGE_FLAG_VEXA, 0x1},
           {"perl", VX_LANGUAGE_FLAG_PERL, 0x2},
           {"python", VX_LANGUAGE_FLAG_PYTHON, 0x4},
           {"post", VX_LANGUAGE_FLAG_POST, 0x8},
           {"mail", VX_LANGUAGE_FLAG_MAIL, 0x10},
           {"dependency", VX_LANGUAGE_FLAG_DEPENDENCY, 0x20},
       }},
      {"client flags",
       clientFlagsToString,
       clientFlagsFromString,
       {
           {"ssl", VX_CLIENT_FLAG_SSL, 0x40},
           {"restrict_domain", VX_CLIENT_FLAG_RESTRICT_DOMAIN, 0x80},
       }},
      {"job flags",
       jobFlagsToString,
       jobFlagsFromString,
       {
           {"uninterruptible", VX_JOB_FLAG_UNINTERRUPTIBLE, 0x1},
           {"memory_hard_limit", VX_JOB_FLAG_MEMORY_HARD_LIMIT, 0x2},
           {"grid", VX_JOB_FLAG_GRID, 0x4},
           {"thrifty", VX_JOB_FLAG_THRIFTY, 0x40},
           {"expand", VX_JOB_FLAG_EXPAND, 0x20},
           {"auto_mount", VX_JOB_FLAG_AUTO_MOUNT, 0x8},
           {"export_environment", VX_JOB_FLAG_EXPORT_ENVIRONMENT, 0x10},
           {"host_list", VX_JOB_FLAG_HOST_LIST, 0x100},
           {"elite", VX_JOB_FLAG_ELITE, 0x200},
           {"mail", VX_JOB_FLAG_MAIL, 0x400},
           {"disable_windows_job_object", VX_JOB_FLAG_DISABLE_WINDOWS_JOB_OBJECT, 0x800},
           {"disable_cpu_limit", VX_JOB_FLAG_DISABLE_CPU_LIMIT, 0x1000},
           {"disable_auto_complete", VX_JOB_FLAG_DISABLE_AUTO_COMPLETE, 0x2000},
       }},
      {"permissions",
       permissionsToString,
       permissionsFromString,
       {
           {"submit_job", VX_PERM_SUBMIT_JOB, 0x1},
           {"submit_callback", VX_PERM_SUBMIT_CALLBACK, 0x2},
           {"submit_global_callback", VX_PERM_SUBMIT_GLOBAL_CALLBACK, 0x4},
           {"bump", VX_PERM_BUMP, 0x8},
           {"kill", VX_PERM_KILL, 0x10},
           {"remove", VX_PERM_REMOVE, 0x20},
           {"modify", VX_PERM_MODIFY, 0x40},
           {"preempt", VX_PERM_PREEMPT, 0x80},
           {"block", VX_PERM_BLOCK, 0x100},
           {"interrupt", VX_PERM_INTERRUPT, 0x200},
           {"complete", VX_PERM_COMPLETE, 0x400},
           {"unblock", VX_PERM_UNBLOCK, 0x800},
           {"suspend", VX_PERM_SUSPEND, 0x1000},
           {"resume", VX_PERM_RESUME, 0x2000},
           {"retry", VX_PERM_RETRY, 0x4000},
           {"reset", VX_PERM_RESET, 0x100000},
           {"requeue", VX_PERM_REQUEUE, 0x8000},
           {"migrate", VX_PERM_MIGRATE, 0x10000},
           {"shove", VX_PERM_SHOVE, 0x20000},
           {"fail", VX_PERM_FAIL, 0x40000},
           {"retire", VX_PERM_RETIRE, 0x80000},
           {"lock_host", VX_PERM_LOCK_HOST, 0x8000000},
           {"sudo_admin", VX_PERM_SUDO_ADMIN, 0x10000000},
           {"impersonate", VX_PERM_IMPERSONATE, 0x20000000},
           {"admin", VX_PERM_ADMIN, 0x40000000},
       }},
      {"scope flags",
       scopeFlagsToString,
       scopeFlagsFromString,
       {
           {"job", 0x1, 0x1},
           {"subjob", 0x2, 0x2},
           {"work", 0x4, 0x4},
           {"callback", 0x8, 0x8},
           {"user", 0x10, 0x10},
           {"admin", 0x20, 0x20},
           {"mail", 0x40, 0x40},
       }},
      {"level flags",
       levelFlagsToString,
       levelFlagsFromString,
       {
           {"job", 0x1, 0x1},
           {"subjob", 0x2, 0x2},
           {"work", 0x4, 0x4},
       }},
      {"option flags",
       optionFlagsToString,
       optionFlagsFromString,
       {
           {"lazy", 0x1, 0x1},
           {"log_times", 0x2, 0x2},
       }},
  };
  return sets;
}

const Set& setNamed(const std::string& name) {
  for (const Set& set : allSets()) {
    if (name == set.name) return set;
  }
  // A misspelt set name in a table is reported as a failure but does not stop the test. The first
  // set is returned merely so that the caller has a valid reference to go on with.
  ADD_FAILURE() << "no set " << name;
  return allSets()[0];
}

// Every word both ways on its own, the constant's value, and the whole set both ways: writing every
// bit gives every word in writing order, reading that text gives exactly the bits that have words.
TEST(VxFlags, EveryWordOfEverySetBothWays) {
  for (const Set& set : allSets()) {
    // Adds the set's name to each failure message in this pass, as words like "ssl" and "mail"
    // occur in several sets.
    SCOPED_TRACE(set.name);
    std::string all;
    int mask = 0;
    for (const Word& w : set.words) {
      EXPECT_EQ(w.constant, w.bit) << w.word;
      EXPECT_EQ(str(set.toText(w.bit)), w.word);
      EXPECT_EQ(set.fromText(w.word), w.bit) << w.word;
      // Bits within a set must not overlap. If two words shared one, a single bit would write both
      // of them and the comparisons with the collected mask would lose their meaning.
      EXPECT_EQ(mask & w.bit, 0) << w.word << " shares a bit";
      mask |= w.bit;
      // Builds the expected text of the full set, with a comma before every word but the first.
      all += (all.empty() ? "" : ",") + std::string(w.word);
    }
    // -1 has every bit set, including those without a word, so the text must hold all the words
    // and nothing else.
    EXPECT_EQ(str(set.toText(-1)), all);
    EXPECT_EQ(set.fromText(VxString(all.c_str())), mask);
    // Bits without a word write nothing; every written text reads back as the bits that have words.
    EXPECT_EQ(str(set.toText(~mask)), "0");
    // The two alternating patterns cover every bit between them, and INT_MIN sets only the top
    // bit, which has no word in these sets. For the client flags the mask is 0xc0, so 0x12345678
    // is written as "ssl" and reads back as 0x40. The cast is there because 0xaaaaaaaa does not
    // fit in an int as a positive number.
    for (int value : {0, 0x55555555, static_cast<int>(0xaaaaaaaau), 0x12345678, INT_MIN}) {
      EXPECT_EQ(set.fromText(set.toText(value)), value & mask) << std::hex << value;
    }
  }
}

// The set is given by the name it has in allSets, which setNamed looks up.
struct Write {
  const char* set;
  int value;
  const char* text;
};

TEST(VxFlags, WritesInWritingOrder) {
  // Words come out in table order, not by size of the bit: 0x10c000 gives retry (0x4000), reset
  // (0x100000) and requeue (0x8000). Bits without a word are dropped silently, so 0x85 loses its
  // 0x80 and 0x602001 its 0x200000. If no word is left the text is "0" and not empty.
  const std::vector<Write> cases = {
      {"job flags", 0, "0"},
      {"job flags", 0x5, "uninterruptible,grid"},
      {"job flags", 0x60, "thrifty,expand"},
      {"job flags", 0x80, "0"},
      {"job flags", 0x85, "uninterruptible,grid"},
      {"supervisor modes", 0x7, "reject_submit,stop_activity,enforce_password"},
      {"worker flags", 0x63, "dynamic,dedicated,rotate_logs,ssl"},
      {"supervisor flags", 0xe00, "running_monitor,stub_optimize,rotate_logs"},
      {"permissions", 0x10c000, "retry,reset,requeue"},
      {"permissions", 0x7e00000, "0"},
      {"log categories", 0x200000, "0"},
      {"log categories", 0x602001, "startup,error,file"},
      {"client flags", 0x3f, "0"},
      {"client flags", 0xc0, "ssl,restrict_domain"},
      {"scope flags", 0x7f, "job,subjob,work,callback,user,admin,mail"},
      {"option flags", 0x3, "lazy,log_times"},
  };
  for (const Write& c : cases) {
    EXPECT_EQ(str(setNamed(c.set).toText(c.value)), c.text) << c.set << " " << std::hex << c.value;
  }
}

// The text is a std::string because some rows contain a zero byte, and its size has to count the
// characters behind it.
struct Read {
  const char* set;
  std::string text;
  int value;
};

TEST(VxFlags, ReadsWordsAndIntegerTexts) {
  // A text counts as an integer only as a whole, as digits with an optional minus in front; a lone
  // "-" counts too and gives 0. Numbers too large stop at INT_MAX. Everything else is split at
  // commas, and each piece, stripped of blanks, must equal a word exactly. In "8,grid" the 8 is
  // therefore just an unknown piece. Quotes do not protect a comma: "grid,mail" in quotes breaks
  // into two unknown pieces, and only the elite after them counts.
  const std::vector<Read> cases = {
      // Integer texts carry every bit, worded or not.
      {"job flags", "12", 12},
      {"job flags", "-1", -1},
      {"job flags", "128", 0x80},
      {"job flags", "0", 0},
      {"job flags", "-", 0},
      {"permissions", "2147483647", INT_MAX},
      {"permissions", "-2147483648", INT_MIN},
      {"permissions", "99999999999", INT_MAX},
      {"client flags", "007", 7},
      // Not integer texts and not words.
      {"job flags", "0x10", 0},
      {"job flags", " 12", 0},
      {"job flags", "12 ", 0},
      {"job flags", "+12", 0},
      {"job flags", "1-2", 0},
      {"job flags", "8,grid", 0x4},
      // Blanks around words and commas; exact case.
      {"client flags", " ssl , restrict_domain ", 0xc0},
      {"client flags", "\tssl,\r\nrestrict_domain", 0xc0},
      {"client flags", "SSL", 0},
      {"client flags", "Ssl,restrict_domain", 0x80},
      {"job flags", "uninterruptable", 0x1},
      {"job flags", "uninterruptable,grid", 0x5},
      // Unknown, quoted, braced and partial words add nothing; the rest still count.
      {"job flags", "grid,bogus", 0x4},
      {"job flags", "\"grid\"", 0},
      {"job flags", "'grid',mail", 0x400},
      {"job flags", "{grid},mail", 0x400},
      {"job flags", "\"grid,mail\",elite", 0x200},
      {"job flags", "gri", 0},
      {"job flags", "grids", 0},
      {"job flags", "grid mail", 0},
      {"job flags", std::string("grid\0", 5), 0},
      {"job flags", std::string("grid,\0,mail", 11), 0x404},
      {"worker flags", "grid", 0},
      // Empty texts and empty pieces.
      {"job flags", "", 0},
      {"job flags", ",,,", 0},
      {"job flags", "   ", 0},
      {"job flags", ",grid,,mail,", 0x404},
      // A union: a word named twice sets its bit once.
      {"job flags", "grid,grid", 0x4},
      {"job flags", "uninterruptible,uninterruptable", 0x1},
      {"job flags", "mail,grid,mail,grid,mail", 0x404},
      {"client flags", "ssl,ssl,ssl", 0x40},
      {"level flags", "job,job,subjob", 0x3},
      {"permissions", "admin,admin", 0x40000000},
      {"supervisor modes", "reject_submit,stop_activity,enforce_password", 7},
  };
  for (const Read& c : cases) {
    // Passing the length keeps embedded zero bytes in the text. Taken as a C string, "grid\0"
    // would end after the d and read as 0x4 instead of the expected 0.
    VxString in(c.text.data(), static_cast<int>(c.text.size()));
    EXPECT_EQ(setNamed(c.set).fromText(in), c.value) << c.set << " [" << c.text << "]";
  }
}

TEST(VxFlags, SameWordInDifferentSets) {
  // A bit has meaning only within its set: "ssl" is 0x20 for workers but 0x40 for supervisors and
  // clients. A mask read with one set's function must therefore not be written with another's. A
  // word the set does not know gives 0.
  const VxString ssl("ssl");
  EXPECT_EQ(workerFlagsFromString(ssl), 0x20);
  EXPECT_EQ(supervisorFlagsFromString(ssl), 0x40);
  EXPECT_EQ(clientFlagsFromString(ssl), 0x40);
  EXPECT_EQ(callbackLanguagesFromString(ssl), 0);
  const VxString mail("mail");
  EXPECT_EQ(jobFlagsFromString(mail), 0x400);
  EXPECT_EQ(callbackLanguagesFromString(mail), 0x10);
  EXPECT_EQ(scopeFlagsFromString(mail), 0x40);
  EXPECT_EQ(levelFlagsFromString(mail), 0);
  EXPECT_EQ(callbackLanguagesFromString("tcl"), 0);
}

TEST(VxFlags, SharedFunctionsOnTheTables) {
  // The shared functions take the set's table as an argument and have to agree with the per-set
  // functions above, in writing order as well as in the spelling that is only read.
  EXPECT_EQ(str(flagsToString(vxJobFlagSet, 0x60)), "thrifty,expand");
  EXPECT_EQ(flagsFromString(vxJobFlagSet, "uninterruptable"), 0x1);
  EXPECT_EQ(flagsFromString(vxClientFlagSet, "ssl,ssl"), 0x40);
  // The old spelling is read, never written.
  EXPECT_EQ(vxJobFlagSet.count, vxJobFlagSet.written + 1);
  // Entries before index `written` are used in both directions, and those from there up to `count`
  // only for reading. The old spelling has to stay behind that boundary; in front of it, the bit
  // 0x1 would be written as two words.
  EXPECT_STREQ(vxJobFlagSet.words[vxJobFlagSet.written].word, "uninterruptable");
}

TEST(VxFlags, JobFlagsAreValid) {
  // Validity is stricter than reading, which skips what it does not know: "grid,bogus" reads as
  // 0x4 but is not valid. The empty text and a whole integer text, "0" and "-" included, are
  // valid. Inside a list the rules differ: 8 passes, while 0, "-" and an empty piece in the middle
  // fail. A single trailing comma is accepted, but a lone comma or nothing but blanks is not.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"grid,8", true},
      {"0", true},
      {"", true},
      {"-1", true},
      {"12", true},
      {"-", true},
      {"grid", true},
      {"uninterruptable,mail", true},
      {" grid , mail ", true},
      {"grid,", true},
      {"grid,bogus", false},
      {"grid,0", false},
      {"grid,-", false},
      {"bogus", false},
      {"GRID", false},
      {"grid,,mail", false},
      {"   ", false},
      {",", false},
      {"0x10", false},
      {"\"grid\"", false},
  };
  for (const auto& c : cases) {
    // The text is printed in brackets so that rows made up of blanks or nothing can be told apart
    // in a failure message.
    EXPECT_EQ(jobFlagsAreValid(VxString(c.first.c_str())), c.second) << "[" << c.first << "]";
  }
}

}  // namespace

}  // namespace vx_flags_test
