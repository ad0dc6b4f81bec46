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

  // Bodies in vx_record_forms.h.
  void packTagged() override;
  void unpackTagged() override;
  void packNamed() override;
  void unpackNamed() override;

 protected:
  // A list reads its items as the document's parse reaches them.
  int streamedReadMark() const override { return this->count(); }
  void undoStreamedRead(int mark) override {
    while (this->count() > mark) delete this->pop();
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
