// VxList<T>: an owning list that is also a serialisable record.
//
// Tagged form: an int element of tag 1 with the item count, then one element of tag 10 per item.
// Text form: one member "item" per item (read back as item, item1, item2 ...).
// Reading charges each item to the read's budget (see VxPack) and stops when it is spent.
// Named list classes derive from it and add only their class id and type name.
#pragma once

#include "vx_base_list.h"
#include "vx_element.h"
#include "vx_pack.h"
#include "vx_record.h"
#include "vx_tagged.h"

template <class T>
class VxList : public VxBaseList<T>, public VxPack {
 public:
  static constexpr int kCountTag = 1;
  static constexpr int kItemTag = 10;

  VxList() = default;
  VxList(const VxList& other) : VxBaseList<T>(other), VxPack() {}
  VxList& operator=(const VxList& other) {
    VxBaseList<T>::operator=(other);
    return *this;
  }

  void packTagged() override {
    VxPackBuffer& out = packBuffer();
    VxTagged::writeInt(out, kCountTag, this->count());
    for (int i = this->first_; i <= this->last_; ++i) {
      if (i + this->kAhead <= this->last_) this->prefetch(this->items_[i + this->kAhead]);
      T& item = *this->items_[i];
      if constexpr (kRecordItems) {
        if (!vxIsExactly(item)) {
          packObject(kItemTag, item);  // a derived class: its own virtual writer
          continue;
        }
      }
      vxWriteElement(out, kItemTag, item);
    }
  }

  // Once the count element has been read, every further element of the run becomes an item:
  // filled when it is a tag-10 element of the item's type, left default otherwise. A record
  // stands only for an element that holds one: another element adds no record item.
  void unpackTagged() override {
    VxReadCursor* cursor = readCursor();
    if (cursor == nullptr) return;
    VxReadCursor& c = *cursor;
    int32_t expected = 0;
    VxTagged::readInt(c, kCountTag, expected);
    if (expected <= 0 || !c.found) return;
    // The count is the peer's word: room is made at once only for as many items as the bytes left
    // can hold.
    const int fit = c.left / kLeastItemBytes;
    this->reserveItems(this->count() + (expected < fit ? expected : fit));
    while (c.left >= 4) {
      VxTagged::next(c);
      if (kRecordItems && !(c.tag == kItemTag && c.type == VxElement<T>::kType)) {
        VxTagged::skipUnread(c);
        continue;
      }
      if (!VxTagged::charge(c, kItemCost)) break;
      T* item = new T();
      vxReadExact(c, kItemTag, *item);
      if ((kRecordItems && !c.found) || !this->append(item)) delete item;
      VxTagged::skipUnread(c);
    }
    c.found = true;
  }

  void packNamed() override {
    VxPackBuffer& out = packBuffer();
    const auto writing = VxPack::writingInto(out);
    for (int i = this->first_; i <= this->last_; ++i) {
      T& item = *this->items_[i];
      if constexpr (kRecordItems) {
        if (!vxIsExactly(item)) {
          packNamedObject(kItemName, item);  // a derived class: its own virtual writer
          continue;
        }
      }
      if constexpr (VxHasNamedWriter<T>::value)
        vxWriteNamed(out, *this, kItemText, item);
      else
        VxElement<T>::packNamed(*this, kItemName, item);
    }
  }

  void unpackNamed() override {
    for (int i = 0;; ++i) {
      VxString name("item");
      if (i > 0) name.appendInt(i);
      if (!hasNamed(name.value()) || !chargeRead(kItemCost)) return;
      T* item = new T();
      VxElement<T>::unpackNamed(*this, name.value(), *item);
      if (!this->appendOrDelete(item)) return;
    }
  }

 private:
  static constexpr bool kRecordItems = VxElement<T>::kType == VX_TYPE_OBJECT;
  // The shortest element that can hold an item: a header and a byte; a nested record's also
  // carries its class id and length.
  static constexpr int kLeastItemBytes = kRecordItems ? 12 : 5;
  static constexpr char kItemName[] = "item";
  static constexpr VxTextName kItemText = VxTextName(kItemName);
  static constexpr int64_t kItemCost = sizeof(T) + sizeof(T*);
};
