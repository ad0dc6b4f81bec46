/*
 * Checks where a client configuration takes its settings from and which source wins when several
 * offer one. A test writes vx.conf or sets an environment variable, constructs a VxClientConfig
 * and compares what its getters return. The sources are read during construction, so they have to
 * be in place before the object is made, and an object already built keeps its values. The install
 * directory is the exception: it is held for the whole process and outlives the configuration that
 * set it, so the fixture resets it around each test. The last tests cover adding supervisors to a
 * built object and the printed listing.
 */
#include "vx_client_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vx_config_defaults.h"
#include "vx_folders.h"
#include "vx_scoped_env.h"
#include "vx_temp_folders.h"
#include "vx_test_text.h"

namespace vx_client_config_test {

namespace {

namespace fs = std::filesystem;

// Flattens the supervisor list to its host texts in list order, so that one comparison covers
// content, order and duplicates. A port written in the setting stays part of the text, as in
// "h:5000".
std::vector<std::string> hostsOf(const VxClientConfig& config) {
  std::vector<std::string> hosts;
  for (int i = 0; i < config.supervisors().count(); ++i) hosts.push_back(str(config.supervisors().get(i)->text()));
  return hosts;
}

using Hosts = std::vector<std::string>;

// Every test runs on folders of its own: the common application-data folder (and so vx.conf) and the
// system directory are relocated into a fresh temporary directory, the three variables the
// configuration reads are unset, and the install directory starts from its default.
class VxClientConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    // Both resets come before make(), so a folder set or install directory left by an earlier test
    // cannot show through in this one.
    restoreFolderSet();
    resetInstallDirectory();
    // The fatal assertion ends SetUp here on failure, and the test body is then not run, so no
    // test works with an empty dir_.
    ASSERT_TRUE(folders_.make("vx_ccfg"));
    dir_ = folders_.dir();
    // Known only once the temporary directory exists. vx.conf lies directly in this folder, and
    // the default log paths are this folder plus "/logs".
    dataRoot_ = dir_ + "/common/Zint/Vexa";
  }
  void TearDown() override {
    // The install directory is process state, not part of a configuration object. Without this
    // reset, a directory taken from VX_DIR would carry over into whatever runs next.
    resetInstallDirectory();
    folders_.remove();
  }

  // Replaces vx.conf with `text`.
  void writeConf(const std::string& text) const {
    // Truncation makes each call a full replacement, so keys from an earlier call are gone. The
    // stream creates no directories and its state is not checked, so the folder must already exist
    // or the text is silently lost.
    std::ofstream out(dataRoot_ + "/vx.conf", std::ios::binary | std::ios::trunc);
    out << text;
  }

  std::string dir_;
  std::string dataRoot_;
  VxTempFolders folders_;
  // Members are initialised before SetUp runs, so a value inherited from the calling shell cannot
  // reach a configuration that a test constructs. Tests change the variables later through set(),
  // where null means unset.
  ScopedEnv supervisor_{"VX_SUPERVISOR", nullptr};
  ScopedEnv domain_{"VX_DOMAIN", nullptr};
  ScopedEnv vxDir_{"VX_DIR", nullptr};
};

