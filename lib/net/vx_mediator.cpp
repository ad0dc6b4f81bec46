#include "vx_mediator.h"

#include "vx_string_list.h"

namespace {

// The content when it is a record of `classId` and the message announced that class.
VxPack* contentOf(const VxMessage& message, int classId) {
  VxPack* content = message.content();
  if (content == nullptr || content->classId() != classId || message.contentType() != classId) return nullptr;
  return content;
}

}  // namespace

void VxMediator::handle(int tag, VxMessage& message, VxConnection& connection) {
  (void)connection;  // notifications get no answer
  if (tag == VX_MSG_NOTIFY_POST) {
    if (const VxPack* content = contentOf(message, VxPost::kClassId)) post_ = *static_cast<const VxPost*>(content);
  } else if (tag == VX_MSG_NOTIFY_PROPERTIES) {
    if (const VxPack* content = contentOf(message, VxPropertyHash::kClassId))
      properties_ = *static_cast<const VxPropertyHash*>(content);
  } else if (tag == VX_MSG_NOTIFY_TEXT) {
    const VxPack* content = contentOf(message, VxStringList::kClassId);
    if (content == nullptr) return;
    const VxString* first = static_cast<const VxStringList*>(content)->get(0);
    if (first == nullptr) return;
    const int room = kMaxText - text_.length();
    text_.appendBytes(first->value(), first->length() < room ? first->length() : room);
  }
}
