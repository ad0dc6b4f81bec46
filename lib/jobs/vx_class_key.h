// The key of a reservation, resource or property: its class word, "." and its name
// (host.processors). The item gives clsText(), setClsFromText(word), name() and setName(name).
#pragma once

#include "vx_string.h"
#include "vx_tokenizer.h"

// The class word, ".", the name.
template <class Item>
VxString vxClassKey(const Item& item) {
  VxString key = item.clsText();
  key.appendChar('.').append(item.name());
  return key;
}

// Splits `key` at its first ".": the part before sets the class, the part after becomes the name
// (empty when there is no "."). The key may be the item's own name.
template <class Item>
void vxSetClassKey(Item& item, const VxString& key) {
  VxString before, after;
  splitAtDot(key, before, after);
  item.setClsFromText(before);
  item.setName(after);
}
