/*
 * Checks how a job's unset fields are filled before submission, with real configuration files and
 * environment variables as the input. A typical test writes vx.conf and a job type's job.conf,
 * builds a job whose prototype names that type, applies the defaults and reads the job back. The
 * table tests run all their cases in one temporary directory, so what one case writes is still
 * there for the next: a case without a setting writes an empty file over the old one, or removes
 * it. The last tests turn to the parts around the defaults: the search text, the submitter's ids,
 * single values of a job type and the list of job types.
 */
#include "vx_job_defaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "vx_bytes.h"
#include "vx_call_fixture.h"
#include "vx_drives.h"
#include "vx_flags.h"
#include "vx_scoped_env.h"
#include "vx_status.h"
#include "vx_test_text.h"

namespace vx_job_defaults_test {

namespace {

namespace fs = std::filesystem;

VxString vs(const std::string& s) { return VxString(s.data(), static_cast<int>(s.size())); }

// Every test runs in a fresh temporary directory T: the machine folders (and so vx.conf, in
// T/common/Zint/Vexa), the temporary directory and HOME are relocated into it, the install directory is
// T/install, VXPATH is T/types (where makeType puts job types), and the id variables are unset.
class VxJobDefaultsTest : public VxCallTest {
 protected:
  VxJobDefaultsTest() : VxCallTest("vx_defaults", nullptr) {}
  void SetUp() override {
    VxCallTest::SetUp();
    // A fatal assertion in the base SetUp leaves that function only, so without this check the
    // set-up would go on with a directory that may not be there.
    if (HasFatalFailure()) return;
    fs::create_directories(path("types"));
    vxDir_.set(path("install").c_str());
    vxPath_.set(path("types").c_str());
  }

