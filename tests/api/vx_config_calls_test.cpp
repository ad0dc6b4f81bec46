// The worker configuration read and the client configuration saved, both vx.conf of the data root
// in a temporary folder. A save never destroys the old file: it fails whole or replaces it whole.
#include "vx_config_calls.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vx_call_fixture.h"
#include "vx_child_run.h"
#include "vx_config_defaults.h"
#include "vx_err.h"
#include "vx_raw_file.h"
#include "vx_test_text.h"

namespace vx_config_calls_test {

namespace {

namespace fs = std::filesystem;

const char* const kOldConf =
    "# client settings\n"
    "client_timeout = 5000\n"
    "worker_port = 50011\n";

class VxConfigCallsTest : public VxCallTest {
 protected:
  VxConfigCallsTest() : VxCallTest("vx_config_calls", nullptr) {}
  void SetUp() override {
    VxCallTest::SetUp();
    if (HasFatalFailure()) return;
    conf_ = path(kConfFile);
    ASSERT_EQ(str(configDefaultString(VX_DEFAULT_CLIENT_CONFIG_FILE)), conf_);
    ASSERT_EQ(str(configDefaultString(VX_DEFAULT_WORKER_CONFIG_FILE)), conf_);
    writeConf(kOldConf);
  }

  // The configuration a client saves: one key changed, one the file lacks.
  static VxConfig changed() {
    VxConfig config;
    config.set("client_timeout", "7000");
    config.set("worker_port", "50011");
    config.set("worker_address", "127.0.0.71");
    return config;
  }

  std::string conf_;
};

TEST_F(VxConfigCallsTest, TheWorkerConfigurationIsReadAndAMissingFileIsNoFailure) {
  VxConfig config;
  EXPECT_TRUE(vxLoadWorkerConfig(config));
  EXPECT_TRUE(config.isLoaded());
  EXPECT_EQ(str(config.get("client_timeout")), "5000");
  EXPECT_EQ(str(config.get("worker_port")), "50011");

  fs::remove(conf_);
  VxConfig none;
  EXPECT_TRUE(vxLoadWorkerConfig(none));
  EXPECT_FALSE(none.isLoaded());
  EXPECT_EQ(none.count(), 0);
}

// The old file is the template: its comment and lines stay, the changed value replaces its line,
// and the key it lacks follows the marker line. The file keeps its mode, and reads back.
TEST_F(VxConfigCallsTest, SavingRendersIntoTheOldFileAndReplacesItWhole) {
  ASSERT_EQ(chmod(conf_.c_str(), 0644), 0);
  EXPECT_TRUE(vxSaveClientConfig(changed()));
  EXPECT_EQ(rawFile(conf_),
            "# client settings\n"
            "client_timeout = 7000\n"
            "worker_port = 50011\n"
            "# these are not included in the template\n"
            "worker_address = 127.0.0.71\n"
            "\n");
  struct stat st;
  ASSERT_EQ(stat(conf_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ + "/common/Zint/Vexa"), fs::directory_iterator()), 1);
  VxConfig back;
  ASSERT_TRUE(vxLoadWorkerConfig(back));
  EXPECT_TRUE(back.matches(changed()));
  EXPECT_EQ(vxLastError().number(), 0);
}

// A file that cannot be written, for root as well: a data root whose parent is a regular file,
// and a write cut short by the file-size limit (in a child, which alone gets the limit). The save
// reports it, and the old file keeps every byte.
TEST_F(VxConfigCallsTest, AFailedSaveIsReportedAndTheOldFileStaysWhole) {
  const VxChildRun run = runInChild([] {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {8, 8};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    if (vxSaveClientConfig(changed())) return 3;
    return vxLastError().number() == VX_ERROR_WRITE_FAILED ? 0 : 4;
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(rawFile(conf_), kOldConf);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ + "/common/Zint/Vexa"), fs::directory_iterator()), 1);

  fs::remove_all(dir_ + "/common/Zint");
  std::ofstream(dir_ + "/common/Zint", std::ios::binary) << kOldConf;
  EXPECT_FALSE(vxSaveClientConfig(changed()));
  EXPECT_EQ(vxLastError().number(), VX_ERROR_WRITE_FAILED);
  EXPECT_EQ(str(vxLastError().message()), "unable to write " + conf_ + ": Not a directory");
  EXPECT_EQ(rawFile(dir_ + "/common/Zint"), kOldConf);
}

