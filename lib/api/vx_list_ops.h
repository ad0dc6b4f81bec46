// Taking a reply apart: the client calls move the items of a reply list into the caller's list and
// copy a single reply record into the caller's record.
//
// Moving leaves each item owned by exactly one list at every moment: an item is appended to the
// caller's list first and only then taken off the reply list, so an item the caller's list has no
// room for stays with the reply (and is deleted with it). The caller's list is appended to, never
// emptied first.
#pragma once

#include "vx_base_list.h"
#include "vx_message.h"

// The reply's content when it is a record of class `classId` and the reply announced that class as
// its content_type; null otherwise. Only such a content may be read as that class.
VxPack* replyContent(const VxMessage& reply, int classId);

// Moves every item of `from`, first to last, to the end of `to`; the number moved. `from` ends
// empty unless `to` ran out of room.
template <class T>
int moveListItems(VxBaseList<T>& from, VxBaseList<T>& to) {
  int moved = 0;
  while (from.count() > 0) {
    if (!to.append(from.get(0))) break;
    from.takeFirst();
    ++moved;
  }
  return moved;
}

// Moves the items of the reply's list of class L into `out`. False, with nothing moved, when the
// reply carries no such list.
template <class L>
bool takeReplyList(VxMessage& reply, L& out) {
  VxPack* content = replyContent(reply, L::kClassId);
  if (content == nullptr) return false;
  moveListItems(*static_cast<L*>(content), out);
  return true;
}

// Copies the reply's record of class R into `out`. False, with `out` unchanged, when the reply
// carries no such record.
template <class R>
bool takeReplyRecord(const VxMessage& reply, R& out) {
  VxPack* content = replyContent(reply, R::kClassId);
  if (content == nullptr) return false;
  out = *static_cast<R*>(content);
  return true;
}
