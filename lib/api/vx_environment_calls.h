// Small calls about the environment a client runs in: its user, logon domain and host name, the
// farm time, a hidden prompt on the terminal, a sleep, and the install directory taken from a
// program's path.
#pragma once

#include "vx_string.h"

// Sleeps the seconds.
void vxSleep(int seconds);

// The user's name, the logon domain ("." on Linux unless client_host_domain is set) and the host
// name ("127.0.0.1" when it cannot be read), each assigned to the argument and returned.
VxString& vxCurrentUser(VxString& user);
VxString& vxCurrentDomain(VxString& domain);
VxString& vxLocalHostName(VxString& name);
// Measures the supervisor clock offset (the host setting first), then the farm time in seconds
// since the library epoch; the local time when no supervisor answers.
int vxSupervisorTime();

// Prints the prompt and a line end, then reads keys without echo up to a carriage return or a
// line feed (neither kept) or the end of the input. The text, NUL-terminated, in memory the caller
// releases with free().
char* vxPromptHidden(const char* prompt);

// Offers the path without its last n components, followed by the path's own separator (its last
// '/' or '\'; the local separator when it holds none), as the install directory with priority 4.
void vxSetInstallDirFromPath(const VxString& path, int n);

bool vxNoOp1();
bool vxNoOp2();
