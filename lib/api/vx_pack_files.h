// Record files: any record read from or written to a file in the tagged binary form or the text form.
#pragma once

#include "vx_pack.h"
#include "vx_string.h"

// The forms a record file may be read or written in.
enum VxPackFileForm {
  VX_PACK_FILE_ANY = 0,     // reading: binary, else a job list's first job, else the record's text
  VX_PACK_FILE_BINARY = 1,  // the tagged binary form
  VX_PACK_FILE_TEXT = 2,    // the text form
};

// Reads the file into `record` and returns the number of bytes (binary) or characters (text) read,
// 0 on failure. Form 1: the tagged binary form; form 2: the text form; any other form but 0: the
// tagged binary form. Form 0 tries, and stops at the first that succeeds:
//  1. the tagged binary form;
//  2. when `record` is a job: the file read as a job list in the text form, when that list holds at
//     least one job, whose first job is then copied into the record;
//  3. the record's own text form.
// A null record gives 0.
int vxReadPackFile(const VxString& path, VxPack* record, int form);

// Writes `record` into the file: form 2 the text form, every other form the tagged binary form
// (VxPack::writeTextFile, writeBufferFile; replaceFile in vx_replace_file.h tells each case). In a
// folder this user holds alone (its own, that no one else may write in), the user's own file is
// replaced whole, never truncated first: the record goes to a new file without a name, which takes
// the old file's inode flags, group, the extended attributes this user can list and mode, and is
// named and renamed over it once whole; a missing file is made whole before it has a name. The
// inode is not kept, nor the attributes this user cannot list (trusted.* without CAP_SYS_ADMIN).
// Everywhere else the file is opened with create and truncate and written, as any write: another
// user's file or folder, a folder others may write in, a symbolic link (followed by the system, as
// its rules for links allow), a file of several links, a setuid or setgid file or one with a file
// capability (which the write clears, as any write does), a file bind-mounted over, a device or
// pipe, and a descriptor's path in /proc (/dev/stdout). Returns the length written; 0 when the
// file cannot be written whole (a file this user may not write, a full disk, a quota, a size
// limit, a folder where the file can be neither made nor written), with the old file byte for byte
// as it was, but for a file written as any write, which a failure part way leaves part-written. A
// size limit gives 0 only to a process that ignores SIGXFSZ; by default the signal ends the
// process. A null record gives 0.
int vxWritePackFile(const VxString& path, VxPack* record, int form);
