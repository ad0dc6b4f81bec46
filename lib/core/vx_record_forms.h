// The bodies of the pack operations of the record templates: VxRecord, VxDerivedRecord, VxList
// and VxHash.
//
// Their class headers only declare them, so that code which builds, copies or reads the fields of
// a record compiles none of the record's form code. Each record class has its operations compiled
// once, in its own source file, which includes this header and instantiates its template; the
// record's header declares that instantiation (`extern template class VxRecord<VxTime>;`), so that
// the source files of other records, which include this header too, do not compile it again:
//
//   #include "vx_record_forms.h"
//   template class VxRecord<VxTime>;
//   template class VxDerivedRecord<VxBumpCommand, VxCommand>;
//   template class VxList<VxJob>;        // VxJobList, a VxTypedList<VxJobList, VxJob>
//   template class VxHash<VxString>;     // VxStringHash
//
// A record class whose template nobody instantiates fails to link wherever it is built.
#pragma once

#include <typeinfo>

#include "vx_derived_record.h"
#include "vx_hash.h"
#include "vx_list.h"
#include "vx_record.h"

template <class R>
void VxRecord<R>::packTagged() {
  VxTableTagged::write(packBuffer(), static_cast<R&>(*this), R::members());
}

template <class R>
void VxRecord<R>::unpackTagged() {
  VxReadCursor* c = readCursor();
  if (c == nullptr) return;
  VxTableTagged::readCurrent(*c, static_cast<R&>(*this), R::members(), VxTagIndex::of<R>());
}

template <class R>
void VxRecord<R>::unpackRun() {
  if constexpr (std::is_same_v<decltype(&R::unpackTagged), void (VxRecord<R>::*)()>) {
    if (typeid(*this) == typeid(R)) {
      VxTableTagged::read(*readCursor(), static_cast<R&>(*this));
      return;
    }
  }
  VxPack::unpackRun();
}

template <class R>
void VxRecord<R>::packNamed() {
  VxPackBuffer& out = packBuffer();
  const auto writing = VxPack::writingInto(out);
  VxTableText::write(out, static_cast<R&>(*this), R::members());
}

template <class R>
void VxRecord<R>::unpackNamed() {
  R& self = static_cast<R&>(*this);
  for (const VxMember<R>& m : R::members()) m.unpackNamed(self, m.name);
}

template <class R, class Base>
void VxDerivedRecord<R, Base>::packTagged() {
  Base::packTagged();
  VxTableTagged::write(this->packBuffer(), static_cast<R&>(*this), R::members());
}

template <class R, class Base>
void VxDerivedRecord<R, Base>::unpackTagged() {
  Base::unpackTagged();
  VxReadCursor* c = this->readCursor();
  if (c == nullptr || c->found) return;
  VxTableTagged::readCurrent(*c, static_cast<R&>(*this), R::members(), VxTagIndex::of<R>());
}

template <class R, class Base>
void VxDerivedRecord<R, Base>::packNamed() {
  VxPackBuffer& out = this->packBuffer();
  const auto writing = VxPack::writingInto(out);
  Base::packNamed();
  VxTableText::write(out, static_cast<R&>(*this), R::members());
}

template <class R, class Base>
void VxDerivedRecord<R, Base>::unpackNamed() {
  Base::unpackNamed();
  R& self = static_cast<R&>(*this);
  for (const VxMember<R>& m : R::members()) m.unpackNamed(self, m.name);
}

template <class T>
void VxList<T>::packTagged() {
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
template <class T>
void VxList<T>::unpackTagged() {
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

template <class T>
void VxList<T>::packNamed() {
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

template <class T>
void VxList<T>::unpackNamed() {
  for (int i = 0;; ++i) {
    VxString name("item");
    if (i > 0) name.appendInt(i);
    if (!hasNamed(name.value()) || !chargeRead(kItemCost)) return;
    T* item = new T();
    VxElement<T>::unpackNamed(*this, name.value(), *item);
    if constexpr (kRecordItems) forgetNamed(name.value());
    if (!this->appendOrDelete(item)) return;
  }
}

template <class T>
void VxHash<T>::packTagged() {
  packInt(kCountTag, this->count());
  int written = 0;
  for (int s = 0; s < this->allocatedSlots() && written < this->count(); ++s) {
    const VxString* key = this->keyAt(s);
    Value value = this->valueAt(s);
    if (key == nullptr || !Slot::isSet(value)) continue;
    packString(kKeyTag, *key);
    VxElement<T>::pack(*this, kValueTag, deref(value));
    ++written;
  }
}

template <class T>
void VxHash<T>::unpackTagged() {
  int32_t expected = 0;
  unpackInt(kCountTag, expected);
  if (expected <= 0 || !elementFound()) return;
  while (elementsLeft()) {
    if (!chargeRead(kEntryCost)) break;
    nextElement();
    auto* key = new VxString;
    unpackString(kKeyTag, *key);
    skipUnread();
    Value value = fresh();
    const bool more = elementsLeft();
    nextElement();  // with nothing left this marks the value as read, and it stays default
    vxUnpackExact(static_cast<VxPack&>(*this), kValueTag, deref(value));
    bool keep = true;
    if constexpr (kRecordValues) keep = more && elementFound();
    if (keep) {
      this->insertOwned(value, key);
    } else {
      delete key;
      drop(value);
    }
    skipUnread();
  }
  markFound();
}

template <class T>
void VxHash<T>::packNamed() {
  VxPackBuffer& out = packBuffer();
  const auto writing = VxPack::writingInto(out);
  int written = 0;
  for (int s = 0; s < this->allocatedSlots() && written < this->count(); ++s) {
    const VxString* key = this->keyAt(s);
    Value value = this->valueAt(s);
    if (key == nullptr || !Slot::isSet(value)) continue;
    if (VxTextLines::needsEscaping(key->value(), key->length()) ||
        !VxTextLines::memberLine(out, kKeyText, key->value(), key->length()))
      packNamedString(kKeyName, kKeyText.length, *key);
    T& element = deref(value);
    if constexpr (kRecordValues) {
      if (!vxIsExactly(element)) {
        packNamedObject(kElementName, element);  // a derived class: its own virtual writer
        ++written;
        continue;
      }
    }
    if constexpr (VxHasNamedWriter<T>::value)
      vxWriteNamed(out, *this, kElementText, element);
    else
      VxElement<T>::packNamed(*this, kElementName, element);
    ++written;
  }
}

template <class T>
void VxHash<T>::unpackNamed() {
  for (int i = 0;; ++i) {
    VxString keyName("key"), valueName("element");
    if (i > 0) {
      keyName.appendInt(i);
      valueName.appendInt(i);
    }
    if (!hasNamed(keyName.value()) || !chargeRead(kEntryCost)) return;
    auto* key = new VxString;
    unpackNamedString(keyName.value(), *key);
    Value value = fresh();
    VxElement<T>::unpackNamed(*this, valueName.value(), deref(value));
    this->insertOwned(value, key);
  }
}
