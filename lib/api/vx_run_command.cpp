/*
 * Strips a command of line feeds, echoes it, starts it in a shell, waits for it and maps its end
 * to one of two status codes, each failed step returning at once.
 */
#include "vx_run_command.h"

#include <cstdio>
#include <iostream>

#include "vx_connection.h"
#include "vx_guard.h"
#include "vx_process.h"
#include "vx_status.h"

static int runCommandLine(const VxString& /*ignored*/, const VxString& command) {
  netStartup();
  VxString text;
  for (int i = 0; i < command.length(); ++i) {
    // No space takes the line feed's place: "ls\n -l" becomes "ls -l", but "a\nb" becomes "ab".
    if (command.value()[i] != '\n') text.appendChar(command.value()[i]);
  }
  // The quotes are printed only; the shell is started with `text` without them.
  std::cout << "COMMAND: " << VX_SHELL_PATH << " " << VX_SHELL_COMMAND_SWITCH << " \"" << text << "\"" << std::endl;
  // What this process wrote so far comes before anything the command writes.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);

  const int process = processStartShell(text.value());
  if (process == VX_NO_PROCESS) {
    std::cerr << "ERROR: unable to create new process... exiting." << std::endl;
    return VX_STATUS_FAILED;
  }
  int status = 0;
  // Tested before `status`, whose initial 0 would otherwise read as success after a failed wait.
  if (processWait(process, status) == VX_PROCESS_WAIT_FAILED) {
    std::cerr << "ERROR: problem in cmdline application." << std::endl;
    return VX_STATUS_FAILED;
  }
  if (status != 0) {
    std::cerr << "ERROR: exit status: " << status << std::endl;
    return VX_STATUS_FAILED;
  }
  std::cout << "INFO: execution successful." << std::endl;
  return VX_STATUS_COMPLETE;
}

int vxRunCommand(const VxString& command) { return vxRunCommandLine(VxString(), command); }

// The public calls: no exception leaves them (vx_guard.h).
int vxRunCommandLine(const VxString& ignored, const VxString& command) {
  return vxGuarded(VX_STATUS_FAILED, [&] { return runCommandLine(ignored, command); });
}
