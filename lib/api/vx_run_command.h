// Running a command line for a job: the command text goes to the shell (/bin/sh -c), which runs
// it with the caller's environment, working directory and standard streams, and the call waits for
// its end without a time limit.
#pragma once

#include "vx_string.h"

// Runs the command with every line feed removed, after printing "COMMAND: " and the shell's
// command line (the shell, " -c ", the command in double quotes) on standard output. The result
// is a status code:
//   VX_STATUS_COMPLETE  the command's exit status was 0: "INFO: execution successful." on
//                       standard output
//   VX_STATUS_FAILED    it was not: "ERROR: exit status: <status>" on standard error, the status
//                       being the command's own exit code, or 128 + the signal that ended it;
//                       the shell could not be started: "ERROR: unable to create new process...
//                       exiting."; the wait failed: "ERROR: problem in cmdline application."
int vxRunCommandLine(const VxString& ignored, const VxString& command);
// vxRunCommandLine with an empty first text.
int vxRunCommand(const VxString& command);