// An option that no line reads back as, as a value or as a key: the save fails, names the key, and
// writes nothing, where it once wrote the nearest value (or left the key out) and returned true.
TEST_F(VxConfigCallsTest, AnOptionWithoutAnExactLineIsRefusedAndNothingIsWritten) {
  const struct {
    const char* what;
    std::string key;
    std::string value;
  } cases[] = {
      {"a carriage return", "client_note", "a\r\nb"}, {"a brace left open over a line", "client_note", "{a\nb"},
      {"a comment's brace", "client_note", "#{\n"},   {"braces closed before opened", "client_note", "x}\n{y"},
      {"a lone '}' line", "client_note", "a\n}\nb"},  {"a key with a line break", "client\nnote", "1"},
      {"a key with '='", "client=note", "1"},         {"a key beginning with '['", "[client_note", "1"},
      {"a key with a blank", "client note", "1"},     {"a key with '#'", "client#note", "1"},
  };
  for (const auto& c : cases) {
    VxConfig config = changed();
    config.set(VxString(c.key.data(), static_cast<int>(c.key.size())),
               VxString(c.value.data(), static_cast<int>(c.value.size())));
    vxLastError() = VxErr();
    EXPECT_FALSE(vxSaveClientConfig(config)) << c.what;
    EXPECT_EQ(vxLastError().number(), VX_ERROR_INEXACT_OPTION) << c.what;
    EXPECT_EQ(str(vxLastError().message()),
              "unable to write option '" + c.key + "': no line reads back as its key and value")
        << c.what;
    EXPECT_EQ(rawFile(conf_), kOldConf) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ + "/common/Zint/Vexa"), fs::directory_iterator()), 1) << c.what;
  }

  // Of several, the first key in ascending order is named.
  VxConfig config = changed();
  config.set("zone", "a\rb");
  config.set("client_note", "{");
  config.set("area", "x}\n");
  EXPECT_FALSE(vxSaveClientConfig(config));
  ASSERT_NE(vxLastError().values().values().find("KEY"), nullptr);
  EXPECT_EQ(str(*vxLastError().values().values().find("KEY")), "area");
  EXPECT_EQ(rawFile(conf_), kOldConf);
}

// Awkward values and keys that have lines of their own read back exactly, saved into the old
// file and saved again over what the first save wrote.
TEST_F(VxConfigCallsTest, AwkwardOptionsReadBackExactly) {
  const std::string values[] = {
      "",
      " lead",
      "trail ",
      "\ttabs\t",
      "#",
      "a # b",
      "{",
      "}",
      "{a",
      "a}",
      "{a}",
      "}{",
      "=",
      "a = b",
      "$x ${y} $(z)",
      "\\",
      "C:\\Program Files\\",
      "\"",
      "'",
      "'\"",
      "it's \"quoted\"",
      "\n",
      "a\nb",
      "{a\nb}",
      "a\n# not a comment\n[not a section]\nkey = not an option\n",
      "x{y}\n\"q' z",
      "caf\xc3\xa9 \xe2\x82\xac",
      std::string("nul\0byte", 8),
      std::string(100000, 'v'),
      std::string(50000, '{') + "\n" + std::string(50000, '}'),
  };
  const std::string keys[] = {"",   "]",  "a[b", "k{",  "k}",          "k\"",
                              "k'", "$k", "\\k", "x.y", "caf\xc3\xa9", std::string("k\0", 2)};
  VxConfig config;
  int k = 0;
  for (const std::string& value : values)
    config.set(VxString(("v" + std::to_string(k++)).c_str()), VxString(value.data(), static_cast<int>(value.size())));
  for (const std::string& key : keys)
    config.set(VxString(key.data(), static_cast<int>(key.size())), VxString(key.data(), static_cast<int>(key.size())));
  config.set("client_timeout", "7000");
  ASSERT_EQ(config.count(), static_cast<int>(std::size(values) + std::size(keys) + 1));

  for (int save = 1; save <= 2; ++save) {
    ASSERT_TRUE(vxSaveClientConfig(config)) << save;
    VxConfig back;
    ASSERT_TRUE(vxLoadWorkerConfig(back)) << save;
    EXPECT_EQ(back.count(), config.count()) << save;
    VxStringList names;
    config.keys(names);
    for (int i = 0; i < names.count(); ++i) {
      const VxString& name = *names.get(i);
      EXPECT_TRUE(back.has(name)) << save << " " << testing::PrintToString(str(name));
      EXPECT_EQ(str(back.get(name)), str(config.get(name))) << save << " " << testing::PrintToString(str(name));
    }
  }
  EXPECT_EQ(vxLastError().number(), 0);
}

}  // namespace

}  // namespace vx_config_calls_test
