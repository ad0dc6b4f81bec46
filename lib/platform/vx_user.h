// Who and where this process runs: the user's name and the machine's name.
#pragma once

#include "vx_string.h"

// The name of the user the process runs as: the password entry of the effective user id, else
// $USER; empty when neither is known.
VxString localUserName();

// This machine's host name (at most 1023 bytes); empty when it cannot be read.
VxString computerName();
