// Writing a file's whole content, as record files and the client configuration are written. In a
// folder that this process's user holds alone, the file is replaced by a new one, so that it is
// never seen part-written; everywhere else it is written as any write writes it: opened through
// the system's own walk of the path, made where missing, truncated, and written.
#pragma once

// Writes the `length` bytes as the whole content of the file at `path`. True when every byte was
// written; false, with the system's error number in `*error`, when not. A null or empty path, a
// negative length or null bytes for a positive length give EINVAL.
//
// What happens, by what the path names:
//
// | what the path names                                   | the write                              |
// |-------------------------------------------------------|----------------------------------------|
// | in a folder held alone (below): a regular file of one | REPLACED (below)                       |
// | link of this process's user, without setuid, setgid  |                                        |
// | or a file capability, which it may open for writing   |                                        |
// | in a folder held alone: nothing                       | MADE whole, then named (below)         |
// | anything else: another user's file or folder, a       | WRITTEN AS ANY WRITE WRITES IT (below) |
// | folder others may write in (a sticky one included), a |                                        |
// | symbolic link, a device, a pipe, a path in /proc      |                                        |
// | (/dev/stdout), a file of several links, a setuid or   |                                        |
// | setgid file or one with a file capability, a last     |                                        |
// | name that is empty, "." or ".."                       |                                        |
// | a file this process may not open for writing          | REFUSED as any write is (EACCES, ...), |
// |                                                       | the file as it was                     |
// | a replacement the system refuses for anything but     | WRITTEN AS ANY WRITE WRITES IT: a file |
// | lack of room: a file system without files that have   | bind-mounted over (its rename: EBUSY), |
// | no name (O_TMPFILE), a group this process is not in,  | too few descriptors (EMFILE)           |
// | an attribute or flag it may not set, ...              |                                        |
// | lack of room, device or memory while the new file is  | FAILED (ENOSPC, EDQUOT, EIO, EFBIG,    |
// | made, filled or synchronised                          | ENOMEM): the old file keeps every byte |
// | a name that changes while a replacement is made       | STARTED AGAIN on what it names now; at |
// |                                                       | the 16th change, written as any write  |
//
// A FOLDER HELD ALONE is the folder of the path's last name, held open for the whole write, that
// belongs to this process's user, that neither its group nor others may write in (the group bits
// bound the named entries of an ACL too), and that is neither append-only nor immutable: only this
// user and root can name, rename or remove a file in it.
//
// REPLACED: a new file is made without a name (O_TMPFILE) and given the old file's inode flags
// (those chattr sets, before its bytes), group, bytes, the extended attributes this process can
// list (ACLs, user.*, security.*) and whole mode, then synchronised; only then is it named beside
// the old file (the name, cut where the whole would pass NAME_MAX, ".vxnew." and six letters or
// digits) and renamed over it, while the name still names the file opened and that file is still
// one it may stand in for (not given a second link meanwhile, say). The old file is opened for
// writing first, as any write opens it: what may not be written is refused there, and a lease
// on it is waited for. Writers of one file through this call take turns: each holds the file it
// replaces locked (flock) until its rename, and another waits for it, up to 2 s in all, before it
// goes on without waiting. What a replacement does not keep: the inode (a process that holds the
// old file open goes on seeing its old bytes) and the attributes this process cannot list
// (trusted.* for a process without CAP_SYS_ADMIN).
//
// MADE: the new file is made without a name as any new file is (0666 less the umask, or as the
// folder's default ACL has it), filled and synchronised, and only then given the name, never over
// a file that took the name meanwhile. So no other process sees a new file of this call before it
// is whole.
//
// WRITTEN AS ANY WRITE WRITES IT: the path is opened with create and truncate, through the system's
// own walk of it, and written. Every rule of the system for that open applies as it does to any
// open: its rules for links (fs.protected_symlinks, a nosymfollow mount) and for files in sticky
// folders (fs.protected_regular, fs.protected_fifos), its permissions, a lease (waited for), and
// the setuid, setgid and file capability a write clears. What the system refuses, the call refuses
// with the same error, and changes nothing. One departure: a pipe without a reader fails at once
// (ENXIO) instead of waiting for one. A write that fails part way leaves the file part-written, as
// any write does.
//
// The file-size limit gives EFBIG only to a process that ignores or catches SIGXFSZ; by default
// that signal ends the process.
//
// Nothing is ever removed but a name this call gave, and no call lists the folder. A write killed
// (or a machine stopped) between naming a replacement beside the old file and renaming it over the
// old one leaves that whole new file under its ".vxnew." name: one for each write so cut short,
// which no later write removes. Killed at any other moment, a write leaves nothing beside the
// file, as a file without a name goes with its last descriptor.
bool replaceFile(const char* path, const char* bytes, int length, int* error = nullptr);

// For tests: `hook` runs in every replacement at each of these moments (null: none). Returns the
// hook it replaces.
enum class VxReplaceStage {
  kOldFileOpened,  // the old file has just been opened for writing
  kNewFileWhole,   // the new file is whole and has no name yet
};
using VxReplaceFileHook = void (*)(VxReplaceStage stage);
VxReplaceFileHook setReplaceFileHookForTests(VxReplaceFileHook hook);
