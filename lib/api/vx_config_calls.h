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
// template". The text is written as a record file's is (replaceFile, vx_replace_file.h): in a
// folder this user holds alone (its own, that no one else may write in), the user's own file is
// replaced whole by a new one that keeps its group, mode, inode flags and the extended attributes
// the user can list, but not its inode, so it is never left part-written; everywhere else (another
// user's file or folder, a folder others may write in, a symbolic link, a file of several links, a
// file bind-mounted over, ...) the file is opened with create and truncate and written, as any
// write. Every option saved reads back exactly. Failures, each leaving the old file as it was (but
// for one written as any write, which a failure part way leaves part-written):
//  - an option that no line reads back as (VxConfig::findInexactOption: a key holding a blank,
//    '=', '#' or a line break, or beginning with '['; a value holding a carriage return, or whose
//    braces do not balance while it holds a line feed or both kinds of quote): nothing is
//    written, and the last error is 2058 (VX_ERROR_INEXACT_OPTION; "KEY" the first such key in
//    ascending order);
//  - a file that cannot be written, one this user may not write included: the last error 2056
//    (VX_ERROR_WRITE_FAILED; "PATH" the file, "ERROR" the system's reason).
bool vxSaveClientConfig(const VxConfig& config);
