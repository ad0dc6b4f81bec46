// Moving list items: the client calls move the items of a reply list into the caller's list
// (taking the reply's content of the expected class is vx_reply.h's).
//
// Moving leaves each item owned by exactly one list at every moment: an item is appended to the
// caller's list first and only then taken off the reply list, so an item the caller's list has no
// room for stays with the reply (and is deleted with it). The caller's list is appended to, never
// emptied first.
#pragma once

#include "vx_base_list.h"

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
