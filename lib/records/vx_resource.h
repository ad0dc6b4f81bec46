// VxResource: a named, counted farm resource (class id 10, "resource"): its class (the
// VxResourceClass codes of the reservations), its total and the units in use. VxResourceList (11,
// "resource_list") carries resources in order; VxResourceHash (67, "resource_hash") holds them
// under their keys and answers, reserves and releases a job's reservation text against them.
//
// The key is the class word, "." and the name (host.cpus), the same key a reservation has. Texts:
//   definition  host.cpus=0/4        used "/" total; unlimited.tape for class unlimited (no "=");
//               global.pool=screensaver 10   with a monitor, its kind word and arguments;
//               the empty text for a class outside 1..6 (such a resource drops out of a list)
//   count       host.cpus=0/4        used "/" total, also with a monitor
// Reading a definition: without "=" only class and name are set. With a value that names a
// monitor kind the monitor is attached and the counts stay until refreshTotal; otherwise the value
// is cut into expression tokens: one token is the total (used 0), three or more are used "/"
// total (the middle one is not examined), two change nothing, as does any value for a class
// outside 2..6. A token that is not a number counts as 0.
//
// A new resource has an empty name, total, used and class 0 and no monitor. Both forms carry name
// (tag 1), total (2), used (3), cls (4), in that order; the monitor is never serialised. A copy
// takes the four members, never the monitor: a copied resource has none, an assigned one keeps
// its own. Nothing here reports an error.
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

class VxResource : public VxRecord<VxResource> {
 public:
  static constexpr int kClassId = 10;
  static constexpr const char* kTypeName = "resource";
  static const VxMembers<VxResource>& members() {
    static const VxMembers<VxResource> m = {
        vxMember<&VxResource::name_>("name", 1),
        vxMember<&VxResource::total_>("total", 2),
        vxMember<&VxResource::used_>("used", 3),
        vxMember<&VxResource::cls_>("cls", 4),
    };
    return m;
  }

  // Empty name, total, used and class 0, no monitor.
  VxResource() = default;
  VxResource(int cls, const VxString& name, int total, int used) : name_(name), total_(total), used_(used), cls_(cls) {}
  // A default resource that read the definition text.
  explicit VxResource(const VxString& text) { setText(text); }
  VxResource(const VxResource& other) = default;
  VxResource& operator=(const VxResource& other) = default;
  VxResource& copyFrom(const VxResource& other) { return *this = other; }

  const VxString& name() const { return name_; }
  int total() const { return total_; }
  int used() const { return used_; }
  int cls() const { return cls_; }
  void setName(const VxString& name) { name_ = name; }
  void setTotal(int total) { total_ = total; }
  void setUsed(int used) { used_ = used; }
  void setCls(int cls) { cls_ = cls; }
  void clearUsed() { used_ = 0; }
  // total - used (saturated to the int range).
  int available() const;

  VxMonitor* monitor() const { return monitor_.get(); }
  // The resource owns the monitor from now on; the one it held before is deleted.
  void setMonitor(std::unique_ptr<VxMonitor> monitor) { monitor_.reset(std::move(monitor)); }

  VxString clsText() const { return VxString(VxReservation::classWord(cls_)); }
  void setClsFromText(const VxString& word) { cls_ = VxReservation::classFromWord(word); }
  // The class word, ".", the name (vxClassKey).
  VxString key() const { return vxClassKey(*this); }
  // Splits at the first ".": the part before sets the class, the part after becomes the name.
  void setKey(const VxString& key) { vxSetClassKey(*this, key); }

  // The definition text and the count text (see the top of this file).
  VxString text() const;
  VxString countText() const;
  // Reads a definition text (see the top of this file).
  void setText(const VxString& text);

  // Without a monitor, false. Otherwise the monitor updates from `values` (and may change them);
  // the integer value of its text becomes the total, and the answer is whether the total changed.
  bool refreshTotal(VxStringHash& values);

  // Tests of one reservation against this resource; a reservation of another class never fits,
  // one of class unlimited always does.
  // count <= total.
  bool fitsTotal(const VxReservation& reservation) const;
  // count <= total - used; an exclusive one (maximum -2) also needs used 0.
  bool isAvailable(const VxReservation& reservation) const;
  // Takes what the reservation asks for, unchecked (callers test first): maximum -1 or -2 take
  // every unit (used := total), a maximum n > 0 takes up to n of the free units, any other takes
  // count. Always true.
  bool reserve(const VxReservation& reservation);
  // Gives back count units, whatever reserve took; used may fall below 0. Always true.
  bool release(const VxReservation& reservation);

 private:
  VxString name_;
  int total_ = 0;
  int used_ = 0;
  int cls_ = VX_RESOURCE_UNKNOWN;
  VxMonitorSlot monitor_;
};

class VxResourceList : public VxTypedList<VxResourceList, VxResource> {
 public:
  static constexpr int kClassId = 11;
  static constexpr const char* kTypeName = "resource_list";

  // The first resource, in list order, of that name (any class); null when none.
  VxResource* find(const VxString& name) const;
  // The items' definition or count texts joined with ","; empty for no items.
  VxString text() const;
  VxString countText() const;
  // Replaces the items (deleting the old ones) by one resource per piece of the comma list.
  void setText(const VxString& text);
};

// The operations on reservation texts are the farm's own accounting, the one supervisors and
// workers apply to the same texts, and are kept exactly so: each reservation of the text is
// matched to the resource stored under its key and tested or counted alone.
class VxResourceHash : public VxTypedHash<VxResourceHash, VxResource> {
 public:
  static constexpr int kClassId = 67;
  static constexpr const char* kTypeName = "resource_hash";

  // False at the first reservation, in text order, without a resource or not available on it
  // (two reservations of one resource are not added up); true otherwise, also for no reservations.
  bool canReserve(const VxString& reservations) const;
  // The same walk with VxResource::fitsTotal.
  bool fitsTotals(const VxString& reservations) const;
  // VxResource::reserve or release for every reservation that has a resource; the others are
  // skipped.
  void reserve(const VxString& reservations);
  void release(const VxString& reservations);
  void clearUsed();

  // The stored resources in slot order, as definition or count texts joined with ",".
  VxString text() const;
  VxString countText() const;
  // Replaces the entries (deleting the old ones) by the resources of the comma list, each under
  // its key; a later piece with an equal key replaces the earlier resource.
  void setText(const VxString& text);
};

// The pack operations of these records are compiled once, in vx_resource.cpp (see vx_record_forms.h).
extern template class VxRecord<VxResource>;
extern template class VxList<VxResource>;
extern template class VxHash<VxResource>;
