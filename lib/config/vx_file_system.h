// The file helpers: path tests, whole-file and range reads, writes and appends, base and directory
// names, temporary names, directory creation and the everyone-may-access test.
//
// Local paths are composed with '/'. The name helpers (baseName, dirName) read '/' and '\' alike,
// since they also cut paths that come from other machines.
//
// Text mode. Files are read in text mode: a CR LF pair reads as one LF; every other byte, a lone
// CR and bytes of 0x80 and above included, reads as it stands. Linux does no such translation of
// its own, so the helpers do it, and a file written by a Windows machine (vx.conf, a record file,
// a log on a shared disk) reads here exactly as it reads there. Files are written as the text's
// bytes, unchanged: a file written here has LF line ends.
//
// MAX_PATH. The attribute tests (fileExists, pathExists, isDirectory, fileIsHidden,
// clearFileHidden) refuse a path of 260
// characters or more: they write the line
//   WARNING: <path> exceeds MAX_PATH.
// to the library log, under its lock, and answer false. A path holding a NUL byte names no file:
// every helper treats it as missing or unopenable.
#pragma once

#include <cstdint>

#include "vx_path_limit.h"
#include "vx_string.h"

// True when the path exists (a file, a directory or anything else; a symbolic link is followed).
bool fileExists(const VxString& path);
bool pathExists(const VxString& path);
// True when the path exists and is a directory.
bool isDirectory(const VxString& path);
// True when the path can be examined and has the hidden attribute. Linux keeps no such attribute
// (vx_files.h), so here it is false for every path, a name with a leading '.' included.
bool fileIsHidden(const VxString& path);
// Removes the hidden attribute: true when the path can be examined and afterwards has none
// (always, on Linux), false when it cannot be examined. After a true result fileIsHidden is false.
bool clearFileHidden(const VxString& path);
// The modification time in seconds since 1970; 0 when the path cannot be examined.
int64_t fileModTime(const VxString& path);
// Deletes a file (a symbolic link itself, never its target); true on success.
bool removeFile(const VxString& path);
// Creates the file empty when the path does not exist; true when the path exists afterwards.
bool touchFile(const VxString& path);
// True when the file can be opened for appending (it is created when missing).
bool canAppendFile(const VxString& path);
// Changes the process's working directory: 0 on success, -1 on failure.
int changeDirectory(const VxString& path);

// Replaces `text` with the whole file read in text mode. False, with `text` unchanged, when
// fileExists is false for the path, the file cannot be opened or read (a directory, say) or its
// text cannot be held.
bool readWholeFile(const VxString& path, VxString& text);
// The whole file read in text mode; empty when it cannot be read.
VxString readFileText(const VxString& path);
// Writes the text's bytes to the file, created or truncated. Nothing happens when it cannot be
// opened.
void writeFileText(const VxString& path, const VxString& text);
// Appends the text's bytes to the file, created when missing. Nothing happens when it cannot be
// opened.
void appendFileText(const VxString& path, const VxString& text);

// Appends to `output` the file's bytes from the byte position `offset` on, in text mode, up to
// `maximum` appended bytes when the maximum is above 0 (no limit otherwise). The result is the
// file position after the last byte read when the maximum stopped the read, and -1 when the read
// reached the end of the file, when the file does not exist or cannot be opened, and for a
// negative offset (nothing is appended then). Positions count the file's own bytes, so a CR LF
// read as LF moves the position by two and the result is the offset of the next read.
int readFileRange(const VxString& path, int offset, int maximum, VxString& output);
// readFileRange without a maximum.
int readFileFrom(const VxString& path, int offset, VxString& output);

// The text after the last '/' or '\'; the whole text when there is none.
VxString baseName(const VxString& path);
// The text before the last '/' or '\', without it; empty when there is none.
VxString dirName(const VxString& path);

// "vexau" + a process-wide counter + ".tmp" (vexau0.tmp, vexau1.tmp ...); the counter starts at
// 0 and counts every call, from any thread. The name carries no directory.
VxString tempFileName();

// Creates one directory with mode 0700 (less the umask); an existing one is left as it is. True
// when the path is a directory afterwards.
bool createDirectory(const VxString& path);

// Creates every missing directory of the path, from the first component on, each with mode 0700
// (its owner may read, write and search it). A leading '/' or '\' is kept as the root; components
// are joined with '/', empty ones dropped. True when the whole path is a directory afterwards;
// false for an empty path.
bool makeDirectories(const VxString& path);

// True when every user may read, write and search (execute) the path: its "other" permission
// bits are all set, following a symbolic link. When the path cannot be examined the line
//   WARNING: unable to get file security DACL [<error number>]
// goes to the library log and the answer is false.
bool everyoneHasAccess(const VxString& path);
