// VxCallTest: the gtest fixture of the client-call tests. Each test runs on a client machine of its
// own, put back afterwards:
//   folders     a fresh VxTempFolders (vx.conf in "common/Zint/Vexa", the temporary directory and
//               HOME inside it) with the platform's folder set and the install directory as at
//               load; vx.conf is absent until writeConf or usePort writes it
//   variables   VX_SUPERVISOR holds the address the test names (null: unset); VX_DOMAIN, VX_DIR,
//               VXPATH, VXJOBID, VXPGRPID and VXSUBID are unset (set them through the members
//               below, which put them back)
//   settings    the host setting empty, the request time-out kCallTimeout, the test mode empty,
//               no assignment of a running job process, the last error 0
//   sleeps      the client's sleeps after busy and failed replies are recorded in sleeps_, not
//               slept
// A file's fixture names its folder and its supervisor address and adds what it needs of its own:
//
//   class VxQueriesTest : public VxCallTest {
//    protected:
//     VxQueriesTest() : VxCallTest("vx_queries", kSupervisor) {}
//   };
//   TEST_F(VxQueriesTest, ...) {
//     VxStandIn standIn({VxStandInReply::ok(hosts), VxStandInReply::error("disk full")});
//     ASSERT_TRUE(standIn.start(kSupervisor));
//     usePort(standIn.port());
//     ... the call, once per scripted reply ...
//
// A SetUp of its own calls VxCallTest::SetUp() first and returns when that failed
// (HasFatalFailure()); a TearDown of its own puts back its settings, then calls
// VxCallTest::TearDown().
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "vx_client.h"
#include "vx_config_defaults.h"
#include "vx_err.h"
#include "vx_folders.h"
#include "vx_job_process.h"
#include "vx_scoped_env.h"
#include "vx_settings.h"
#include "vx_temp_folders.h"

class VxCallTest : public testing::Test {
 protected:
  // The library's request time-out in these tests: a stand-in that stalls ends the exchange in
  // that time, and a loaded machine stays well within it.
  static constexpr int kCallTimeout = 10000;
  // Where the client reads vx.conf, inside the test's folder.
  static constexpr const char* kConfFile = "common/Zint/Vexa/vx.conf";

  // The folder "<temporary directory>/<prefix>_XXXXXX"; `supervisor` becomes VX_SUPERVISOR.
  VxCallTest(const char* prefix, const char* supervisor)
      : vxSupervisor_("VX_SUPERVISOR", supervisor), prefix_(prefix) {}

  void SetUp() override {
    restoreFolderSet();
    resetInstallDirectory();
    ASSERT_TRUE(folders_.make(prefix_));
    dir_ = folders_.dir();
    sleep_ = setClientSleep(recordSleep);
    sleeps_.clear();
    resetSettings(kCallTimeout);
  }
  void TearDown() override {
    setClientSleep(sleep_);
    resetSettings(0);
    restoreFolderSet();
    resetInstallDirectory();
    folders_.remove();
  }

  // The path of `relative` inside the test's folder.
  std::string path(const std::string& relative) const { return dir_ + "/" + relative; }
  // Writes `text` as the file `relative` inside the test's folder, replacing what it held.
  void writeFile(const std::string& relative, const std::string& text) const {
    std::ofstream(path(relative), std::ios::binary | std::ios::trunc) << text;
  }
  // Writes `text` as vx.conf.
  void writeConf(const std::string& text) const { writeFile(kConfFile, text); }
  // Writes vx.conf so that the supervisor and the workers are all at `port`.
  void usePort(int port) const { folders_.usePort(port); }

  // The client's sleeps since SetUp, in seconds, in order.
  static inline std::vector<int> sleeps_;

  std::string dir_;
  VxTempFolders folders_;
  ScopedEnv vxSupervisor_;
  ScopedEnv vxDomain_{"VX_DOMAIN", nullptr};
  ScopedEnv vxDir_{"VX_DIR", nullptr};
  ScopedEnv vxPath_{"VXPATH", nullptr};
  ScopedEnv vxJobId_{"VXJOBID", nullptr};
  ScopedEnv vxGroupId_{"VXPGRPID", nullptr};
  ScopedEnv vxSubId_{"VXSUBID", nullptr};

 private:
  static void recordSleep(int seconds) { sleeps_.push_back(seconds); }

  // The settings of the calls as at load, but for the time-out. A plain assignment first ends the
  // development mode that vxLoadDevJob may have begun.
  static void resetSettings(int timeout) {
    vxSetHost("");
    vxSetTimeout(timeout);
    vxSetTestMode("");
    VxAssignment plain;
    vxSetAssignment(&plain);
    vxSetAssignment(nullptr);
    vxLastError() = VxErr();
  }

  const char* prefix_;
  VxClientSleep sleep_ = nullptr;
};
