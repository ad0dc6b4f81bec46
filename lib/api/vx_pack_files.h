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

// Writes `record` into the file: form 2 the text form, every other form the tagged binary form.
// Where it can be done unseen, the file is replaced whole, never truncated first: the record goes
// to a new file in the same folder, which takes the old file's inode flags, owner, group, the
// extended attributes this user can list and mode, and is renamed over it (VxPack::writeTextFile,
// writeBufferFile; replaceFile in vx_replace_file.h tells each case). A path that is a symbolic
// link keeps the link and replaces the file it leads to, or makes that file where it is missing,
// as any new file is made. Everywhere else the file is written where it is, as an ordinary write
// does: a file of several hard links, one whose owner, group, mode, attributes or flags a new file
// cannot be given, one in a folder that takes no new file from this user, one whose rename is
// refused (a file bind-mounted over), a device or pipe, and a descriptor's path in /proc
// (/dev/stdout). What a replacement loses: the extended attributes this user cannot list
// (trusted.* without CAP_SYS_ADMIN); what a write where the file is loses, as any write does: the
// setuid and setgid bits and a file capability. Returns the length written; 0 when the file cannot
// be written whole (a file this user may not write, a full disk, a quota, a size limit, a folder
// where the file can be neither made nor written), with the old file byte for byte as it was, but
// for a file written where it is, which a failure part way leaves part-written. A size limit gives
// 0 only to a process that ignores SIGXFSZ; by default the signal ends the process. A null record
// gives 0.
int vxWritePackFile(const VxString& path, VxPack* record, int form);
