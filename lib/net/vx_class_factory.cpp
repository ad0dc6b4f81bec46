// The class factory: a new record of each class of VX_CONTENT_RECORDS (vx_record_classes.h), the
// classes a message content may be. Records outside it still travel nested inside other records,
// only never as a message's top-level content.
#include "vx_log_stream.h"
#include "vx_message.h"
#include "vx_record_classes.h"

VxPack* VxMessage::createByClassId(int classId) {
  switch (classId) {
#define VX_CREATE_RECORD(Record) \
  case Record::kClassId: return new Record;
    VX_CONTENT_RECORDS(VX_CREATE_RECORD)
#undef VX_CREATE_RECORD
    default: break;
  }
  vxLogLine("trying to decode unregistered class: ", classId);
  return nullptr;
}
