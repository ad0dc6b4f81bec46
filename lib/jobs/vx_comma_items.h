// Helpers for the lists of records whose string form is a comma list of item texts (reservations,
// properties, resources): joining the item texts, reading them back one item per piece, finding an item by
// name. Missing items (null places) are skipped by all three.
#pragma once

#include "vx_base_list.h"
#include "vx_string.h"
#include "vx_string_list.h"
#include "vx_tokenizer.h"

// The texts `itemText(item)` of the present items joined with ","; an empty text keeps its place.
template <class Item, class ItemText>
VxString vxJoinedItems(const VxBaseList<Item>& items, ItemText itemText) {
  VxString out;
  bool first = true;
  for (int i = 0; i < items.count(); ++i) {
    const Item* item = items.get(i);
    if (item == nullptr) continue;
    if (!first) out.appendChar(',');
    first = false;
    out.append(itemText(*item));
  }
  return out;
}

// Replaces the items by one new item per piece of the comma list (splitQuotedList), each built
// from its piece. A piece whose item cannot be appended is dropped.
template <class Item>
void vxSetItemsFromCommaList(VxBaseList<Item>& items, const VxString& text) {
  items.clear();
  VxStringList pieces;
  splitQuotedList(text, pieces);
  for (int i = 0; i < pieces.count(); ++i) {
    auto* item = new Item(*pieces.get(i));
    items.appendOrDelete(item);
  }
}

// The first present item whose name() equals `name`, or null; the list keeps it.
template <class Item>
Item* vxFindNamedItem(const VxBaseList<Item>& items, const VxString& name) {
  for (int i = 0; i < items.count(); ++i)
    if (items.get(i) != nullptr && items.get(i)->name().equals(name)) return items.get(i);
  return nullptr;
}
