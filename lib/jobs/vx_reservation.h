// Reservations: what a job asks of the farm's resources.
//
// A reservation text is a comma list of items such as host.processors=2: each item names a
// resource by class word and name (its key, "host.processors") and says how many units the job
// needs (count) and how greedily it takes them (maximum):
//
//   maximum  written  taken
//   0        nothing  exactly count units, when count units are free
//   n > 0    "-n"     count free units needed; as many free units as there are, at most n
//   -1       "+"      count free units needed; every unit of the resource
//   -2       "*"      exclusive: only when no unit is in use and the resource has count units;
//                     every unit
//
// host.processors=all stands for count 1, maximum -2. Only host items read a maximum back;
// global, scoped, license and scopedlicense items read the count alone, and unlimited and
// unknown items neither (an unlimited reservation always fits). Parsing never fails: it takes
// what it can read and leaves everything else as it was.
//
// VxReservation is a record (class id 27, "reservation"): name, count, cls, maximum in both
// forms. VxReservationList (28, "reservation_list") and VxReservationHash (68,
// "reservation_hash", keyed by VxReservation::key) are its typed containers; each also reads and
// writes the comma-list text.
#pragma once

#include "vx_class_key.h"
#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_hash.h"
#include "vx_typed_list.h"

// Resource classes, shared by reservations and resources.
enum VxResourceClass {
  VX_RESOURCE_UNKNOWN = 0,
  VX_RESOURCE_UNLIMITED = 1,
  VX_RESOURCE_HOST = 2,
  VX_RESOURCE_GLOBAL = 3,
  VX_RESOURCE_SCOPED = 4,
  VX_RESOURCE_LICENSE = 5,
  VX_RESOURCE_SCOPEDLICENSE = 6,
};

class VxReservation : public VxRecord<VxReservation> {
 public:
  static constexpr int kClassId = 27;
  static constexpr const char* kTypeName = "reservation";
  static const VxMembers<VxReservation>& members() {
    static const VxMembers<VxReservation> m = {
        vxMember<&VxReservation::name_>("name", 1),
        vxMember<&VxReservation::count_>("count", 2),
        vxMember<&VxReservation::cls_>("cls", 3),
        vxMember<&VxReservation::maximum_>("maximum", 4),
    };
    return m;
  }

  // The word of a class code: "unknown" for 0 and for every code outside 1 to 6.
  static const char* classWord(int cls);
  // The code of a class word, compared exactly; 0 for any other word.
  static int classFromWord(const VxString& word);

  // Empty name, count 1, class unknown, maximum 0.
  VxReservation() = default;
  VxReservation(int cls, const VxString& name, int count) : name_(name), count_(count), cls_(cls) {}
  // A default reservation on which setText ran.
  explicit VxReservation(const VxString& text) { setText(text); }
  VxReservation(const VxReservation& other) = default;
  // Copies name, count, cls and maximum; the pack state stays this record's own.
  VxReservation& operator=(const VxReservation& other) = default;
  VxReservation& copyFrom(const VxReservation& other) { return *this = other; }

  const VxString& name() const { return name_; }
  int count() const { return count_; }
  int cls() const { return cls_; }
  int maximum() const { return maximum_; }
  void setName(const VxString& name) { name_ = name; }
  void setCount(int count) { count_ = count; }
  void setCls(int cls) { cls_ = cls; }
  void setMaximum(int maximum) { maximum_ = maximum; }

  VxString clsText() const { return VxString(classWord(cls_)); }
  void setClsFromText(const VxString& word) { cls_ = classFromWord(word); }

  // The class word, ".", the name: the identity of the reservation (host.processors).
  VxString key() const { return vxClassKey(*this); }
  // Splits at the first ".": the part before sets the class, the part after becomes the name
  // (empty when there is no ".").
  void setKey(const VxString& key) { vxSetClassKey(*this, key); }

  // The item text: host.processors=2+, global.x=1-4, unlimited.x, unknown.x.
  VxString text() const;
  // Reads one item text; see the top of this file for what each class reads.
  void setText(const VxString& text);

  // Host, scoped and scopedlicense reservations concern one host.
  bool isHostBound() const {
    return cls_ == VX_RESOURCE_HOST || cls_ == VX_RESOURCE_SCOPED || cls_ == VX_RESOURCE_SCOPEDLICENSE;
  }
  // Classes global to scopedlicense.
  bool isGlobalOrScoped() const { return cls_ >= VX_RESOURCE_GLOBAL && cls_ <= VX_RESOURCE_SCOPEDLICENSE; }

 private:
  VxString name_;
  int count_ = 1;
  int cls_ = VX_RESOURCE_UNKNOWN;
  int maximum_ = 0;
};

class VxReservationList : public VxTypedList<VxReservationList, VxReservation> {
 public:
  static constexpr int kClassId = 28;
  static constexpr const char* kTypeName = "reservation_list";

  // Every item's text in list order, joined with "," (empty for no items).
  VxString text() const;
  // Replaces the items by one new reservation per piece of the comma list (splitQuotedList: pieces
  // trimmed, empty pieces kept as default reservations, a final "," adding nothing).
  void setText(const VxString& text);
};

class VxReservationHash : public VxTypedHash<VxReservationHash, VxReservation> {
 public:
  static constexpr int kClassId = 68;
  static constexpr const char* kTypeName = "reservation_hash";

  // Every entry's text in slot order, joined with "," (empty for no entries).
  VxString text() const;
  // Replaces the entries by the pieces of the comma list as VxReservationList::setText reads
  // them, each stored under its key; a later piece with an equal key replaces the earlier one.
  void setText(const VxString& text);
};

// The pack operations of these records are compiled once, in vx_reservation.cpp (see vx_record_forms.h).
extern template class VxRecord<VxReservation>;
extern template class VxList<VxReservation>;
extern template class VxHash<VxReservation>;
