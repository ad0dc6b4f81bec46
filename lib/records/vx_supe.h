// VxSupe: one supervisor as the farm describes it (class id 172, "supe"); VxSupeList: a list of
// them (class id 173, "supe_list"), the reply of the supervisor query.
//
// A new entry has empty texts, an unset address (value 0), state none, flags and total 0, id -1
// and a last synchronisation time of 0. flags and total are carried unchanged.
//
// Both forms carry the members in tag order, 1 to 9.
#pragma once

#include "vx_address.h"
#include "vx_record.h"
#include "vx_state.h"
#include "vx_string.h"
#include "vx_time.h"
#include "vx_typed_list.h"

class VxSupe : public VxRecord<VxSupe> {
 public:
  static constexpr int kClassId = 172;
  static constexpr const char* kTypeName = "supe";
  static const VxMembers<VxSupe>& members() {
    static const VxMembers<VxSupe> m = {
        vxMember<&VxSupe::name_>("name", 1),     vxMember<&VxSupe::address_>("address", 2),
        vxMember<&VxSupe::state_>("state", 3),   vxMember<&VxSupe::flags_>("flags", 4),
        vxMember<&VxSupe::id_>("id", 5),         vxMember<&VxSupe::lastsync_>("lastsync", 6),
        vxMember<&VxSupe::total_>("total", 7),   vxMember<&VxSupe::domain_>("domain", 8),
        vxMember<&VxSupe::region_>("region", 9),
    };
    return m;
  }

  VxSupe() = default;
  // Copies all nine members; the pack state stays each record's own.
  VxSupe(const VxSupe& other) = default;
  VxSupe& operator=(const VxSupe& other) = default;
  VxSupe& copyFrom(const VxSupe& other) { return *this = other; }

  const VxString& name() const { return name_; }
  const VxString& domain() const { return domain_; }
  const VxString& region() const { return region_; }
  const VxState& state() const { return state_; }
  const VxAddress& address() const { return address_; }
  int flags() const { return flags_; }
  int id() const { return id_; }
  int total() const { return total_; }
  const VxTime& lastsync() const { return lastsync_; }
  void setName(const VxString& name) { name_ = name; }
  void setDomain(const VxString& domain) { domain_ = domain; }
  void setRegion(const VxString& region) { region_ = region; }
  void setState(const VxState& state) { state_ = state; }
  void setAddress(const VxAddress& address) { address_ = address; }
  void setFlags(int flags) { flags_ = flags; }
  void setId(int id) { id_ = id; }
  void setTotal(int total) { total_ = total; }
  void setLastsync(const VxTime& time) { lastsync_ = time; }

 private:
  VxString name_;
  VxString domain_;
  VxString region_;
  VxState state_;
  VxAddress address_;
  int flags_ = 0;
  int id_ = -1;
  int total_ = 0;
  VxTime lastsync_;
};

class VxSupeList : public VxTypedList<VxSupeList, VxSupe> {
 public:
  static constexpr int kClassId = 173;
  static constexpr const char* kTypeName = "supe_list";
};

// The pack operations of these records are compiled once, in vx_supe.cpp (see vx_record_forms.h).
extern template class VxRecord<VxSupe>;
extern template class VxList<VxSupe>;
