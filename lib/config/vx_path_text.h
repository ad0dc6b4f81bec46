// Path texts: free functions on the text of a path (its kind, its components, the components two paths
// share, its parent directory, its forward-slash form).
//
// Paths travel between machines, so these functions read Windows drive paths, UNC paths, Unix paths and
// NFS "host:/export" paths alike on every platform, with '/' and '\' both taken as separators. They look
// at the text only and never touch the file system. Every function reads exactly the string's length, so
// bytes after an embedded NUL count as ordinary characters.
#pragma once

#include "vx_string.h"
#include "vx_string_list.h"

// Kinds of path text (ints, as records carry them).
enum VxPathKind {
  VX_PATH_UNKNOWN = 0,
  VX_PATH_UNC = 1,   // \\server\share\...
  VX_PATH_DOS = 2,   // C:\..., C:/..., or any other text holding a '\'
  VX_PATH_UNIX = 3,  // /...
  VX_PATH_NFS = 4,   // host:/export/...
};

inline bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

// The kind of `text`, first rule that applies:
//  - empty: unknown;
//  - holds a '\': unc when longer than two characters and starting with two '\', else dos;
//  - starts with '/': unix;
//  - two characters or fewer: unknown;
//  - a letter, ':' and '/' as the first three characters: dos;
//  - a ':' before the first '/' (or with no '/' at all): nfs; otherwise unknown.
int pathKind(const VxString& text);

// The kind's name: "unknown", "unc", "dos", "unix" or "nfs"; "unknown" for any other code.
const char* pathKindName(int kind);

// Appends the components of `text` to `components` (which is not emptied first): the pieces between
// separators, empty pieces dropped. C:\a\\b\ gives C:, a and b. The number appended; fewer than the
// components when memory runs out.
int splitPath(const VxString& text, VxStringList& components);

// 0 when `first` has more components than `second`; otherwise the number of positions i, over all of
// first's components, at which first's component i equals second's component i, byte for byte. Every
// position counts on its own: a difference at one does not stop the count.
int commonPrefixLength(const VxString& first, const VxString& second);

// Cuts `n` components off the end of `path`: n times, backwards, over separators, one component and the
// separators before it. The result is what is left followed by `separator`, or the separator alone when
// nothing is left (n <= 0 cuts nothing and just appends the separator). The default '\' is the form that
// travels between machines: parentDirectory("C:\Program Files\app", 1) is "C:\Program Files\". A caller
// composing a path for this machine's own file system passes its local separator instead.
VxString parentDirectory(const VxString& path, int n, char separator = '\\');

// parentDirectory(path, 1).
inline VxString parentDir(const VxString& path) { return parentDirectory(path, 1); }

// A copy of `text` with every '\' replaced by '/'.
VxString toForwardSlashes(const VxString& text);
