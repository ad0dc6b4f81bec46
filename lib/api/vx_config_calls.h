// The worker's configuration read, and the client's configuration written back, both the file
// vx.conf of the data root.
#pragma once

#include "vx_config.h"

// Reads the worker configuration file (default item 101) into `config` (VxConfig::readFile). A
// missing or unreadable file leaves it as it was, not loaded. Always true.
bool vxLoadWorkerConfig(VxConfig& config);

// Writes `config` into the client configuration file (default item 301), the existing file used
// as the template (VxConfig::writeFromTemplate): its comments and layout stay, each "key =" line
// gets the option's value, and options the file lacks follow "# these are not included in the
// template". The text replaces the file as a record file's does (replaceFile, vx_replace_file.h):
// a new file beside the old one, which keeps what the old file had beside its text, is renamed
// over it, so the old file is never left part-written; a file a new file cannot stand in for (one
// of several hard links, one whose owner, mode, extended attributes or flags a new file cannot be
// given, one in a folder that takes no new file from this user, one bind-mounted over) is written
// where it is. Every option saved reads back exactly. Failures, each leaving the old file as it was
// (but for one written where it is):
//  - an option that no line reads back as (VxConfig::findInexactOption: a key holding a blank,
//    '=', '#' or a line break, or beginning with '['; a value holding a carriage return, or whose
//    braces do not balance while it holds a line feed or both kinds of quote): nothing is
//    written, and the last error is 2058 (VX_ERROR_INEXACT_OPTION; "KEY" the first such key in
//    ascending order);
//  - a file that cannot be written, one this user may not write included: the last error 2056
//    (VX_ERROR_WRITE_FAILED; "PATH" the file, "ERROR" the system's reason).
bool vxSaveClientConfig(const VxConfig& config);
