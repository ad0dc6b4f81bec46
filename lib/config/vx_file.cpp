#include "vx_file.h"

#include "vx_file_system.h"
#include "vx_record_forms.h"

bool VxFile::load(const VxString& path) {
  VxString contents;
  if (!readWholeFile(path, contents)) return false;
  data_ = contents;
  name_ = baseName(path);
  source_ = path;
  return true;
}

void VxFile::save(const VxString& path) const { writeFileText(path, data_); }

// The pack operations of the records of vx_file.h (see vx_record_forms.h).
template class VxRecord<VxFile>;
template class VxList<VxFile>;
