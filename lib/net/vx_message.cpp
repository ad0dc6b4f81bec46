#include "vx_message.h"

#include "vx_record_forms.h"
#include <cstdint>
#include <memory>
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

namespace {

// A record that matches no class id: reading an object element into it ends the reader's run,
// which is how a damaged or unknown content discards the rest of the body.
class VxNoRecord : public VxPack {
 public:
  explicit VxNoRecord(int32_t unlike) : classId_(unlike == -1 ? -2 : -1) {}
  int classId() const override { return classId_; }

 private:
  int classId_;
};

}  // namespace

void VxMessage::reset() {
  deleteContent();
  tag_ = 0;
  senderAddress_.reset();
  macAddress_ = VxMacaddress();
  user_ = VxString();
  domain_ = VxString();
  vexaDomain_ = VxString();
  vexaRegion_ = VxString();
  version_ = kProtocolVersion;
  contentType_ = 0;
}

// The content's class is known only from its element: the factory makes the record of that class
// and the element is read into it. The record becomes the content only when the element was read
// whole; an unknown class (logged by the factory) or a damaged element leaves no content and ends
// the reading of the body, so the members written after the content keep what they held.
void VxMessage::unpackContent(int tag, VxPack*& place) {
  int32_t classId = 0;
  if (!peekObjectClassId(tag, classId)) return;  // too short: skipping it ends the body
  delete place;
  place = nullptr;
  std::unique_ptr<VxPack> record(createByClassId(classId));  // deleted when reading it fails too
  if (record == nullptr || record->classId() != classId) {
    record.reset();
    VxNoRecord none(classId);
    unpackObject(tag, none);
    return;
  }
  unpackObject(tag, *record);
  if (!elementFound() || readBudgetSpent()) return;  // damaged, or cut short by the read budget
  place = record.release();
}

// The pack operations of the records of vx_message.h (see vx_record_forms.h).
template class VxRecord<VxMessage>;
