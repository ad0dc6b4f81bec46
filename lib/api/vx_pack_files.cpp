#include "vx_pack_files.h"

#include "vx_guard.h"
#include "vx_job.h"

namespace {

// Step 2 of form 0: the file as a job list whose first job becomes the record. Only a job takes a
// job's fields, and only from a list that holds one.
int readFirstJob(const VxString& path, VxPack& record) {
  VxJob* job = dynamic_cast<VxJob*>(&record);
  if (job == nullptr) return 0;
  VxJobList list;
  const int read = list.readTextFile(path);
  if (read == 0 || list.count() == 0 || list.get(0) == nullptr) return 0;
  job->copyFrom(*list.get(0));
  return read;
}

int readPackFile(const VxString& path, VxPack* record, int form) {
  if (record == nullptr) return 0;
  switch (form) {
    case VX_PACK_FILE_TEXT: return record->readTextFile(path);
    case VX_PACK_FILE_ANY: {
      int read = record->readBufferFile(path);
      if (read == 0) read = readFirstJob(path, *record);
      if (read == 0) read = record->readTextFile(path);
      return read;
    }
    default: return record->readBufferFile(path);
  }
}

}  // namespace

int vxReadPackFile(const VxString& path, VxPack* record, int form) {
  return vxGuarded(0, [&] { return readPackFile(path, record, form); });
}

int vxWritePackFile(const VxString& path, VxPack* record, int form) {
  if (record == nullptr) return 0;
  return vxGuarded(
      0, [&] { return form == VX_PACK_FILE_TEXT ? record->writeTextFile(path) : record->writeBufferFile(path); });
}