TEST_F(VxClientConfigTest, NoFileAndNoEnvironmentGiveTheDefaults) {
  const VxClientConfig config;
  EXPECT_EQ(config.classId(), 75);
  EXPECT_EQ(config.supervisors().count(), 0);
  EXPECT_EQ(str(config.supervisorText()), "");
  EXPECT_EQ(str(config.domain()), "");
  EXPECT_EQ(str(config.region()), "");
  EXPECT_EQ(config.workerPort(), configDefaultInt(VX_DEFAULT_WORKER_PORT));
  EXPECT_EQ(config.supervisorPort(), configDefaultInt(VX_DEFAULT_SUPERVISOR_PORT));
  EXPECT_EQ(config.supervisorSubPort(), configDefaultInt(VX_DEFAULT_SUPERVISOR_SUB_PORT));
  EXPECT_EQ(config.supervisorHttpPort(), configDefaultInt(VX_DEFAULT_SUPERVISOR_HTTP_PORT));
  EXPECT_EQ(config.clientTimeout(), configDefaultInt(VX_DEFAULT_CLIENT_TIMEOUT));
  EXPECT_EQ(config.clientJobFlags(), configDefaultInt(VX_DEFAULT_CLIENT_JOB_FLAGS));
  EXPECT_EQ(config.clientFlags(), 0);
  EXPECT_EQ(str(config.supervisorLogpath()), dataRoot_ + "/logs");
  EXPECT_EQ(str(config.workerLogpath()), dataRoot_ + "/logs");
  EXPECT_EQ(str(config.workerLogmode()), "remote");
  // The list is derived from the install directory: its own "types" folder, then the "jobtypes"
  // folder beside it, which is expected twice. From /opt/zint/vexa that gives /opt/zint/vexa/types
  // and /opt/zint/jobtypes.
  EXPECT_EQ(str(config.workerTemplatePath()), "/opt/zint/vexa/types;/opt/zint/jobtypes;/opt/zint/jobtypes");
  EXPECT_EQ(str(config.clientLogpath()), dataRoot_ + "/logs");
  EXPECT_EQ(str(config.installDirectory()), "/opt/zint/vexa");
  for (const VxString* text :
       {&config.workerAddress(), &config.workerPathMap(), &config.clientPathMap(), &config.clientCluster(),
        &config.clientHostDomain(), &config.clientAccount(), &config.clientRestrictions(), &config.clientDriveMap(),
        &config.clientPriority(), &config.clientMailAddress()}) {
    EXPECT_EQ(str(*text), "");
  }
}

// A non-empty VX_SUPERVISOR replaces both keys. Otherwise the hosts of supervisor_host come first
// and those of vx_supervisor are appended, while the text is that of the last non-empty key: s1
// followed by "s2,s3" gives three hosts but the text "s2,s3".
TEST_F(VxClientConfigTest, SupervisorsFromTheEnvironmentElseBothKeys) {
  struct Case {
    const char* variable;  // null: unset
    const char* conf;
    Hosts hosts;
    const char* text;
  };
  // Blanks and commas both separate hosts, and empty pieces are dropped. The value " ,, " is not
  // empty, so it still shuts out the keys, although it yields no host.
  const Case cases[] = {
      {"a b,c", "supervisor_host = s1\nvx_supervisor = s2", {"a", "b", "c"}, "a b,c"},
      {"a,,b", "", {"a", "b"}, "a,,b"},
      {" ,, ", "supervisor_host = s1", {}, " ,, "},
      {"h:5000", "", {"h:5000"}, "h:5000"},
      {nullptr, "supervisor_host = s1\nvx_supervisor = s2,s3", {"s1", "s2", "s3"}, "s2,s3"},
      {"", "supervisor_host = s1\nvx_supervisor = s2,s3", {"s1", "s2", "s3"}, "s2,s3"},
      {nullptr, "supervisor_host = 'h1:5000 h2'", {"h1:5000", "h2"}, "h1:5000 h2"},
      {nullptr, "vx_supervisor = x", {"x"}, "x"},
      {nullptr, "supervisor_host = s1\nvx_supervisor = ''", {"s1"}, "s1"},
      {nullptr, "", {}, ""},
  };
  for (const Case& c : cases) {
    writeConf(c.conf);
    supervisor_.set(c.variable);
    const VxClientConfig config;
    EXPECT_EQ(hostsOf(config), c.hosts) << (c.variable ? c.variable : "(unset)") << " / " << c.conf;
    EXPECT_EQ(str(config.supervisorText()), c.text) << (c.variable ? c.variable : "(unset)") << " / " << c.conf;
    for (int i = 0; i < config.supervisors().count(); ++i) {
      // The port and id keep these values even for "h:5000", because the setting's port is left in
      // the host text and not split off.
      EXPECT_EQ(config.supervisors().get(i)->port(), 0);
      EXPECT_EQ(config.supervisors().get(i)->id(), -1);
    }
  }
}

