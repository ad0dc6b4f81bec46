/*
 * Lists a directory's entries by name and deletes a directory with its contents. The constructor
 * fills entries_ through list(), and removeTree() works from that listing. For a subdirectory it
 * makes a new object, whose constructor takes a fresh listing one level down.
 */
#include "vx_directory.h"

#include "vx_file_system.h"
#include "vx_files.h"

namespace {

bool isDotEntry(const VxString& name) { return name.equals(VxString(".")) || name.equals(VxString("..")); }

}  // namespace

VxDirectory::VxDirectory(const VxString& path) : path_(path) { list(); }

void VxDirectory::list() {
  entries_.clear();
  if (path_.containsChar('\0')) return;
  readDirectoryNames(path_.length() > 0 ? path_.value() : ".", entries_);
}

bool VxDirectory::create() { return createDirectory(path_); }

bool VxDirectory::removeTree() {
  if (path_.length() == 0 || path_.containsChar('\0')) return false;
  VxFileStatus status;
  // The path itself is examined, not a link's target. A path that is already gone counts as
  // removed.
  if (!lstatPath(path_.value(), status)) return true;
  if (status.symbolicLink) return unlinkPath(path_.value());
  // Avoids a doubled separator: "/" and "tmp" give "/tmp", "a" and "b" give "a/b".
  const bool separated = path_.charAt(path_.length() - 1) == '/';
  for (int i = 0; i < entries_.count(); ++i) {
    const VxString& name = *entries_.get(i);
    if (isDotEntry(name)) continue;
    VxString full(path_);
    if (!separated) full.appendChar('/');
    full.append(name);
    VxFileStatus entryStatus;
    if (!lstatPath(full.value(), entryStatus)) continue;
    if (entryStatus.directory) {
      VxDirectory(full).removeTree();
    } else {
      unlinkPath(full.value());
    }
  }
  if (status.directory) removeDirectory(path_.value());
  return !lstatPath(path_.value(), status);
}
