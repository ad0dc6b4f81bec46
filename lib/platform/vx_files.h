// The file system as the library's file helpers use it: status, directory listing, making and
// removing directories, unlinking, permission modes, the working directory, and reading and
// writing whole files.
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

// Replaces the file's content without ever leaving it part-written: the bytes go to a new file
// beside it (the same directory, the name followed by ".vxnew." and six random letters or digits,
// the name cut first where the whole would pass NAME_MAX), which is synchronised and then renamed
// over the path. A path that is a symbolic link keeps the link and replaces the file the chain of
// links leads to (a relative link read from its own folder, at most 40 links, else ELOOP); where
// that file is missing, it is made, in its own folder, with 0666 less the umask.
//
// An existing file is opened for writing first: one this process may not open so (a read-only
// file, another user's file it may only read), whatever its folder allows, fails with the
// system's error (EACCES, say) and stays as it was, bytes, owner, mode and all. The new file keeps
// what the old one had beside its bytes: owner and group, the whole mode (setuid, setgid and
// sticky bits included), and the extended attributes this process can list (user.*, ACLs as
// system.posix_acl_*, security.*): each is set where the new file's own value differs, and one
// the new file got of its own (an ACL inherited from the folder's default ACL, say) is removed.
// Attributes this process cannot list are not seen, and so not kept: trusted.* for a process
// without CAP_SYS_ADMIN.
//
// False, with the old file as it was and no new file left behind, when any step fails (the
// system's error number in `*error`; ENOMEM when an attribute cannot be held). Four cases are
// written where the file is, opened for writing and truncated, with no new file:
//  - a path that exists and is no regular file (a device such as /dev/null, a pipe), which has no
//    content to keep safe; the open does not wait for a pipe's reader (a directory fails there);
//  - a file of more than one hard link, whose other names a new file would leave with the old
//    content;
//  - a file whose owner, group, mode or attributes the new file cannot be given, where the system
//    refuses one (another user's owner or a group this process is not in, for a process without
//    root; a security.capability, for one without CAP_SETFCAP; an attribute it may not read) or
//    drops one without a word (the setgid bit, for a process not in the file's group), as a check
//    of the new file afterwards shows;
//  - an existing file in a folder that refuses, for permission (EACCES, EPERM), the new file or
//    its rename over the old one (a folder this user may not write, a sticky folder holding
//    another user's file).
// Written there, the file is left part-written where the write fails part way, and loses what any
// write of this process takes from a file: setuid, setgid where its group may execute it or this
// process is not in that group (both but for a process with CAP_FSETID), a security.capability.
// Any other refusal (a full disk, say) fails and keeps the old file.
//
// A new file stays locked (flock) until it is renamed. Before it makes its own, each call removes
// from the folder the new files of the same name (the same cut name, ".vxnew." and six letters or
// digits) that are regular files no one holds locked, leftovers of writes killed part way, while
// a live writer's file, which it holds locked, is left alone. This costs one listing of the folder
// per call; it is best effort, and what it cannot remove never fails the write.
bool replaceFile(const char* path, const char* bytes, int length, int* error = nullptr);
