// The worker configuration read and the client configuration saved, both vx.conf of the data root
// in a temporary folder. A save never destroys the old file: it fails whole or replaces it whole.
#include "vx_config_calls.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vx_child_run.h"
#include "vx_config_defaults.h"
#include "vx_err.h"
#include "vx_folders.h"
#include "vx_scoped_env.h"
#include "vx_temp_folders.h"
#include "vx_test_text.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* const kOldConf =
    "# client settings\n"
    "client_timeout = 5000\n"
    "worker_port = 50011\n";

class VxConfigCallsTest : public testing::Test {
 protected:
  void SetUp() override {
    restoreFolderSet();
    resetInstallDirectory();
    ASSERT_TRUE(folders_.make("vx_config_calls"));
    dir_ = folders_.dir();
    conf_ = dir_ + "/common/Zint/Vexa/vx.conf";
    ASSERT_EQ(str(configDefaultString(VX_DEFAULT_CLIENT_CONFIG_FILE)), conf_);
    ASSERT_EQ(str(configDefaultString(VX_DEFAULT_WORKER_CONFIG_FILE)), conf_);
    std::ofstream(conf_, std::ios::binary) << kOldConf;
    vxLastError() = VxErr();
  }
  void TearDown() override {
    vxLastError() = VxErr();
    resetInstallDirectory();
    folders_.remove();
  }

  // The configuration a client saves: one key changed, one the file lacks.
  static VxConfig changed() {
    VxConfig config;
    config.set("client_timeout", "7000");
    config.set("worker_port", "50011");
    config.set("worker_address", "127.0.0.71");
    return config;
  }

  std::string dir_;
  std::string conf_;
  VxTempFolders folders_;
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
  EXPECT_EQ(readAll(conf_),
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
  EXPECT_EQ(readAll(conf_), kOldConf);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ + "/common/Zint/Vexa"), fs::directory_iterator()), 1);

  fs::remove_all(dir_ + "/common/Zint");
  std::ofstream(dir_ + "/common/Zint", std::ios::binary) << kOldConf;
  EXPECT_FALSE(vxSaveClientConfig(changed()));
  EXPECT_EQ(vxLastError().number(), VX_ERROR_WRITE_FAILED);
  EXPECT_EQ(str(vxLastError().message()), "unable to write " + conf_ + ": Not a directory");
  EXPECT_EQ(readAll(dir_ + "/common/Zint"), kOldConf);
}

}  // namespace