// The order for the domain is VX_DOMAIN, then vx_domain, then supervisor_domain, and an empty
// value passes the choice on to the next. The region comes from vx_region alone in these cases.
TEST_F(VxClientConfigTest, DomainAndRegion) {
  struct Case {
    const char* variable;
    const char* conf;
    const char* domain;
    const char* region;
  };
  const Case cases[] = {
      {nullptr, "supervisor_domain = y\nvx_domain = x\nvx_region = r", "x", "r"},
      {nullptr, "supervisor_domain = y", "y", ""},
      {nullptr, "supervisor_domain = y\nvx_domain = ''", "y", ""},
      {nullptr, "vx_domain = x", "x", ""},
      {"env", "supervisor_domain = y\nvx_domain = x", "env", ""},
      {"", "supervisor_domain = y", "y", ""},
      {nullptr, "", "", ""},
  };
  for (const Case& c : cases) {
    writeConf(c.conf);
    domain_.set(c.variable);
    const VxClientConfig config;
    EXPECT_EQ(str(config.domain()), c.domain) << c.conf;
    EXPECT_EQ(str(config.region()), c.region) << c.conf;
  }
}

TEST_F(VxClientConfigTest, IntegerKeysTakeTheirDefaultUnlessInRange) {
  // Each key is read by its leading decimal number. The time-out must be above 0 and a port within
  // 1..65535; anything else, absent and non-numeric keys too, takes the default.
  struct Key {
    const char* key;
    // A pointer to the getter lets one loop check every key against the same values.
    int (VxClientConfig::*get)() const;
    int fallback;
  };
  const Key keys[] = {
      {"client_timeout", &VxClientConfig::clientTimeout, configDefaultInt(VX_DEFAULT_CLIENT_TIMEOUT)},
      {"worker_port", &VxClientConfig::workerPort, configDefaultInt(VX_DEFAULT_WORKER_PORT)},
      {"supervisor_port", &VxClientConfig::supervisorPort, configDefaultInt(VX_DEFAULT_SUPERVISOR_PORT)},
      {"supervisor_sub_port", &VxClientConfig::supervisorSubPort, configDefaultInt(VX_DEFAULT_SUPERVISOR_SUB_PORT)},
      {"supervisor_http_port", &VxClientConfig::supervisorHttpPort, configDefaultInt(VX_DEFAULT_SUPERVISOR_HTTP_PORT)},
  };
  // A result of -1 means that the default is expected. No accepted value is negative, so the
  // marker cannot be mistaken for a real result.
  struct Value {
    const char* text;  // null: the key is absent
    int port;          // the value a port takes
    int timeout;       // the value the time-out takes
  };
  // 65536 is one above the port range, so a port falls back while the time-out takes it.
  // 99999999999 is held at the largest int, 2147483647, which is again too large for a port but
  // valid as a time-out.
  const Value values[] = {
      {nullptr, -1, -1},     {"0", -1, -1},          {"abc", -1, -1}, {"''", -1, -1},
      {"6000x", 6000, 6000}, {"-5", -1, -1},         {"1", 1, 1},     {"65535", 65535, 65535},
      {"65536", -1, 65536},  {"250000", -1, 250000}, {"+80", 80, 80}, {"99999999999", -1, 2147483647},
  };
  for (const Value& v : values) {
    std::string conf;
    if (v.text) {
      // All five keys get the same text in one file, so one configuration shows both the port rule
      // and the time-out rule. An absent key leaves the file empty.
      for (const Key& k : keys) conf += std::string(k.key) + " = " + v.text + "\n";
    }
    writeConf(conf);
    const VxClientConfig config;
    for (const Key& k : keys) {
      const bool timeout = std::string(k.key) == "client_timeout";
      const int wanted = timeout ? v.timeout : v.port;
      EXPECT_EQ((config.*k.get)(), wanted < 0 ? k.fallback : wanted)
          << k.key << " = " << (v.text ? v.text : "(absent)");
    }
  }
}

