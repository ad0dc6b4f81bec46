// Command lines of a job: run by the shell, line feeds removed, and the command's own exit status
// reported.
#include "vx_run_command.h"

#include <gtest/gtest.h>

#include <string>

#include "vx_status.h"

namespace vx_run_command_test {

namespace {

TEST(VxRunCommand, TheStatusAndTheLinesFollowTheCommandsExit) {
  struct Case {
    const char* command;
    int result;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"echo hi", VX_STATUS_COMPLETE, "COMMAND: /bin/sh -c \"echo hi\"\nhi\nINFO: execution successful.\n", ""},
      // Line feeds vanish: "ex\nit 3" is "exit 3".
      {"ex\nit 3\n", VX_STATUS_FAILED, "COMMAND: /bin/sh -c \"exit 3\"\n", "ERROR: exit status: 3\n"},
      {"exit 200", VX_STATUS_FAILED, "COMMAND: /bin/sh -c \"exit 200\"\n", "ERROR: exit status: 200\n"},
      {"echo a; false", VX_STATUS_FAILED, "COMMAND: /bin/sh -c \"echo a; false\"\na\n", "ERROR: exit status: 1\n"},
      {"kill -TERM $$", VX_STATUS_FAILED, "COMMAND: /bin/sh -c \"kill -TERM $$\"\n", "ERROR: exit status: 143\n"},
      {"", VX_STATUS_COMPLETE, "COMMAND: /bin/sh -c \"\"\nINFO: execution successful.\n", ""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(vxRunCommand(c.command), c.result) << "[" << c.command << "]";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << "[" << c.command << "]";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << "[" << c.command << "]";
  }
  // The first text is ignored.
  testing::internal::CaptureStdout();
  EXPECT_EQ(vxRunCommandLine("anything", "exit 0"), VX_STATUS_COMPLETE);
  testing::internal::GetCapturedStdout();
}

}  // namespace

}  // namespace vx_run_command_test
