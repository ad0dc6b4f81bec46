/*
 * Converts properties to and from key=value text and keeps a property's value in step with its
 * monitor. Writing frames values that reading would otherwise cut or take for a monitor; reading
 * sets the key first, because the class it yields decides whether a plain value is stored. The
 * list texts apply the same conversions item by item.
 */
#include "vx_property.h"

#include "vx_comma_items.h"
#include "vx_record_forms.h"
#include "vx_string_list.h"
#include "vx_tokenizer.h"

namespace {

// A bare value that would not read back whole, alone or in a comma list: one that holds a blank,
// a comma, a quote or a brace, or is a monitor's kind word.
bool valueNeedsQuotes(const VxString& value) {
  if (value.hasWhitespace() || VxMonitor::isKindWord(value)) return true;
  for (const char c : {',', '\'', '"', '{', '}'})
    if (value.containsChar(c)) return true;
  return false;
}

// The value as a property text writes it.
VxString framedValue(const VxString& value) {
  if (!valueNeedsQuotes(value)) return value;
  VxString out;
  out.appendChar('\'');
  for (int i = 0; i < value.length(); ++i) {
    const char c = value.charAt(i);
    // The escape goes in before the character it protects: it's becomes 'it\'s'.
    if (c == '\\' || c == '\'') out.appendChar('\\');
    out.appendChar(c);
  }
  out.appendChar('\'');
  return out;
}

enum class PropertyForm { kProperty, kDefinition };

VxString joined(const VxPropertyList& items, PropertyForm form) {
  return vxJoinedItems(items, [form](const VxProperty& item) {
    return form == PropertyForm::kProperty ? item.text() : item.definitionText();
  });
}

}  // namespace

void VxProperty::setMonitor(std::unique_ptr<VxMonitor> monitor) {
  monitor_.reset(std::move(monitor));
  // No named values are at hand here, so the update works on an empty hash that is then dropped. A
  // null monitor leaves the value as it was.
  VxStringHash none;
  refreshValue(none);
}

bool VxProperty::refreshValue(VxStringHash& values) {
  VxMonitor* m = monitor();
  if (m == nullptr) return false;
  m->update(values);
  // Compared before assigning, so true reports a real change and a repeat with the same monitor
  // value gives false.
  if (m->value().equals(value_)) return false;
  value_ = m->value();
  return true;
}

VxString VxProperty::clsText() const {
  if (cls_ == VX_RESOURCE_HOST) return VxString("host");
  if (cls_ == VX_RESOURCE_GLOBAL) return VxString("global");
  return VxString("unknown");
}

void VxProperty::setClsFromText(const VxString& word) {
  if (word.equals("host")) {
    cls_ = VX_RESOURCE_HOST;
  } else if (word.equals("global")) {
    cls_ = VX_RESOURCE_GLOBAL;
  } else {
    // A class written as "unknown" therefore reads back as 0, whatever number it had.
    cls_ = VX_RESOURCE_UNKNOWN;
  }
}

VxString VxProperty::text() const {
  VxString out = key();
  out.appendChar('=').append(framedValue(value_));
  return out;
}

VxString VxProperty::definitionText() const {
  if (monitor() == nullptr) return text();
  VxString out = key();
  out.appendChar('=').append(monitor()->definitionText());
  return out;
}

void VxProperty::setText(const VxString& text) {
  VxString key, value;
  if (!splitKeyValue(text, key, value)) return;
  setKey(key);
  std::unique_ptr<VxMonitor> monitor = VxMonitor::create(value);
  // A monitor supplies the value itself, whatever the class; the class test below concerns plain
  // values only.
  if (monitor != nullptr) {
    setMonitor(std::move(monitor));
    return;
  }
  VxStringList tokens;
  splitCommaTokens(value, tokens);
  // For host.site=north,south the value becomes north. A monitor attached earlier stays, so a
  // later refreshValue can replace this value.
  if (tokens.count() > 0 && (cls_ == VX_RESOURCE_HOST || cls_ == VX_RESOURCE_GLOBAL)) value_ = *tokens.get(0);
}

VxProperty* VxPropertyList::find(const VxString& name) const { return vxFindNamedItem(*this, name); }

VxString VxPropertyList::text() const { return joined(*this, PropertyForm::kProperty); }

VxString VxPropertyList::definitionText() const { return joined(*this, PropertyForm::kDefinition); }

void VxPropertyList::setText(const VxString& text) { vxSetItemsFromCommaList(*this, text); }

// The pack operations of the records of vx_property.h (see vx_record_forms.h).
template class VxRecord<VxProperty>;
template class VxList<VxProperty>;
template class VxHash<VxProperty>;
