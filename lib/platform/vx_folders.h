// The folders the library keeps its files in, and the separator it composes local paths with.
//
// The library's defaults are built from a handful of machine folders. On Linux they are:
//
//   folder                          default                 relocated by
//   common application data         /var/lib                $VX_COMMON_DATA_DIR
//   system ("Windows") directory    /etc                    $VX_SYSTEM_DIR
//   temporary directory             $TMPDIR, else /tmp
//   local application data          $XDG_DATA_HOME, else $HOME/.local/share
//   programs                        /opt
//
// VX_COMMON_DATA_DIR and VX_SYSTEM_DIR let tests, and users without root, point the library at folders of
// their own: when set and not empty, the variable's text is the folder. Nothing outside this layer reads
// them. Every lookup reads the environment anew, so a change takes effect at the next lookup.
//
// The lookups never fail and never end the process. Folders are given without trailing slashes (so a
// folder given as "/" reads as the empty text, and appending "/name" still names the file at the root).
//
// A test may install a whole folder set in place of the platform's (installFolderSet): fixed folder texts,
// a platform major version and the separator that composes local paths, so that defaults built the way a
// Windows machine builds them can be checked text for text.
#pragma once

#include "vx_string.h"

// The separator this platform composes local file paths with.
constexpr char VX_LOCAL_SEPARATOR = '/';

// The separator that composes local paths: VX_LOCAL_SEPARATOR unless a test installed a folder set.
char localSeparator();

// The platform's major version as the defaults read it: 6 or more is a platform that keeps the library's
// data under the common application-data folder, anything less one that keeps it in the system directory.
// Linux answers 6: it keeps its data under the common application-data folder.
int platformMajorVersion();

// The system directory (the stand-in of the Windows directory): $VX_SYSTEM_DIR when set and not empty,
// else /etc.
VxString systemDirectory();

// The folder of application data shared by all users: $VX_COMMON_DATA_DIR when set and not empty, else
// /var/lib. A folder that is missing is created (this folder only, not its parents, mode 0755 less the
// umask); when that fails the text is still the answer.
VxString commonDataDirectory();

// The current user's folder of application data: $XDG_DATA_HOME when it is an absolute path, else the
// home directory ($HOME when set and not empty, else the user's password entry) followed by
// "/.local/share".
VxString localDataDirectory();

// The temporary directory: $TMPDIR when set and not empty, else /tmp; without a trailing slash.
// Under an installed folder set: the set's temporary path with one trailing '\' or '/' removed.
VxString temporaryDirectory();

// The folder programs are installed under: /opt. (A 64-bit Windows machine keeps 32-bit programs in a
// folder of their own; Linux has the one folder for both, so the two answer the same.)
VxString programFilesDirectory();
VxString programFilesX86Directory();

// A fixed set of folders that stands in for the platform's.
struct VxFolderSet {
  VxString systemDirectory;
  int majorVersion;
  VxString commonDataDirectory;
  VxString localDataDirectory;
  VxString temporaryPath;  // as the platform reports it; one trailing separator is cut off on lookup
  char separator;
  VxString programFiles;
  VxString programFilesX86;
};

// Test seam: from now on every lookup above answers from a copy of `set` (texts as they stand, nothing
// created). restoreFolderSet goes back to the platform's folders.
void installFolderSet(const VxFolderSet& set);
void restoreFolderSet();
