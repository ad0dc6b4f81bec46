// VxGroupAccess: one group's access entry (class id 101, "group_access"): group name, user,
// permission bits, a validity value and the time of the last update. VxGroupAccessList (class id
// 102, "group_access_list") holds them for an access entry and for the synchronisation record;
// neither has a factory case, they travel only as members.
//
// A new entry has empty texts, permission bits 0, valid 1 and a time of 0. The bits are a user
// permission set, stored as one int32 and never interpreted here.
//
// Both forms carry user (tag 5), name (tag 1), access (tag 2), valid (tag 3) and lastupdate (tag 4),
// in that order.
#pragma once

#include "vx_record.h"
#include "vx_string.h"
#include "vx_time.h"
#include "vx_typed_list.h"

class VxGroupAccess : public VxRecord<VxGroupAccess> {
 public:
  static constexpr int kClassId = 101;
  static constexpr const char* kTypeName = "group_access";
  // Write order of both forms (not tag order).
  static const VxMembers<VxGroupAccess>& members() {
    static const VxMembers<VxGroupAccess> m = {
        vxMember<&VxGroupAccess::user_>("user", 5),
        vxMember<&VxGroupAccess::name_>("name", 1),
        vxMember<&VxGroupAccess::access_>("access", 2),
        vxMember<&VxGroupAccess::valid_>("valid", 3),
        vxMember<&VxGroupAccess::lastupdate_>("lastupdate", 4),
    };
    return m;
  }

  // Empty name and user, access 0, valid 1, time 0.
  VxGroupAccess() = default;
  // Copies all five members (texts with their secure flags); the pack state stays each record's own.
  VxGroupAccess(const VxGroupAccess& other) = default;
  VxGroupAccess& operator=(const VxGroupAccess& other) = default;
  VxGroupAccess& copyFrom(const VxGroupAccess& other) { return *this = other; }

  const VxString& name() const { return name_; }
  const VxString& user() const { return user_; }
  int access() const { return access_; }
  int valid() const { return valid_; }
  const VxTime& lastupdate() const { return lastupdate_; }
  void setName(const VxString& name) { name_ = name; }
  void setUser(const VxString& user) { user_ = user; }
  void setAccess(int access) { access_ = access; }
  void setValid(int valid) { valid_ = valid; }
  void setLastupdate(const VxTime& time) { lastupdate_ = time; }

  // The decimal permission bits, ':' and the group name, as 3:artists.
  VxString text() const;
  // The bytes before the first ':' (all of them when there is none) become the permission bits as
  // their leading decimal number (0 when there is none); the bytes after it the group name (empty
  // without a ':'). User, validity and time stay as they were.
  void setText(const VxString& text);

 private:
  VxString name_;
  VxString user_;
  int access_ = 0;
  int valid_ = 1;
  VxTime lastupdate_;
};

class VxGroupAccessList : public VxTypedList<VxGroupAccessList, VxGroupAccess> {
 public:
  static constexpr int kClassId = 102;
  static constexpr const char* kTypeName = "group_access_list";
};

// The pack operations of these records are compiled once, in vx_group_access.cpp (see vx_record_forms.h).
extern template class VxRecord<VxGroupAccess>;
extern template class VxList<VxGroupAccess>;
