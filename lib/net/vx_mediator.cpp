/*
 * Stores what notification messages carry: a post or a property set replaces the one held, while
 * text accumulates up to a limit.
 */
#include "vx_mediator.h"

#include "vx_string_list.h"

void VxMediator::handle(int tag, VxMessage& message, VxConnection& connection) {
  (void)connection;  // notifications get no answer
  if (tag == VX_MSG_NOTIFY_POST) {
    if (const VxPack* content = message.contentOf(VxPost::kClassId)) post_ = *static_cast<const VxPost*>(content);
  } else if (tag == VX_MSG_NOTIFY_PROPERTIES) {
    if (const VxPack* content = message.contentOf(VxPropertyHash::kClassId))
      properties_ = *static_cast<const VxPropertyHash*>(content);
  } else if (tag == VX_MSG_NOTIFY_TEXT) {
    const VxPack* content = message.contentOf(VxStringList::kClassId);
    if (content == nullptr) return;
    const VxString* first = static_cast<const VxStringList*>(content)->get(0);
    if (first == nullptr) return;
    // The limit covers the text of all notifications together: each one shrinks the room left, and
    // a string that exceeds it is cut.
    const int room = kMaxText - text_.length();
    text_.appendBytes(first->value(), first->length() < room ? first->length() : room);
  }
}
