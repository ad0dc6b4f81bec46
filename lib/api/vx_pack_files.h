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
// The file is replaced whole, never truncated first: the record goes to a new file in the same
// folder, which is renamed over the old one (VxPack::writeTextFile, writeBufferFile; replaceFile
// in vx_files.h tells each case). The old file's owner, group, mode and extended attributes stay,
// and a path that is a symbolic link keeps the link and replaces the file it leads to, or makes
// that file where it is missing. A file a new file cannot stand in for (one of several hard links,
// one whose owner, mode or attributes a new file cannot be given, one in a folder that takes no
// new file from this user) is written where it is. Returns the length written; 0 when the file
// cannot be written whole (a file this user may not write, a full disk, a size limit, a folder
// where the file can be neither made nor written), with the old file byte for byte as it was, but
// for a file written where it is, which a failure part way leaves part-written. A null record
// gives 0.
int vxWritePackFile(const VxString& path, VxPack* record, int form);