// Unlike ports and the time-out, a flag key accepts 0 as a real value. Only an absent or empty
// client_job_flags gives its default of 8.
TEST_F(VxClientConfigTest, FlagKeys) {
  struct Case {
    const char* conf;
    int jobFlags;
    int clientFlags;
  };
  // Values may be numbers or comma-separated names whose bits are combined: ssl is 64, and with
  // restrict_domain it becomes 192. An unknown name adds no bit, so "nonsense" gives 0 and not the
  // default 8.
  const Case cases[] = {
      {"", 8, 0},
      {"client_job_flags = 0\nclient_flags = 0", 0, 0},
      {"client_job_flags = ''", 8, 0},
      {"client_job_flags = 16\nclient_flags = 192", 16, 192},
      {"client_job_flags = expand,thrifty\nclient_flags = ssl", 0x60, 64},
      {"client_job_flags = nonsense\nclient_flags = 'ssl,restrict_domain'", 0, 192},
  };
  for (const Case& c : cases) {
    writeConf(c.conf);
    const VxClientConfig config;
    EXPECT_EQ(config.clientJobFlags(), c.jobFlags) << c.conf;
    EXPECT_EQ(config.clientFlags(), c.clientFlags) << c.conf;
  }
}

TEST_F(VxClientConfigTest, TextKeysAndTheirDefaults) {
  struct Key {
    const char* key;
    const VxString& (VxClientConfig::*get)() const;
    std::string fallback;
  };
  const std::string logs = dataRoot_ + "/logs";
  // client_logpath is left out because its fallback depends on another key, which this table of
  // fixed fallbacks cannot express. It has a test of its own.
  const Key keys[] = {
      {"supervisor_logpath", &VxClientConfig::supervisorLogpath, logs},
      {"worker_address", &VxClientConfig::workerAddress, ""},
      {"worker_template_path", &VxClientConfig::workerTemplatePath,
       "/opt/zint/vexa/types;/opt/zint/jobtypes;/opt/zint/jobtypes"},
      {"worker_path_map", &VxClientConfig::workerPathMap, ""},
      {"worker_logpath", &VxClientConfig::workerLogpath, logs},
      {"worker_logmode", &VxClientConfig::workerLogmode, "remote"},
      {"client_mail_address", &VxClientConfig::clientMailAddress, ""},
      {"client_account", &VxClientConfig::clientAccount, ""},
      {"client_host_domain", &VxClientConfig::clientHostDomain, ""},
      {"client_priority", &VxClientConfig::clientPriority, ""},
      {"client_cluster", &VxClientConfig::clientCluster, ""},
      {"client_restrictions", &VxClientConfig::clientRestrictions, ""},
      {"client_drive_map", &VxClientConfig::clientDriveMap, ""},
      {"client_path_map", &VxClientConfig::clientPathMap, ""},
  };
  // Each key set alone to a value of its own (a braced value keeps its blanks and line feeds), and
  // each key present but empty.
  for (const Key& k : keys) {
    writeConf(std::string(k.key) + " = {value of " + k.key + "\nline two}\n");
    const VxClientConfig set;
    EXPECT_EQ(str((set.*k.get)()), std::string("value of ") + k.key + "\nline two");
    for (const Key& other : keys) {
      // Both references point into the same array, so comparing addresses is enough to skip the
      // key that was set.
      if (&other == &k) continue;
      // The other keys must keep their defaults, which also shows that worker_logpath does not
      // follow a supervisor_logpath set in the file.
      EXPECT_EQ(str((set.*other.get)()), other.fallback) << k.key << " set, " << other.key;
    }
    writeConf(std::string(k.key) + " = \"\"\n");
    const VxClientConfig empty;
    EXPECT_EQ(str((empty.*k.get)()), k.fallback) << k.key;
  }
}

TEST_F(VxClientConfigTest, ClientLogpathFallsBackToTheSupervisorLogpath) {
  writeConf("supervisor_logpath = /s/logs\n");
  // The temporary configuration lives until the end of the full expression, so the reference its
  // getter returns is still valid while str() reads it.
  EXPECT_EQ(str(VxClientConfig().clientLogpath()), "/s/logs");
  writeConf("supervisor_logpath = /s/logs\nclient_logpath = /c/logs\n");
  EXPECT_EQ(str(VxClientConfig().clientLogpath()), "/c/logs");
  writeConf("client_logpath = ''\n");
  // Two fallbacks in a row: the empty client key leads to the supervisor log path, which is not
  // set either and so has its own default.
  EXPECT_EQ(str(VxClientConfig().clientLogpath()), dataRoot_ + "/logs");
}

