#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "lw_plugin_fixture.h"

namespace lw_test_host_test {

namespace {

struct HostRun {
  std::string out;
  int status;
};

// Runs the host program with the arguments (quoted for the shell by the caller); standard error
// is kept apart.
HostRun runHost(const std::string& arguments) {
  HostRun run{"", -1};
  std::string command = std::string(LW_TEST_HOST_PATH) + " " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
  int status = pclose(pipe);
  // A child ended by a signal has no exit status and reads as -1, like a failed popen().
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(LwTestHostProgram, SubmitsThroughTheDeliverableAndPrintsTheLogLine) {
  LwFarm farm;
  ASSERT_TRUE(farm.start({VxStandInReply::okJobs()}));
  HostRun run = runHost(std::string(LW_FARMSEND_PATH) +
                        " --scene /scenes/shot.lws --frames 1 20 1 --set 'Frames Per Segment=5' --set Cpus=2"
                        " --press Submit --press Submit --press Close");
  // The script's single reply serves both submissions, with job numbers counting up.
  EXPECT_EQ(run.out, "start-up: 4\nactivation: 0\nLog: Submitted job(s): 1 \nLog: Submitted job(s): 2 \n");
  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(farm.standIn().waitForRequests(2, 10000));
}

TEST(LwTestHostProgram, RefusedActivationAndUnloadableFile) {
  HostRun refused = runHost(std::string(LW_FARMSENDCOMPAT_PATH) + " --product 8.5 --version 3");
  EXPECT_EQ(refused.out, "start-up: 4\nactivation: 1\n");
  EXPECT_EQ(refused.status, 1);
  // Activation answers 2 for a missing global and 1 for a version mismatch, but the program exits
  // with 1 for both; 2 is its status for a file that does not load.
  HostRun missing = runHost(std::string(LW_FARMSENDCOMPAT_PATH) + " --refuse 'LW Scene Info 4'");
  EXPECT_EQ(missing.out, "start-up: 4\nactivation: 2\n");
  EXPECT_EQ(missing.status, 1);
  HostRun unloadable = runHost("/nonexistent/farmsend.so");
  EXPECT_EQ(unloadable.out, "");
  EXPECT_EQ(unloadable.status, 2);
}

}  // namespace

}  // namespace lw_test_host_test
