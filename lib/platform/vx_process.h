// Child processes: a program started with the caller's environment, working directory and standard
// streams, and the wait for its end. Nothing outside this layer includes a process header.
//
// Programs are started with posix_spawn, never by a fork of the host program, so that a large or
// threaded host is not copied. Every descriptor the library opens is close-on-exec (vx_socket.h),
// so a child inherits only the standard streams and what the host program itself left open. Waits
// have no time limit; a wait that a signal interrupts is made again.
//
// The exit status is the child's own: 0 to 255 for a program that ended by itself, 128 plus the
// signal number for one that a signal ended (the shell's convention), never the raw wait status.
#pragma once

// The id of no process.
constexpr int VX_NO_PROCESS = -1;

// The shell that runs command lines, and its switch for a command text.
constexpr const char* VX_SHELL_PATH = "/bin/sh";
constexpr const char* VX_SHELL_COMMAND_SWITCH = "-c";

// Added to the signal number of a child that a signal ended.
constexpr int VX_PROCESS_SIGNAL_BASE = 128;

// How a wait ended.
enum VxProcessWait {
  VX_PROCESS_EXITED = 1,       // the child ended by itself; the status is its exit code
  VX_PROCESS_SIGNALLED = 2,    // a signal ended the child; the status is 128 + the signal
  VX_PROCESS_WAIT_FAILED = 3,  // no such child, or the wait failed; the status is untouched
};

// Starts the program at `path` (PATH is not searched) with `arguments`, the program's name first
// and a null pointer last. The child's id, or VX_NO_PROCESS when it could not be started (the
// system's error number in `*error`: a missing or non-executable program included).
int processStart(const char* path, const char* const* arguments, int* error = nullptr);
// Starts the shell with the switch and `command` as its command text.
int processStartShell(const char* command, int* error = nullptr);
// Waits for the child to end and reads its status as described at the top.
VxProcessWait processWait(int process, int& status, int* error = nullptr);