TEST_F(VxClientConfigTest, EachConstructionReadsTheSourcesAnew) {
  writeConf("supervisor_port = 6001\nvx_region = north\n");
  // Must be built before the file and the variable change below, since the checks show that it
  // keeps the old port, region and empty host list.
  const VxClientConfig first;
  writeConf("supervisor_port = 6002\n");
  supervisor_.set("later");
  const VxClientConfig second;
  EXPECT_EQ(first.supervisorPort(), 6001);
  EXPECT_EQ(str(first.region()), "north");
  EXPECT_EQ(first.supervisors().count(), 0);
  EXPECT_EQ(second.supervisorPort(), 6002);
  // The second file has no vx_region, so the region is empty again and nothing is carried over
  // from the first object.
  EXPECT_EQ(str(second.region()), "");
  EXPECT_EQ(hostsOf(second), Hosts{"later"});
  fs::remove(dataRoot_ + "/vx.conf");
  EXPECT_EQ(VxClientConfig().supervisorPort(), configDefaultInt(VX_DEFAULT_SUPERVISOR_PORT));
}

TEST_F(VxClientConfigTest, InstallDirectoryFromVxDirThenTheKey) {
  // VX_DIR (priority 3) wins over the key (priority 2), whatever the order of constructions.
  writeConf("vx_directory = /from/key\n");
  vxDir_.set("/from/env");
  EXPECT_EQ(str(VxClientConfig().installDirectory()), "/from/env");
  vxDir_.set(nullptr);
  // The variable is gone, but the directory it gave is still held with priority 3, so the key with
  // priority 2 cannot replace it.
  EXPECT_EQ(str(VxClientConfig().installDirectory()), "/from/env");

  // Without VX_DIR the first construction takes the key; a later value of the key changes nothing,
  // but a VX_DIR set later still does.
  resetInstallDirectory();
  EXPECT_EQ(str(VxClientConfig().installDirectory()), "/from/key");
  writeConf("vx_directory = /other/key\n");
  // The new key has the same priority as the one already held, and that is not enough to replace
  // it.
  EXPECT_EQ(str(VxClientConfig().installDirectory()), "/from/key");
  vxDir_.set("/later/env");
  EXPECT_EQ(str(VxClientConfig().installDirectory()), "/later/env");

  // An empty key or variable offers nothing.
  resetInstallDirectory();
  // The reset above is needed first: /later/env is held with the highest priority and would
  // otherwise hide that the empty sources offer nothing.
  vxDir_.set("");
  writeConf("vx_directory = ''\n");
  EXPECT_EQ(str(VxClientConfig().installDirectory()), "/opt/zint/vexa");

  // The install directory moves the defaults built from it.
  vxDir_.set("/inst/vexa");
  EXPECT_EQ(str(VxClientConfig().workerTemplatePath()), "/inst/vexa/types;/inst/jobtypes;/inst/jobtypes");
}

TEST_F(VxClientConfigTest, SupervisorsAccumulateAndUniqueAddsCompareHostAndPort) {
  VxClientConfig config;
  config.setSupervisors("a,b:7");
  config.setSupervisors("a");
  // setSupervisors appends without looking for duplicates, so "a" appears twice, while the text is
  // only that of the last call. The extra parentheses keep the macro from splitting its arguments
  // at the commas inside the braces.
  EXPECT_EQ(hostsOf(config), (Hosts{"a", "b:7", "a"}));
  EXPECT_EQ(str(config.supervisorText()), "a");

  // The list takes over each object passed in, either keeping or deleting it, so the caller must
  // not use or free it afterwards. The id plays no part in the comparison: 5 here still matches
  // the held "a".
  config.addSupervisorUnique(new VxHostName(VxString("a"), 0, 5));  // same text "a": deleted
  config.addSupervisorUnique(new VxHostName(VxString("b"), 7));     // "b:7" is held as a host text
  config.addSupervisorUnique(new VxHostName(VxString("a"), 9));     // "a:9" is new
  config.addSupervisorUnique(new VxHostName(VxString("a"), 9, 3));  // now held: deleted
  config.addSupervisorUnique(nullptr);
  EXPECT_EQ(hostsOf(config), (Hosts{"a", "b:7", "a", "a:9"}));
  // An id of -1 shows that the first "a:9" stayed in place and was not exchanged for the later one
  // with id 3.
  EXPECT_EQ(config.supervisors().get(3)->id(), -1);
}

