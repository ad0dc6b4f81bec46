// VxProperty: a named text value of one host or of the whole farm (class id 90, "property"), with
// its scope class (VX_RESOURCE_HOST, word "host", or VX_RESOURCE_GLOBAL, word "global"; any other
// class is written "unknown"). VxPropertyList (91, "property_list") carries properties in order and
// reads and writes their comma list; VxPropertyHash (92, "property_hash") holds them by key.
//
// The key is the class word, "." and the name (host.site). Texts:
//   property    host.site=north    the value, framed in single quotes when it holds a blank, a
//                                  ",", a quote or a brace or is a monitor kind word, with "\"
//                                  and "'" inside escaped by a "\", so that every value reads
//                                  back whole, also in a list
//   definition  host.idle=watchdog 5   the same, but with a monitor its kind word and arguments
// Reading a text: without "=" nothing changes. Otherwise the class and name are set; a value that
// names a monitor kind attaches that monitor (which gives the value at once); any other value is
// cut into comma tokens, and for class host or global the first token becomes the value (quotes
// give their content). For any other class, or a value without tokens, the value stays.
//
// A new property has class 0, empty name and value and no monitor. Both forms carry value
// (tag 2), name (tag 1), cls (tag 3), in that order; the monitor is never serialised. A copy takes
// the three members, never the monitor: a copied property has none, an assigned one keeps its own.
// Nothing here reports an error.
#pragma once

#include <memory>

#include "vx_class_key.h"
#include "vx_monitor.h"
#include "vx_record.h"
#include "vx_reservation.h"
#include "vx_string.h"
#include "vx_string_hash.h"
#include "vx_typed_hash.h"
#include "vx_typed_list.h"

class VxProperty : public VxRecord<VxProperty> {
 public:
  static constexpr int kClassId = 90;
  static constexpr const char* kTypeName = "property";
  // Write order of both forms (not the declaration order).
  static const VxMembers<VxProperty>& members() {
    static const VxMembers<VxProperty> m = {
        vxMember<&VxProperty::value_>("value", 2),
        vxMember<&VxProperty::name_>("name", 1),
        vxMember<&VxProperty::cls_>("cls", 3),
    };
    return m;
  }

  // Class 0, empty name and value, no monitor.
  VxProperty() = default;
  // A default property that read the text.
  explicit VxProperty(const VxString& text) { setText(text); }
  VxProperty(int cls, const VxString& name, const VxString& value) : cls_(cls), name_(name), value_(value) {}
  VxProperty(const VxProperty& other) = default;
  VxProperty& operator=(const VxProperty& other) = default;
  VxProperty& copyFrom(const VxProperty& other) { return *this = other; }

  int cls() const { return cls_; }
  const VxString& name() const { return name_; }
  const VxString& value() const { return value_; }
  void setCls(int cls) { cls_ = cls; }
  void setName(const VxString& name) { name_ = name; }
  void setValue(const VxString& value) { value_ = value; }

  VxMonitor* monitor() const { return monitor_.get(); }
  // The property owns the monitor from now on (the one it held before is deleted) and takes its
  // value at once: refreshValue with no named values.
  void setMonitor(std::unique_ptr<VxMonitor> monitor);
  // Without a monitor, false. Otherwise the monitor updates from `values` (and may change them);
  // the answer is whether its value differed from the property's, which then takes it.
  bool refreshValue(VxStringHash& values);

  // "host" for 2, "global" for 3, "unknown" for any other class.
  VxString clsText() const;
  // 2 for "host", 3 for "global", 0 for any other word.
  void setClsFromText(const VxString& word);
  // The class word, ".", the name (vxClassKey).
  VxString key() const { return vxClassKey(*this); }
  // Splits at the first ".": the part before sets the class, the part after becomes the name.
  void setKey(const VxString& key) { vxSetClassKey(*this, key); }

  // The property text and the definition text (see the top of this file).
  VxString text() const;
  VxString definitionText() const;
  // Reads a property or definition text (see the top of this file).
  void setText(const VxString& text);

 private:
  int cls_ = VX_RESOURCE_UNKNOWN;
  VxString name_;
  VxString value_;
  VxMonitorSlot monitor_;
};

class VxPropertyList : public VxTypedList<VxPropertyList, VxProperty> {
 public:
  static constexpr int kClassId = 91;
  static constexpr const char* kTypeName = "property_list";

  // The first property, in list order, of that name (any class); null when none.
  VxProperty* find(const VxString& name) const;
  // The items' property or definition texts joined with ","; empty for no items.
  VxString text() const;
  VxString definitionText() const;
  // Replaces the items (deleting the old ones) by one property per piece of the comma list.
  void setText(const VxString& text);
};

class VxPropertyHash : public VxTypedHash<VxPropertyHash, VxProperty> {
 public:
  static constexpr int kClassId = 92;
  static constexpr const char* kTypeName = "property_hash";
};

// The pack operations of these records are compiled once, in vx_property.cpp (see vx_record_forms.h).
extern template class VxRecord<VxProperty>;
extern template class VxList<VxProperty>;
extern template class VxHash<VxProperty>;
