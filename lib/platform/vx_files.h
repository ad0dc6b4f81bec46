// The file system as the library's file helpers use it: status, directory listing, making and
// removing directories, unlinking, permission modes, the working directory, and reading and
// writing whole files (replaceFile, which writes a file's whole content, has vx_replace_file.h).
//
// Paths are NUL-terminated texts handed to the system as they stand. Every call reports failure
// as false (or -1) and, where it takes one, stores the system's error number in `*error`.
#pragma once

#include <cstdint>

#include "vx_string_list.h"

// What a status call tells of one path.
struct VxFileStatus {
  bool directory = false;
  bool symbolicLink = false;  // only lstatPath can see a link
  int mode = 0;               // the permission bits, 07777
  int64_t modified = 0;       // modification time, seconds since 1970
  // The hidden attribute. Linux keeps none (a leading '.' in a name is a habit of listings, not
  // an attribute of the file), so it is always false here.
  bool hidden = false;
};

// The status of the path, following symbolic links. False when it cannot be examined.
bool statPath(const char* path, VxFileStatus& status, int* error = nullptr);
// The status of the path itself: a symbolic link is described, not followed.
bool lstatPath(const char* path, VxFileStatus& status, int* error = nullptr);

// Appends the name of every entry of the directory to `names`, "." and ".." included, in the
// order the system returns them. False, with nothing appended, when the directory cannot be
// opened.
bool readDirectoryNames(const char* path, VxStringList& names);

// mkdir with the given mode (less the umask). False when nothing was created, an existing
// directory included.
bool makeDirectory(const char* path, int mode, int* error = nullptr);
// rmdir: removes an empty directory.
bool removeDirectory(const char* path, int* error = nullptr);
// unlink: removes a file or a symbolic link (never what the link points to).
bool unlinkPath(const char* path, int* error = nullptr);
// Removes the hidden attribute. Linux keeps none, so there is nothing to remove: true when the
// path can be examined, false (with the error) when it cannot.
bool clearHiddenAttribute(const char* path, int* error = nullptr);
// chmod: sets the permission bits.
bool changeMode(const char* path, int mode, int* error = nullptr);
// chdir: 0 on success, -1 on failure.
int changeWorkingDirectory(const char* path);

// Replace `out` with the whole file: readFileBytes with the bytes as they stand, readFileTextMode
// in text mode, as a Windows program's text-mode read does (a CR LF pair reads as one LF, every
// other byte, a lone CR and bytes of 0x80 and above included, as it stands). False, with `out`
// unchanged, when the file cannot be opened or read (a directory, say: the system's error number
// in `*error`) and when its bytes cannot be held (ENOMEM): a text is never handed back with a part
// missing. Both keep the secure flag of `out`. While it reads, the text takes up to four times the
// file's bytes (a string's growth).
bool readFileBytes(const char* path, VxString& out, int* error = nullptr);
bool readFileTextMode(const char* path, VxString& out, int* error = nullptr);

// Writes the `length` bytes to the open descriptor `fd`, writing on after a call that wrote only
// part or was interrupted (EINTR). False when a write fails (the system's error number in errno) or
// writes nothing; the bytes written before then stay written.
bool writeAllBytes(int fd, const char* bytes, int length);
