/*
 * Starts children through posix_spawn and turns their wait status into an exit code or a
 * signal-based number. processStartShell goes through processStart, and the id either one returns
 * is what processWait takes. A successful wait reaps the child, so an id is good for one such
 * wait.
 */
#include "vx_process.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>

#include "vx_process_env.h"

int processStart(const char* path, const char* const* arguments, int* error) {
  if (path == nullptr || arguments == nullptr || arguments[0] == nullptr) {
    if (error) *error = EINVAL;
    return VX_NO_PROCESS;
  }
  // Stands in for a null environ, so the child gets an empty table.
  static char* const kNoEnvironment[] = {nullptr};
  char* const* environment = processEnvironment();
  pid_t child = 0;
  // posix_spawn takes the argument and environment tables as char* const*, and changes neither.
  const int result = ::posix_spawn(&child, path, nullptr, nullptr, const_cast<char* const*>(arguments),
                                   environment != nullptr ? environment : kNoEnvironment);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (result != 0) {
    if (error) *error = result;
    return VX_NO_PROCESS;
  }
  return static_cast<int>(child);
}

int processStartShell(const char* command, int* error) {
  const char* const arguments[] = {VX_SHELL_PATH, VX_SHELL_COMMAND_SWITCH, command, nullptr};
  if (command == nullptr) {
    if (error) *error = EINVAL;
    return VX_NO_PROCESS;
  }
  return processStart(VX_SHELL_PATH, arguments, error);
}

VxProcessWait processWait(int process, int& status, int* error) {
  // waitpid takes 0 and negative ids as process groups or any child, so VX_NO_PROCESS (-1) could
  // otherwise reap an unrelated child.
  if (process <= 0) {
    if (error) *error = ECHILD;
    return VX_PROCESS_WAIT_FAILED;
  }
  int raw = 0;
  for (;;) {
    const pid_t ended = ::waitpid(static_cast<pid_t>(process), &raw, 0);
    if (ended == static_cast<pid_t>(process)) break;
    if (ended < 0 && errno == EINTR) continue;
    if (error) *error = ended < 0 ? errno : ECHILD;
    return VX_PROCESS_WAIT_FAILED;
  }
  if (WIFEXITED(raw)) {
    status = WEXITSTATUS(raw);
    return VX_PROCESS_EXITED;
  }
  if (WIFSIGNALED(raw)) {
    // A child ended by SIGKILL (9) gives 137.
    status = VX_PROCESS_SIGNAL_BASE + WTERMSIG(raw);
    return VX_PROCESS_SIGNALLED;
  }
  // waitpid without WUNTRACED reports only ended children.
  if (error) *error = ECHILD;
  return VX_PROCESS_WAIT_FAILED;
}
