// VxAccess: the access entry of one user (class id 95, "access"): permission bits, groups, two
// filter texts, a validity value, the time of the last update and the user's per-group entries.
// VxAccessList (class id 96, "access_list") is the reply of the access query and a member of the
// synchronisation record.
//
// A new entry has empty texts, permission bits 0, no group entries, a time of 0 and valid 1 (as a
// group entry's). The bits are a user permission set, stored as one int32 and never interpreted;
// the filter texts and the validity are the supervisor's to read.
//
// Both forms carry groups (tag 5), sudo_job_filter (tag 8), sudo_user_filter (tag 6), name (tag 1),
// access (tag 2), group_access (tag 7), lastupdate (tag 9) and valid (tag 8 again), in that order.
// The two tag-8 elements are told apart by their type: a string is the job filter, an int32 the
// validity.
#pragma once

#include "vx_group_access.h"
#include "vx_record.h"
#include "vx_string.h"
#include "vx_time.h"
#include "vx_typed_list.h"

class VxAccess : public VxRecord<VxAccess> {
 public:
  static constexpr int kClassId = 95;
  static constexpr const char* kTypeName = "access";
  // The tag of both sudo_job_filter and valid.
  static constexpr int kSharedTag = 8;
  // Write order of both forms (not tag order).
  static const VxMembers<VxAccess>& members() {
    static const VxMembers<VxAccess> m = {
        vxMember<&VxAccess::groups_>("groups", 5),
        vxMember<&VxAccess::sudoJobFilter_>("sudo_job_filter", kSharedTag),
        vxMember<&VxAccess::sudoUserFilter_>("sudo_user_filter", 6),
        vxMember<&VxAccess::name_>("name", 1),
        vxMember<&VxAccess::access_>("access", 2),
        vxMember<&VxAccess::groupAccess_>("group_access", 7),
        vxMember<&VxAccess::lastupdate_>("lastupdate", 9),
        vxMember<&VxAccess::valid_>("valid", kSharedTag),
    };
    return m;
  }

  // Empty texts, access 0, no group entries, time 0, valid 1.
  VxAccess() = default;
  // Copies all eight members; the group entries are copied one by one into new records. The pack
  // state stays each record's own.
  VxAccess(const VxAccess& other) = default;
  VxAccess& operator=(const VxAccess& other) = default;
  VxAccess& copyFrom(const VxAccess& other) { return *this = other; }

  // Tag 8 carries two members (sudo_job_filter a string, valid an int32), so an element of that tag
  // is given here to the one its type fits, whatever the table walk does with a shared tag.
  void unpackTagged() override;

  const VxString& name() const { return name_; }
  const VxString& groups() const { return groups_; }
  const VxString& sudoJobFilter() const { return sudoJobFilter_; }
  const VxString& sudoUserFilter() const { return sudoUserFilter_; }
  int access() const { return access_; }
  int valid() const { return valid_; }
  const VxTime& lastupdate() const { return lastupdate_; }
  const VxGroupAccessList& groupAccess() const { return groupAccess_; }
  VxGroupAccessList& groupAccess() { return groupAccess_; }
  void setName(const VxString& name) { name_ = name; }
  void setGroups(const VxString& groups) { groups_ = groups; }
  void setSudoJobFilter(const VxString& filter) { sudoJobFilter_ = filter; }
  void setSudoUserFilter(const VxString& filter) { sudoUserFilter_ = filter; }
  void setAccess(int access) { access_ = access; }
  void setValid(int valid) { valid_ = valid; }
  void setLastupdate(const VxTime& time) { lastupdate_ = time; }
  // Replaces the group entries by new copies of those of `list`, in order.
  void setGroupAccess(const VxGroupAccessList& list) { groupAccess_ = list; }

 private:
  VxString name_;
  VxString groups_;
  VxString sudoJobFilter_;
  VxString sudoUserFilter_;
  int access_ = 0;
  int valid_ = 1;
  VxTime lastupdate_;
  VxGroupAccessList groupAccess_;
};

class VxAccessList : public VxTypedList<VxAccessList, VxAccess> {
 public:
  static constexpr int kClassId = 96;
  static constexpr const char* kTypeName = "access_list";
};

// The pack operations of these records are compiled once, in vx_access.cpp (see vx_record_forms.h).
extern template class VxRecord<VxAccess>;
extern template class VxList<VxAccess>;
