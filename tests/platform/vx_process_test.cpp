// Child processes: the shell's exit status as the command left it, signals as 128 + the signal,
// and the failures of starting and waiting.
#include "vx_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace vx_process_test {

namespace {

TEST(VxProcess, TheShellsExitStatusIsTheCommandsOwn) {
  struct Case {
    const char* command;
    VxProcessWait end;
    int status;
  };
  const Case cases[] = {
      {"true", VX_PROCESS_EXITED, 0},
      {"exit 3", VX_PROCESS_EXITED, 3},
      {"exit 255", VX_PROCESS_EXITED, 255},
      {"false || exit 7", VX_PROCESS_EXITED, 7},  // a whole command line, not one program
      {"/nonexistent/program", VX_PROCESS_EXITED, 127},
      {"kill -TERM $$", VX_PROCESS_SIGNALLED, VX_PROCESS_SIGNAL_BASE + SIGTERM},
      {"kill -KILL $$", VX_PROCESS_SIGNALLED, VX_PROCESS_SIGNAL_BASE + SIGKILL},
  };
  for (const Case& c : cases) {
    int error = 0;
    const int process = processStartShell(c.command, &error);
    ASSERT_NE(process, VX_NO_PROCESS) << "[" << c.command << "] " << error;
    int status = -1;
    EXPECT_EQ(processWait(process, status), c.end) << "[" << c.command << "]";
    EXPECT_EQ(status, c.status) << "[" << c.command << "]";
  }
}

TEST(VxProcess, FailuresToStartAndToWaitAreResults) {
  int error = 0;
  const char* const arguments[] = {"missing", nullptr};
  EXPECT_EQ(processStart("/nonexistent/missing", arguments, &error), VX_NO_PROCESS);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(processStartShell(nullptr, &error), VX_NO_PROCESS);
  EXPECT_EQ(error, EINVAL);

  // A child already waited for, and no child at all, leave the status untouched.
  const int process = processStartShell("exit 0");
  ASSERT_NE(process, VX_NO_PROCESS);
  int status = -1;
  ASSERT_EQ(processWait(process, status), VX_PROCESS_EXITED);
  status = 42;
  EXPECT_EQ(processWait(process, status, &error), VX_PROCESS_WAIT_FAILED);
  EXPECT_EQ(error, ECHILD);
  EXPECT_EQ(processWait(VX_NO_PROCESS, status), VX_PROCESS_WAIT_FAILED);
  EXPECT_EQ(status, 42);
}

}  // namespace

}  // namespace vx_process_test
