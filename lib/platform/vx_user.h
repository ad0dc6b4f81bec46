// Who and where this process runs: the user's name and the machine's name.
#pragma once

#include "vx_string.h"

// The name of the user the process runs as: the password entry of the effective user id, else
// $USER; empty when neither is known. The password entry is read once per effective user id and
// kept for the process (every request's envelope names the user); $USER is read at each call.
VxString localUserName();

// This machine's host name (at most 1023 bytes); empty when it cannot be read.
VxString computerName();
