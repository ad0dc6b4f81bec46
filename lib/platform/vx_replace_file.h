// Writing a file's whole content, as record files and the client configuration are written: where it
// can be done unseen, a new file beside the old one takes the bytes and is renamed over it, so that
// the file is never seen part-written; everywhere else the file is opened and written where it is.
#pragma once

// Writes the `length` bytes as the whole content of the file at `path`. True when every byte was
// written; false, with the system's error number in `*error`, when not.
//
// The path is resolved from its folder, which is held open for the whole call: the file opened,
// the new file made beside it and the rename all happen in that one folder, whatever is renamed
// or linked above it meanwhile. Then, by what the path names:
//
//  - a regular file of one link, which this process may open for writing: REPLACED. A new file in
//    the same folder (the name, ".vxnew." and six letters or digits, the name cut first where the
//    whole would pass NAME_MAX) takes the bytes, then what the old file has beside them: its inode
//    flags (chattr's, such as +S, +d, +A), its owner and group, the extended attributes this
//    process can list (user.*, ACLs as system.posix_acl_*, security.*: each set where the new
//    file's value differs, and one the new file got of its own, such as an ACL inherited from the
//    folder's default ACL, removed) and last its whole mode (setuid, setgid and sticky bits
//    included), each refusal noticed; then it is synchronised and renamed over the old file, once
//    the name is seen to still name the file opened;
//  - nothing, in a folder that exists: MADE. The new file is made as any new file is (0666 less
//    the umask, or as the folder's default ACL has it), filled, synchronised and given the name,
//    never over a file that took the name meanwhile (the write then starts again on that file);
//    where any of that fails, so does the call, and no file is left;
//  - a symbolic link: followed from link to link, a relative one read from its own folder, at most
//    40 (else ELOOP), and the file the chain ends at is replaced or made; the links stay;
//  - a link in /proc, which stands for an open descriptor (/dev/stdout, /dev/fd/N and
//    /proc/self/fd/N lead there): OPENED THROUGH IT, truncated and written where it is, a pipe,
//    a terminal or a deleted file included;
//  - a path that is no regular file (a device such as /dev/null, a pipe with a reader): WRITTEN
//    WHERE IT IS; a pipe without a reader fails at once (ENXIO), without waiting for one;
//  - a path whose last name is empty, "." or "..": opened as it stands, which fails for a folder
//    (EISDIR);
//  - a file this process may not open for writing (a read-only file, another user's file it may
//    only read), whatever its folder allows: REFUSED, with the system's error (EACCES, say), and
//    left as it was, bytes, owner, mode and all;
//  - a regular file that a new file cannot stand in for: WRITTEN WHERE IT IS, through the
//    descriptor opened first, truncated and then written. That is a file of more than one hard link
//    (its other names would keep the old content); one whose new file the system refuses (a
//    folder this user may not write) or refuses anything the old file has (another user's owner
//    or a group this process is not in, for a process without root; a security.capability, for
//    one without CAP_SETFCAP; an inode flag that needs a privilege), or drops it without a word (the
//    setgid bit, for a process not in the file's group); one whose rename is refused, whatever the
//    reason (a sticky folder holding another user's file; a file bind-mounted over, EBUSY); and one
//    that the name no longer names at the rename while it still has a name (moved away meanwhile).
//    A file the name no longer names because another writer replaced it is taken up as it now is,
//    and replaced in turn.
//
// Where making, filling or synchronising the new file fails for lack of room, of the device or of
// memory (ENOSPC, EDQUOT, EIO, EFBIG, ENOMEM), the call fails and the old file keeps every byte:
// a write where it is could lose it part way. The file-size limit gives EFBIG only to a process
// that ignores or catches SIGXFSZ; by default that signal ends the process, as any write past the
// limit does, and what it left beside the file goes with a later write (below).
//
// What a write where the file is changes, as any write of this process does: it is left
// part-written where the write fails part way, and the system clears setuid, setgid (where the
// group may execute it or this process is not in that group; both but for a process with
// CAP_FSETID) and a security.capability. What a replacement does not keep: the inode (a process
// that holds the old file open goes on seeing its old bytes) and the attributes this process
// cannot list (trusted.* for a process without CAP_SYS_ADMIN).
//
// No new file is left behind by a failure. A new file stays locked (flock) until it is renamed.
// Before it makes its own, each call removes from the folder the new files of the same name (the
// same cut name, ".vxnew." and six letters or digits) that this process's user owns, that are
// regular files and that no one holds locked: leftovers of writes killed part way. Another user's
// file, and a live writer's, which it holds locked, are left alone. This costs one listing of the
// folder per call (none in a folder this process may not read); it is best effort, and what it
// cannot remove never fails the write.
bool replaceFile(const char* path, const char* bytes, int length, int* error = nullptr);
