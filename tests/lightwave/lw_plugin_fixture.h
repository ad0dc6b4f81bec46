// The two deliverables, each loaded through the test host with the product version it is built
// for, and a fixture that starts it.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lw_test_host.h"
#include "vx_scoped_env.h"
#include "vx_stand_in.h"
#include "vx_temp_folder.h"

struct LwDeliverable {
  const char* name;
  const char* path;
  int major;  // the product version the host serves
  int minor;
};

inline const LwDeliverable kLwDeliverables[] = {
    {"farmsend", LW_FARMSEND_PATH, 9, 0},
    {"farmsendcompat", LW_FARMSENDCOMPAT_PATH, 8, 5},
};

inline std::string lwDeliverableName(const testing::TestParamInfo<LwDeliverable>& info) { return info.param.name; }

// A client machine of its own for a plug-in that submits: every folder the library reads or
// writes lies in a fresh temporary directory, the variables the submission reads are unset, and
// the supervisor is 127.0.0.2 at the port that vx.conf names (so nothing leaves loopback and
// tests running side by side keep apart).
class LwFarm {
 public:
  static constexpr const char* kSupervisor = "127.0.0.2";

  LwFarm() {
    if (!folder_.make("vx_lw")) return;  // start() and startNothing() then fail
    std::filesystem::create_directories(folder_.path("common/Zint/Vexa"));
    std::filesystem::create_directories(folder_.path("system"));
    std::filesystem::create_directories(folder_.path("home"));
    const std::pair<const char*, std::string> set[] = {{"VX_COMMON_DATA_DIR", folder_.path("common")},
                                                       {"VX_SYSTEM_DIR", folder_.path("system")},
                                                       {"TMPDIR", folder_.dir()},
                                                       {"HOME", folder_.path("home")},
                                                       {"XDG_DATA_HOME", folder_.path("home")},
                                                       {"VX_SUPERVISOR", kSupervisor}};
    for (const auto& variable : set)
      env_.push_back(std::make_unique<ScopedEnv>(variable.first, variable.second.c_str()));
    for (const char* name : {"VX_DOMAIN", "VX_DIR", "VXPATH", "VXJOBID", "VXPGRPID", "VXSUBID"})
      env_.push_back(std::make_unique<ScopedEnv>(name, nullptr));
  }
  ~LwFarm() {
    standIn_.reset();
    if (deadSocket_ >= 0) close(deadSocket_);
    env_.clear();
    folder_.remove();
  }

  // Starts a stand-in answering with the script, and points vx.conf at its port.
  bool start(std::vector<VxStandInReply> script) {
    if (folder_.dir().empty()) return false;
    standIn_ = std::make_unique<VxStandIn>(std::move(script));
    if (!standIn_->start(kSupervisor)) return false;
    return setPort(standIn_->port());
  }
  // Points vx.conf at a port where nothing listens (bound, never listening, while the farm lives).
  bool startNothing() {
    if (folder_.dir().empty()) return false;
    deadSocket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, kSupervisor, &address.sin_addr);
    socklen_t length = sizeof address;
    if (deadSocket_ < 0 || bind(deadSocket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(deadSocket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return false;
    return setPort(ntohs(address.sin_port));
  }
  bool setPort(int port) {
    std::ofstream conf(folder_.path("common/Zint/Vexa/vx.conf"), std::ios::trunc);
    conf << "supervisor_port = " << port << "\n";
    return static_cast<bool>(conf);
  }
  VxStandIn& standIn() { return *standIn_; }

 private:
  VxTempFolder folder_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
  std::unique_ptr<VxStandIn> standIn_;
  int deadSocket_ = -1;
};

// Loads and starts the deliverable; every test ends with the host having noticed no fault.
class LwPluginTest : public testing::TestWithParam<LwDeliverable> {
 protected:
  void SetUp() override {
    host_.setProduct(GetParam().major, GetParam().minor);
    ASSERT_TRUE(host_.load(GetParam().path)) << host_.error();
    ASSERT_EQ(host_.startup(), 4u);
  }
  void TearDown() override {
    std::string faults;
    for (const std::string& fault : host_.faults()) faults += fault + "\n";
    EXPECT_EQ(faults, "");
  }

  LwTestHost host_;
};
