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

  // Bodies in vx_record_forms.h.
  void packTagged() override;
  void unpackTagged() override;
  void packNamed() override;
  void unpackNamed() override;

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