  // An existing directory is no error for create_directories, so a table test can call this for
  // the same type in case after case; the tables count on the new job.conf replacing the old one.
  void makeType(const std::string& name, const std::string& conf) const {
    fs::create_directories(path("types/" + name));
    writeFile("types/" + name + "/job.conf", conf);
  }
};

// A text field of the job, the client setting that fills it (null: none) and the job-type default
// that fills it (null: none).
struct TextField {
  // Also the tail of the test values: "account" gives "c-account" in the client configuration and
  // "t-account" in the job type, so a value read back tells its source.
  const char* name;
  const char* clientKey;
  const char* typeKey;
  // Holds a pointer to a member function, called on the job passed in. The reference it returns
  // must point into that job: a getter that returned a temporary would leave it dangling.
  std::function<const VxString&(const VxJob&)> get;
  std::function<void(VxJob&, const VxString&)> set;
};

// Covers three kinds of field: those with both sources (account, cluster, restrictions), one with
// the client setting alone (mail_address), and the rest with the job type alone. A new field needs
// a row here to be tested for precedence.
const std::vector<TextField>& textFields() {
  static const std::vector<TextField> fields = {
      {"account", "client_account", "job_account", &VxJob::account,
       [](VxJob& j, const VxString& v) { j.setAccount(v); }},
      {"cluster", "client_cluster", "job_cluster", &VxJob::cluster,
       [](VxJob& j, const VxString& v) { j.setCluster(v); }},
      {"restrictions", "client_restrictions", "job_restrictions", &VxJob::restrictions,
       [](VxJob& j, const VxString& v) { j.setRestrictions(v); }},
      {"mail_address", "client_mail_address", nullptr, &VxJob::mailAddress,
       [](VxJob& j, const VxString& v) { j.setMailAddress(v); }},
      {"requirements", nullptr, "job_requirements", &VxJob::requirements,
       [](VxJob& j, const VxString& v) { j.setRequirements(v); }},
      {"reservations", nullptr, "job_reservations", &VxJob::reservations,
       [](VxJob& j, const VxString& v) { j.setReservations(v); }},
      {"kind", nullptr, "job_kind", &VxJob::kind, [](VxJob& j, const VxString& v) { j.setKind(v); }},
      {"label", nullptr, "job_label", &VxJob::label, [](VxJob& j, const VxString& v) { j.setLabel(v); }},
      {"hosts", nullptr, "job_hosts", &VxJob::hosts, [](VxJob& j, const VxString& v) { j.setHosts(v); }},
      {"groups", nullptr, "job_groups", &VxJob::groups, [](VxJob& j, const VxString& v) { j.setGroups(v); }},
      {"name", nullptr, "job_name", &VxJob::name, [](VxJob& j, const VxString& v) { j.setName(v); }},
  };
  return fields;
}

// Sets nothing but the prototype, the name under which the defaults look for the job type, so the
// other fields stay as the constructor leaves them.
VxJob jobOfType(const char* prototype) {
  VxJob job;
  job.setPrototype(prototype);
  return job;
}

TEST_F(VxJobDefaultsTest, TextFieldsFromTheClientConfigurationThenTheJobTypeIntoUnsetFieldsOnly) {
  std::string clientConf;
  std::string typeConf;
  // A field without a key adds no line to that source: mail_address gives "client_mail_address =
  // c-mail_address" and nothing for the type.
  for (const TextField& f : textFields()) {
    if (f.clientKey) clientConf += std::string(f.clientKey) + " = c-" + f.name + "\n";
    if (f.typeKey) typeConf += std::string(f.typeKey) + " = t-" + f.name + "\n";
  }
  makeType("render", typeConf);

  // Both sources: the client configuration wins where it has the field.
  writeConf(clientConf);
  VxJob fromBoth = jobOfType("render");
  // Must run before vx.conf is rewritten below. The four jobs keep their results, so one loop at
  // the end can compare them field by field.
  vxApplyJobDefaults(&fromBoth, "S");
  // The caller's values stay whatever the sources say.
  VxJob preset = jobOfType("render");
  for (const TextField& f : textFields()) f.set(preset, "j");
  preset.setPath("P");
  vxApplyJobDefaults(&preset, "S");

  // Only the job type.
  writeConf("");
  VxJob fromType = jobOfType("render");
  vxApplyJobDefaults(&fromType, "S");
  // A job type that is not there has no defaults.
  VxJob unknownType = jobOfType("missing");
  // vx.conf is empty by now, so a text found in this job could come from neither source.
  vxApplyJobDefaults(&unknownType, "S");

  for (const TextField& f : textFields()) {
    SCOPED_TRACE(f.name);
    const std::string c = std::string("c-") + f.name;
    const std::string t = std::string("t-") + f.name;
    // For account the two sources give "c-account"; for label, which has no client setting, they
    // give "t-label".
    EXPECT_EQ(str(f.get(fromBoth)), f.clientKey ? c : t);
    EXPECT_EQ(str(f.get(preset)), "j");
    EXPECT_EQ(str(f.get(fromType)), f.typeKey ? t : "");
    EXPECT_EQ(str(f.get(unknownType)), "");
  }
  // The path is the search text unless set.
  EXPECT_EQ(str(fromBoth.path()), "S");
  EXPECT_EQ(str(fromType.path()), "S");
  EXPECT_EQ(str(preset.path()), "P");
}

// A negative priority counts as unset, while 0 is a value of its own and stays. The client setting
// comes before the job type, and an empty one counts as absent. Text is read up to its first odd
// character: "12abc" gives 12, and "x" gives 0, which still counts as set, so the last but one
// case ends at 0 and not at the type's 20.
TEST_F(VxJobDefaultsTest, Priority) {
  struct Case {
    int job;
    const char* client;  // client_priority; null: absent
    const char* type;    // job_priority; null: absent
    int expected;
  };
  const Case cases[] = {
      {-1, "50", "20", 50},  {-1, nullptr, "20", 20}, {-1, "", "20", 20},
      {0, "50", "20", 0},    {7, nullptr, "20", 7},   {-1, nullptr, nullptr, -1},
      {-1, nullptr, "", -1}, {-5, "x", "20", 0},      {-1, "12abc", nullptr, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.job << " " << (c.client ? c.client : "-") << " " << (c.type ? c.type : "-"));
    // The quotes make it possible to write an empty value, which is a different case from an
    // absent line.
    writeConf(c.client ? std::string("client_priority = '") + c.client + "'\n" : "");
    makeType("render", c.type ? std::string("job_priority = '") + c.type + "'\n" : "");
    VxJob job = jobOfType("render");
    job.setPriority(c.job);
    vxApplyJobDefaults(&job, "");
    EXPECT_EQ(job.priority(), c.expected);
  }
}

TEST_F(VxJobDefaultsTest, Cpus) {
  // A job read from a record may hold fewer than one cpu; a job built here always has one at least.
  const Bytes zeroCpus = hexBytes("00 00 00 01  00 0c 00 01 00 00 00 00");
  struct Case {
    bool zero;  // the job holds 0 cpus, else it holds `cpus`
    int cpus;
    const char* type;  // job_cpus; null: absent
    int expected;
  };
  // Zero cpus is the unset state and 1 is not: a job with 1 keeps it although the type says 4.
  // Where the type has no usable number (absent, "-3" or "x"), the result is 1.
  const Case cases[] = {
      {true, 0, "4", 4}, {true, 0, nullptr, 1}, {true, 0, "-3", 1},
      {true, 0, "x", 1}, {false, 2, "4", 2},    {false, 1, "4", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zero << " " << c.cpus << " " << (c.type ? c.type : "-"));
    makeType("render", c.type ? std::string("job_cpus = '") + c.type + "'\n" : "");
    VxJob job = jobOfType("render");
    if (c.zero) {
      // Read into a job that already names its type. The first case gets its 4 from that type, so
      // the prototype has to survive the read.
      ASSERT_EQ(readBytes(job, zeroCpus), VX_BUFFER_OK);
      ASSERT_EQ(job.cpus(), 0);
    } else {
      job.setCpus(c.cpus);
    }
    vxApplyJobDefaults(&job, "");
    EXPECT_EQ(job.cpus(), c.expected);
  }
}

// The result is the union of three sets: the job's own flags, the client's and the type's. No
// source can clear a flag of another, so a client setting of "0" leaves UNINTERRUPTIBLE on the
// job. It does replace the client default, AUTO_MOUNT, which an absent or empty setting brings in.
// Values may be words joined by commas or a number, as "32" for EXPAND.
TEST_F(VxJobDefaultsTest, FlagsAreOredFromBothSources) {
  struct Case {
    int job;
    const char* client;  // client_job_flags; null: absent
    const char* type;    // job_flags; null: absent
    int expected;
  };
  const Case cases[] = {
      {0, nullptr, nullptr, VX_JOB_FLAG_AUTO_MOUNT},  // the client default
      {0, "", nullptr, VX_JOB_FLAG_AUTO_MOUNT},
      {0, "0", nullptr, 0},
      {0, "grid", "mail,elite", VX_JOB_FLAG_GRID | VX_JOB_FLAG_MAIL | VX_JOB_FLAG_ELITE},
      {VX_JOB_FLAG_UNINTERRUPTIBLE, "0", "32", VX_JOB_FLAG_UNINTERRUPTIBLE | VX_JOB_FLAG_EXPAND},
      {VX_JOB_FLAG_GRID, "grid", "grid", VX_JOB_FLAG_GRID},
      {0, "0", "export_environment", VX_JOB_FLAG_EXPORT_ENVIRONMENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.job << " " << (c.client ? c.client : "-") << " " << (c.type ? c.type : "-"));
    writeConf(c.client ? std::string("client_job_flags = '") + c.client + "'\n" : "");
    makeType("render", c.type ? std::string("job_flags = '") + c.type + "'\n" : "");
    VxJob job = jobOfType("render");
    job.setFlags(c.job);
    vxApplyJobDefaults(&job, "");
    EXPECT_EQ(job.flags(), c.expected);
  }
}

TEST_F(VxJobDefaultsTest, SubjobStatusFromTheJobTypeOnlyWhenUnset) {
  struct Case {
    int job;
    const char* type;  // job_status; null: absent
    int expected;
  };
  // A word that is not known leaves the status at NONE, as if the type had no job_status, and a
  // status the caller set is kept.
  const Case cases[] = {
      {VX_STATUS_NONE, "blocked", VX_STATUS_BLOCKED},  {VX_STATUS_NONE, "pending", VX_STATUS_PENDING},
      {VX_STATUS_NONE, "Blocked", VX_STATUS_NONE},  // words are exact
      {VX_STATUS_NONE, "bogus", VX_STATUS_NONE},       {VX_STATUS_NONE, nullptr, VX_STATUS_NONE},
      {VX_STATUS_PAUSED, "blocked", VX_STATUS_PAUSED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type ? c.type : "-");
    makeType("render", c.type ? std::string("job_status = ") + c.type + "\n" : "");
    VxJob job = jobOfType("render");
    job.setSubjobStatus(VxStatus(c.job));
    vxApplyJobDefaults(&job, "");
    EXPECT_EQ(job.subjobStatus().code(), c.expected);
    // The type's job_status goes to the subjob status alone; the status of the job itself must not
    // change.
    EXPECT_EQ(job.status().code(), VX_STATUS_NONE);
  }
}

// The job has no prototype: the client configuration applies without a job type. Its map is merged
// into the job's, so the direct map ends with two entries, the job's "/home" and the configured
// "/proj".
TEST_F(VxJobDefaultsTest, PathMapFromTheClientConfiguration) {
  writeConf("client_path_map = {[direct]\n/proj=//fs/proj\n[logical]\nROOT=/proj\n}\n");
  VxJob job;
  // insert takes the value first and the key second: "/home" is the key that finds "/mine".
  job.pathMap().directMap().insert(new VxString("/mine"), "/home");
  vxApplyJobDefaults(&job, "");
  ASSERT_EQ(job.pathMap().directMap().count(), 2);
  // find gives null for a key that is not there, so this has to be a fatal check before the result
  // is dereferenced.
  ASSERT_NE(job.pathMap().directMap().find("/proj"), nullptr);
  EXPECT_EQ(str(*job.pathMap().directMap().find("/proj")), "//fs/proj");
  EXPECT_EQ(str(*job.pathMap().directMap().find("/home")), "/mine");
  ASSERT_NE(job.pathMap().logicalMap().find("ROOT"), nullptr);
  EXPECT_EQ(str(*job.pathMap().logicalMap().find("ROOT")), "/proj");
}

TEST_F(VxJobDefaultsTest, CallbackLibraryOfTheJobType) {
  // The library is named relative to the directory of the job type, where the next line puts it.
  makeType("render", "callback_library = shots.callbacks\n");
  writeFile("types/render/shots.callbacks",
            "[done-job-self]\nlanguage = python\ncode = notify\n"
            "[fail-job-self]\nlanguage = python\n");  // no code: no callback
  VxJob job = jobOfType("render");
  job.callbacks().appendOrDelete(new VxCallback);
  vxApplyJobDefaults(&job, "");
  // The job's own callback stays first at index 0 and the library's follow it. Of the two sections
  // one has code, hence 1 + 1 = 2.
  ASSERT_EQ(job.callbacks().count(), 2);
  EXPECT_EQ(str(job.callbacks().get(1)->triggers()), "done-job-self");
  EXPECT_EQ(str(job.callbacks().get(1)->code()), "notify");

  // No library named: nothing added.
  makeType("plain", "");
  VxJob plain = jobOfType("plain");
  vxApplyJobDefaults(&plain, "");
  EXPECT_EQ(plain.callbacks().count(), 0);
}

// A machine with drive Z: connected to \\fs\z.
uint32_t driveZ() { return 1u << 25; }
// The answer is the same whichever drive is asked about, which is enough as driveZ reports a
// single one: bit 25, with A: as bit 0.
int networkZ(const char*, VxString& name) {
  name = "\\\\fs\\z";
  return VX_DRIVE_NETWORK;
}

TEST_F(VxJobDefaultsTest, EnvironmentKeepsDrivesAndVariablesAsTheFlagsSay) {
  const VxDriveSystem fake = {driveZ, networkZ, nullptr};
  const VxDriveSystem old = setDriveSystem(&fake);
  ScopedEnv marker("VX_DEFAULTS_MARKER", "here");
  // The 0 is needed: without it the client default AUTO_MOUNT would be ORed into the job's flags,
  // and the two cases without that flag would keep their drives. The drive map is applied whatever
  // the flags say, so Y: is expected in all cases.
  writeConf("client_job_flags = 0\nclient_drive_map = {Y:|\\\\fs\\y\n}\n");
  struct Case {
    int flags;
    bool variables;
    bool captured;
  };
  const Case cases[] = {
      {VX_JOB_FLAG_AUTO_MOUNT | VX_JOB_FLAG_EXPORT_ENVIRONMENT, true, true},
      {VX_JOB_FLAG_AUTO_MOUNT, false, true},
      {VX_JOB_FLAG_EXPORT_ENVIRONMENT, true, false},
      {0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    VxJob job;
    job.setFlags(c.flags);
    job.env().setMount("W:", "\\\\old\\w");  // whatever the job held is replaced or dropped
    vxApplyJobDefaults(&job, "");
    const VxEnv& env = job.env();
    EXPECT_EQ(str(env.variable("VX_DEFAULTS_MARKER")), c.variables ? "here" : "");
    EXPECT_EQ(env.keys().count() > 0, c.variables);
    // Keys and values are two parallel lists, so they must be of equal length.
    EXPECT_EQ(env.keys().count(), env.values().count());
    EXPECT_EQ(str(env.mount("Z:")), c.captured ? "\\\\fs\\z" : "");
    EXPECT_EQ(str(env.mount("W:")), c.captured ? "\\\\old\\w" : "");
    EXPECT_EQ(str(env.mount("Y:")), "\\\\fs\\y");
    // With AUTO_MOUNT there are three mounts: W: from the job, Z: from the machine and Y: from the
    // client's drive map. Without it Y: alone is left.
    EXPECT_EQ(env.mountCount(), c.captured ? 3 : 1);
    EXPECT_EQ(str(env.cwd()), fs::current_path().string());
  }
  // Reached even after a failed check, since EXPECT, unlike ASSERT, does not leave the test.
  // Otherwise later tests in this process would go on seeing drive Z:.
  setDriveSystem(&old);
}

TEST_F(VxJobDefaultsTest, ChildrenAreCompletedWithTheSameSearchText) {
  writeConf("client_account = acct\nclient_job_flags = 0\n");
  makeType("render", "job_name = frame\njob_cpus = 2\n");
  VxJob parent = jobOfType("render");
  auto* first = new VxJob(jobOfType("render"));
  first->setName("own");
  auto* grandchild = new VxJob(jobOfType("missing"));
  // The lists keep the pointers they are given, so first and grandchild can still be read through
  // these variables after the call, as long as parent lives.
  first->children().appendOrDelete(grandchild);
  parent.children().appendOrDelete(first);
  parent.children().appendOrDelete(new VxJob(jobOfType("render")));

  vxApplyJobDefaults(&parent, "S");
  const VxJob* jobs[] = {&parent, first, grandchild, parent.children().get(1)};
  // The first child keeps its own name, and the grandchild has none because its type does not
  // exist. It still gets the account and the path, which do not depend on a type.
  const char* names[] = {"frame", "own", "", "frame"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(str(jobs[i]->path()), "S");
    EXPECT_EQ(str(jobs[i]->account()), "acct");
    EXPECT_EQ(str(jobs[i]->name()), names[i]);
  }
}

// There is no result to compare: the test passes if the call returns.
TEST_F(VxJobDefaultsTest, NullJobDoesNothing) { vxApplyJobDefaults(nullptr, "S"); }

TEST_F(VxJobDefaultsTest, SearchTextFromVxpathAndThePerUserFile) {
  struct Case {
    const char* vxpath;    // null: unset
    const char* userFile;  // $HOME/.vx.conf; null: absent
    const char* expected;
  };
  // The per-user file adds ":" and its template_path behind VXPATH. The file's presence is what
  // adds the colon, so an empty file gives ":" while no file gives an empty text.
  const Case cases[] = {
      {"/a;/b", nullptr, "/a;/b"},
      {"/a", "template_path = /t\n", "/a:/t"},
      {nullptr, "template_path = /t\n", ":/t"},
      {"", "template_path = '/t;/u'\n", ":/t;/u"},
      {nullptr, "other = 1\n", ":"},
      {nullptr, "", ":"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.vxpath ? c.vxpath : "-") << " " << (c.userFile ? c.userFile : "-"));
    vxPath_.set(c.vxpath);
    // Drops the file of the case before; removing a file that is not there is no error.
    fs::remove(path("home/.vx.conf"));
    if (c.userFile) writeFile("home/.vx.conf", c.userFile);
    VxEnv env;
    // Comes after the variables are set: the search text is made from what this object captured.
    env.capture();
    EXPECT_EQ(str(vxSubmitSearchText(env)), c.expected);
  }
}

TEST_F(VxJobDefaultsTest, SubmitterIdsFromTheEnvironment) {
  struct Case {
    const char* jobId;    // VXJOBID; null: unset
    const char* groupId;  // VXPGRPID; null: unset
    int pid;
    int pgrp;
  };
  // Unset and empty both give -1, whereas "0" is a real id and gives 0. Trailing letters are
  // ignored, so "7x" gives 7.
  const Case cases[] = {
      {"123", "45", 123, 45},    {"", "", -1, -1},        {nullptr, nullptr, -1, -1},
      {"123", nullptr, 123, -1}, {nullptr, "45", -1, 45}, {"7x", "0", 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.jobId ? c.jobId : "-") << " " << (c.groupId ? c.groupId : "-"));
    vxJobId_.set(c.jobId);
    vxGroupId_.set(c.groupId);
    VxEnv env;
    env.capture();
    VxJob job;
    vxPrepareSubmittedJob(&job, env, "S");
    EXPECT_EQ(job.pid(), c.pid);
    EXPECT_EQ(job.pgrp(), c.pgrp);
    EXPECT_EQ(str(job.path()), "S");  // and the defaults
  }
}

TEST_F(VxJobDefaultsTest, JobTypeValue) {
  makeType("render", "detail = Renders\nicon = icons/r.png\nabsolute = /x/y\n");
  struct Case {
    const char* type;
    const char* key;
    bool absolute;
    std::string expected;
  };
  // With the last argument true, a relative value is put behind the directory of its job type, and
  // one that is already absolute stays as it is. A key that is not there gives an empty text in
  // both modes, not the bare directory. Type names are matched by case: "Render" does not find
  // "render".
  const Case cases[] = {
      {"render", "detail", false, "Renders"},
      {"render", "icon", false, "icons/r.png"},
      {"render", "icon", true, path("types/render/icons/r.png")},
      {"render", "absolute", true, "/x/y"},
      {"render", "none", false, ""},
      {"render", "none", true, ""},
      {"missing", "detail", false, ""},
      {"Render", "detail", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.key << " " << c.absolute);
    EXPECT_EQ(str(vxJobTypeValue(c.type, c.key, c.absolute)), c.expected);
  }
}

TEST_F(VxJobDefaultsTest, JobTypesCountsModulo256) {
  for (int i = 0; i < 300; ++i) makeType("t" + std::to_string(i), "");
  // Asks for a version above the library's own, so this type must be missing from both the count
  // and the list.
  makeType("invalid", "minimum_vexa_version = 9\n");
  VxStringList names;
  names.appendOrDelete(new VxString("kept"));
  // The returned count wraps, 300 giving 44, but the list does not: it gets all 300 names behind
  // the one it already held, 301 in total.
  EXPECT_EQ(vxJobTypes("", &names), 300 % 256);
  ASSERT_EQ(names.count(), 301);
  EXPECT_EQ(str(*names.get(0)), "kept");
  std::vector<std::string> listed;
  for (int i = 1; i < names.count(); ++i) listed.push_back(str(*names.get(i)));
  // Both sides are sorted because the order of the listing is not part of the check. As texts
  // "t10" comes before "t2", so the expected names, built in number order, need the sort as well.
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) expected.push_back("t" + std::to_string(i));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);

  // The extra path is searched as well.
  fs::create_directories(path("extra/more"));
  writeFile("extra/more/job.conf", "");
  VxStringList more;
  // The 300 types under VXPATH and the one in the extra path make 301, which wraps to 45.
  EXPECT_EQ(vxJobTypes(vs(path("extra")), &more), 301 % 256);
  EXPECT_EQ(vxJobTypes("", nullptr), 0);
}

}  // namespace

}  // namespace vx_job_defaults_test
