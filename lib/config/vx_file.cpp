#include "vx_file.h"

#include "vx_file_system.h"

bool VxFile::load(const VxString& path) {
  VxString contents;
  if (!readWholeFile(path, contents)) return false;
  data_ = contents;
  name_ = baseName(path);
  source_ = path;
  return true;
}

void VxFile::save(const VxString& path) const { writeFileText(path, data_); }