TEST_F(VxClientConfigTest, PrintWritesEverySettingButTheHttpPort) {
  writeConf(
      "supervisor_host = 's1 s2:6000'\n"
      "vx_domain = farm\n"
      "vx_region = north\n"
      "supervisor_port = 6001\n"
      "supervisor_sub_port = 6002\n"
      "supervisor_http_port = 6003\n"
      "supervisor_logpath = /logs/s\n"
      "worker_address = 127.0.0.9\n"
      "worker_logmode = local\n"
      "worker_logpath = /logs/w\n"
      "worker_template_path = /types\n"
      "worker_path_map = wmap\n"
      "worker_port = 6004\n"
      "client_path_map = cmap\n"
      "client_cluster = /c\n"
      "client_host_domain = hd\n"
      "client_account = acct\n"
      "client_restrictions = /r\n"
      "client_drive_map = 'Z:|\\\\fs\\share'\n"
      "client_mail_address = a@b\n"
      "client_priority = 77\n"
      "client_flags = ssl\n"
      "client_job_flags = 3\n"
      "client_timeout = 1234\n");
  const VxClientConfig config;
  // Capturing has to start before print() and ends with GetCapturedStdout(), which has to come
  // before the next capture can begin.
  testing::internal::CaptureStdout();
  config.print();
  // The whole text is compared, so order and spelling of the lines count. Port 6003 is set but
  // must not appear, and ssl prints as the number 64. The client_logpath line is empty because
  // print() shows the setting itself, while the getter would fall back to /logs/s.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "vx_supervisor(s) total: 2\n"
            "vx_supervisor: s1\n"
            "vx_supervisor: s2:6000\n"
            "vx_domain: farm\n"
            "vx_region: north\n"
            "supervisor_port: 6001\n"
            "supervisor_sub_port: 6002\n"
            "supervisor_logpath: /logs/s\n"
            "worker_address: 127.0.0.9\n"
            "worker_logmode: local\n"
            "worker_logpath: /logs/w\n"
            "worker_template_path: /types\n"
            "worker_path_map: wmap\n"
            "worker_port: 6004\n"
            "client_logpath: \n"
            "client_path_map: cmap\n"
            "client_cluster: /c\n"
            "client_host_domain: hd\n"
            "client_account: acct\n"
            "client_restrictions: /r\n"
            "client_drive_map: Z:|\\\\fs\\share\n"
            "client_mail_address: a@b\n"
            "client_priority: 77\n"
            "client_flags: 64\n"
            "client_job_flags: 3\n"
            "client_timeout: 1234\n");

  // No file: the count alone heads the lines, and the defaults print as numbers.
  writeConf("");
  const VxClientConfig empty;
  testing::internal::CaptureStdout();
  empty.print();
  const std::string out = testing::internal::GetCapturedStdout();
  // Cuts the output after its first line feed, so the count has to be the very first line.
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "vx_supervisor(s) total: 0\n");
  // The leading line feed ties the match to the start of a line, and the run of adjacent lines
  // shows that nothing is printed between them. The literal numbers also pin the defaults, which
  // other tests only compare with configDefaultInt().
  EXPECT_NE(out.find("\nvx_domain: \nvx_region: \nsupervisor_port: 50001\nsupervisor_sub_port: 50002\n"),
            std::string::npos);
  EXPECT_NE(out.find("\nclient_flags: 0\nclient_job_flags: 8\nclient_timeout: 600000\n"), std::string::npos);
}

}  // namespace

}  // namespace vx_client_config_test
