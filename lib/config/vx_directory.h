// VxDirectory: the entry names of one directory, listed when it is made or asked to list again,
// and the directory's creation and removal.
#pragma once

#include "vx_base.h"
#include "vx_string.h"
#include "vx_string_list.h"

class VxDirectory : public VxBase {
 public:
  static constexpr int kClassId = 78;

  // Keeps the path and lists the directory.
  explicit VxDirectory(const VxString& path);

  int classId() const override { return kClassId; }

  // Empties the listing, then appends the name of every entry, "." and ".." included, in the
  // order the file system returns them. An empty path lists the working directory; a directory
  // that cannot be read gives an empty listing.
  void list();
  int count() const { return entries_.count(); }
  // The name at that position of the listing; null outside it.
  const VxString* entry(int index) const { return entries_.get(index); }
  const VxString& path() const { return path_; }

  // Creates the directory with mode 0700 (less the umask); an existing directory is left as it
  // is. True when the path is a directory afterwards.
  bool create();

  // Removes every listed entry other than "." and "..", then the directory itself once it is
  // empty. A directory entry is removed the same way, a symbolic link is deleted itself and never
  // followed, anything else is unlinked. The listing is the one last made; it is not refreshed.
  // A path that is itself a symbolic link loses only the link. Failures are passed over. True
  // when the path no longer exists afterwards; an empty path removes nothing and gives false.
  bool removeTree();

 private:
  VxString path_;
  VxStringList entries_;
};
