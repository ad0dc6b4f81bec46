// VxHash<T>: a string-keyed hash that is also a serialisable record.
//
// Tagged form: an int element of tag 1 with the entry count, then per entry in slot order a
// string element of tag 10 (the key) and an element of tag 30 (the value).
// Text form: per entry the members "key" and "element" (read back as key/element, key1/element1 ...).
// Reading charges each entry to the read's budget (see VxPack) and stops when it is spent; in a
// hash of records, an entry whose value element holds no record is not added.
#pragma once

#include "vx_base_hash.h"
#include "vx_element.h"
#include "vx_pack.h"
#include "vx_record.h"
#include "vx_text_lines.h"

template <class T>
class VxHash : public VxBaseHash<T>, public VxPack {
 public:
  using Slot = typename VxBaseHash<T>::Slot;
  using Value = typename VxBaseHash<T>::Value;
  static constexpr int kCountTag = 1;
  static constexpr int kKeyTag = 10;
  static constexpr int kValueTag = 30;

  VxHash() = default;
  VxHash(const VxHash& other) : VxBaseHash<T>(other), VxPack() {}
  VxHash& operator=(const VxHash& other) {
    VxBaseHash<T>::operator=(other);
    return *this;
  }

  void packTagged() override {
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

  void unpackTagged() override {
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

  void packNamed() override {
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

  void unpackNamed() override {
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

 private:
  static constexpr bool kRecordValues = VxElement<T>::kType == VX_TYPE_OBJECT;
  static constexpr char kKeyName[] = "key";
  static constexpr VxTextName kKeyText = VxTextName(kKeyName);
  static constexpr char kElementName[] = "element";
  static constexpr VxTextName kElementText = VxTextName(kElementName);
  static constexpr int64_t kEntryCost = sizeof(VxString) + (std::is_same_v<T, int> ? 0 : sizeof(T)) + 2 * sizeof(void*);
  static Value fresh() {
    if constexpr (std::is_same_v<T, int>)
      return 0;
    else
      return new T();
  }
  static void drop(Value v) {
    if constexpr (!std::is_same_v<T, int>) delete v;
  }
  static T& deref(Value& v) {
    if constexpr (std::is_same_v<T, int>)
      return v;
    else
      return *v;
  }
};
