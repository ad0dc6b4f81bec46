/*
 * Turns resources into text and back and keeps the count of units in use. The hash operations
 * parse a reservation text into a temporary list, look up each reservation's key and pass the pair
 * to the single-resource test or count. Testing changes nothing and reserving tests nothing, so
 * canReserve has to come before reserve. A total comes from a definition text or, once a monitor
 * is attached, from refreshTotal.
 */
#include "vx_resource.h"

#include "vx_record_forms.h"
#include <climits>
#include <cstdint>

#include "vx_comma_items.h"
#include "vx_string_list.h"
#include "vx_tokenizer.h"

namespace {

// Callers do the arithmetic in 64 bits and clamp it here: total 2147483647 with used -1 gives
// 2147483647 available, where plain int arithmetic would overflow.
int saturated(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Reservation maximums that take every unit: "+" and the exclusive "*".
constexpr int kTakeAll = -1;
// reserve treats both alike; only isAvailable tells this one apart.
constexpr int kExclusive = -2;

// Unlimited lies outside this range, so text and countText test for it before they call this.
bool isCounted(int cls) { return cls >= VX_RESOURCE_HOST && cls <= VX_RESOURCE_SCOPEDLICENSE; }

enum class ResourceForm { kDefinition, kCount };

VxString formText(const VxResource& resource, ResourceForm form) {
  return form == ResourceForm::kDefinition ? resource.text() : resource.countText();
}

// The item texts joined with ","; an empty text keeps its place, a missing item (a hash key
// inserted without a value) has none.
VxString joined(const VxBaseList<VxResource>& items, ResourceForm form) {
  return vxJoinedItems(items, [form](const VxResource& item) { return formText(item, form); });
}

VxString joinedValues(const VxResourceHash& hash, ResourceForm form) {
  VxBaseList<VxResource> entries;
  hash.values(entries);
  VxString out = joined(entries, form);
  // Without this the list would delete resources the hash still holds when it goes out of scope.
  entries.release();  // the hash's own resources, borrowed
  return out;
}

// Calls `step` with each reservation of the text, in text order, and the resource under its key
// (null when none), while `step` answers true. The answer is false when a step stopped the walk.
template <class Step>
bool eachReservation(const VxResourceHash& hash, const VxString& reservations, Step step) {
  VxReservationList list;
  list.setText(reservations);
  for (int i = 0; i < list.count(); ++i) {
    const VxReservation& reservation = *list.get(i);
    if (!step(reservation, hash.find(reservation.key()))) return false;
  }
  return true;
}

}  // namespace

int VxResource::available() const { return saturated(static_cast<int64_t>(total_) - used_); }

VxString VxResource::text() const {
  if (cls_ == VX_RESOURCE_UNLIMITED) return key();
  if (!isCounted(cls_)) return VxString();
  // Only a monitor makes the two forms differ: its definition then stands in place of the counts.
  if (monitor() == nullptr) return countText();
  VxString out = key();
  out.appendChar('=').append(monitor()->definitionText());
  return out;
}

VxString VxResource::countText() const {
  if (cls_ == VX_RESOURCE_UNLIMITED) return key();
  if (!isCounted(cls_)) return VxString();
  VxString out = key();
  out.appendChar('=').appendInt(used_).appendChar('/').appendInt(total_);
  return out;
}

void VxResource::setText(const VxString& text) {
  VxString key, value;
  if (!splitKeyValue(text, key, value)) {
    setKey(text);
    return;
  }
  // The class has to be set before the isCounted test below, which decides by the new class
  // whether counts are read.
  setKey(key);
  std::unique_ptr<VxMonitor> monitor = VxMonitor::create(value);
  if (monitor != nullptr) {
    setMonitor(std::move(monitor));
    return;
  }
  // "1/4" gives the tokens 1, / and 4, so used becomes 1 and total 4; "4" alone gives total 4 and
  // used 0.
  VxStringList tokens;
  splitExpressionTokens(value, tokens);
  const int n = tokens.count();
  if (n == 0 || !isCounted(cls_)) return;
  if (n == 1) {
    used_ = 0;
    total_ = tokens.get(0)->toInt();
  } else if (n >= 3) {
    used_ = tokens.get(0)->toInt();
    total_ = tokens.get(2)->toInt();
  }
}

bool VxResource::refreshTotal(VxStringHash& values) {
  VxMonitor* m = monitor();
  if (m == nullptr) return false;
  // The update has to run before value() is read. used_ is left alone, so a total that drops from
  // 4 to 2 with 3 in use makes available() -1.
  m->update(values);
  const int total = m->value().toInt();
  if (total == total_) return false;
  total_ = total;
  return true;
}

// Ignores used_: with total 4 and used 2, a count of 3 fits here although isAvailable refuses it.
bool VxResource::fitsTotal(const VxReservation& reservation) const {
  if (reservation.cls() != cls_) return false;
  if (cls_ == VX_RESOURCE_UNLIMITED) return true;
  return reservation.count() <= total_;
}

bool VxResource::isAvailable(const VxReservation& reservation) const {
  if (reservation.cls() != cls_) return false;
  if (cls_ == VX_RESOURCE_UNLIMITED) return true;
  const int64_t free = static_cast<int64_t>(total_) - used_;
  // With total 4 and used 1, an exclusive count of 2 is refused, while an ordinary one passes
  // because 2 <= 3.
  if (reservation.maximum() == kExclusive) return used_ == 0 && reservation.count() <= total_;
  return reservation.count() <= free;
}

bool VxResource::reserve(const VxReservation& reservation) {
  const int maximum = reservation.maximum();
  if (maximum == kTakeAll || maximum == kExclusive) {
    used_ = total_;
  } else if (maximum > 0) {
    const int64_t free = static_cast<int64_t>(total_) - used_;
    // The smaller of maximum and free is added: with total 4 and used 1, a maximum of 2 makes used
    // 3 and a maximum of 8 makes it 4.
    used_ = saturated(used_ + (maximum < free ? maximum : free));
  } else {
    used_ = saturated(static_cast<int64_t>(used_) + reservation.count());
  }
  return true;
}

bool VxResource::release(const VxReservation& reservation) {
  used_ = saturated(static_cast<int64_t>(used_) - reservation.count());
  return true;
}

VxResource* VxResourceList::find(const VxString& name) const { return vxFindNamedItem(*this, name); }

VxString VxResourceList::text() const { return joined(*this, ResourceForm::kDefinition); }

VxString VxResourceList::countText() const { return joined(*this, ResourceForm::kCount); }

void VxResourceList::setText(const VxString& text) { vxSetItemsFromCommaList(*this, text); }

bool VxResourceHash::canReserve(const VxString& reservations) const {
  return eachReservation(*this, reservations, [](const VxReservation& r, const VxResource* resource) {
    return resource != nullptr && resource->isAvailable(r);
  });
}

bool VxResourceHash::fitsTotals(const VxString& reservations) const {
  return eachReservation(*this, reservations, [](const VxReservation& r, const VxResource* resource) {
    return resource != nullptr && resource->fitsTotal(r);
  });
}

void VxResourceHash::reserve(const VxString& reservations) {
  eachReservation(*this, reservations, [](const VxReservation& r, VxResource* resource) {
    if (resource != nullptr) resource->reserve(r);
    // True even without a resource, because false would end the walk and leave the later
    // reservations uncounted.
    return true;
  });
}

void VxResourceHash::release(const VxString& reservations) {
  eachReservation(*this, reservations, [](const VxReservation& r, VxResource* resource) {
    if (resource != nullptr) resource->release(r);
    return true;
  });
}

// Walks the raw slots, so it has to pass over free slots (null key) as well as keys stored without
// a value.
void VxResourceHash::clearUsed() {
  for (int s = 0; s < allocatedSlots(); ++s)
    if (keyAt(s) != nullptr && valueAt(s) != nullptr) valueAt(s)->clearUsed();
}

VxString VxResourceHash::text() const { return joinedValues(*this, ResourceForm::kDefinition); }

VxString VxResourceHash::countText() const { return joinedValues(*this, ResourceForm::kCount); }

void VxResourceHash::setText(const VxString& text) {
  clear();
  VxStringList pieces;
  splitQuotedList(text, pieces);
  for (int i = 0; i < pieces.count(); ++i) {
    auto* item = new VxResource(*pieces.get(i));
    // The key is rebuilt from class and name, so "host.cpus=0/4" is stored under "host.cpus", the
    // form in which reservations look it up.
    insertOwned(item, new VxString(item->key()));
  }
}

// The pack operations of the records of vx_resource.h (see vx_record_forms.h).
template class VxRecord<VxResource>;
template class VxList<VxResource>;
template class VxHash<VxResource>;
