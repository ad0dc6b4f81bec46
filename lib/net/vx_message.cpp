#include "vx_message.h"

#include <cstdint>
#include <string>
#include <vector>


void VxElement<VxMessageContent>::pack(VxPack& p, int tag, VxMessageContent& content) {
  if (content.record != nullptr) p.packObject(tag, *content.record);
}

void VxElement<VxMessageContent>::unpack(VxMessage& message, int tag, VxMessageContent& content) {
  message.unpackContent(tag, content.record);
}

void VxElement<VxMessageContent>::packNamed(VxPack& p, const char* name, VxMessageContent& content) {
  if (content.record != nullptr) p.packNamedObject(name, *content.record);
}

void VxElement<VxMessageContent>::unpackNamed(VxPack& p, const char* name, VxMessageContent& content) {
  if (content.record != nullptr) p.unpackNamedObject(name, *content.record);
}

void VxMessage::setContent(VxPack* record) {
  content_.record = record;
  if (record != nullptr) contentType_ = record->classId();
}

void VxMessage::deleteContent() {
  delete content_.record;
  content_.record = nullptr;
}

// The content's class is known only from its element: the factory makes the record of that class
// and the element is read into it. A class without a factory case is logged by the factory and
// its element skipped like any unknown member.
void VxMessage::unpackContent(int tag, VxPack*& place) {
  int32_t classId = 0;
  if (!peekObjectClassId(tag, classId)) return;
  VxPack* record = createByClassId(classId);
  if (record == nullptr) return;
  delete place;
  place = record;
  unpackObject(tag, *record);
  if (readBudgetSpent()) {  // cut short: as damaged as content whose body ends inside it
    delete place;
    place = nullptr;
  }
}
