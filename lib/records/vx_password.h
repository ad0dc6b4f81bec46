// VxPassword: a stored credential of a user (class id 182, "password"): user, logon domain,
// password text, a verified value, a validity value and the time of the last update.
// VxPasswordList (class id 183, "password_list") holds them for the synchronisation record;
// neither has a factory case, they travel only as members.
//
// A new entry has empty texts, verified 0, valid 0 and a time of 0. The password text is a secure
// string: its buffer is zeroed before every release, also in copies.
//
// Both forms carry the members in the order declared, tags 1 to 6.
#pragma once

#include "vx_record.h"
#include "vx_string.h"
#include "vx_time.h"
#include "vx_typed_list.h"

class VxPassword : public VxRecord<VxPassword> {
 public:
  static constexpr int kClassId = 182;
  static constexpr const char* kTypeName = "password";
  static const VxMembers<VxPassword>& members() {
    static const VxMembers<VxPassword> m = {
        vxMember<&VxPassword::user_>("user", 1),         vxMember<&VxPassword::domain_>("domain", 2),
        vxMember<&VxPassword::password_>("password", 3), vxMember<&VxPassword::verified_>("verified", 4),
        vxMember<&VxPassword::valid_>("valid", 5),       vxMember<&VxPassword::lastupdate_>("lastupdate", 6),
    };
    return m;
  }

  // Empty texts, verified 0, valid 0, time 0.
  VxPassword() { password_.setSecure(true); }
  // Copies all six members (texts with their secure flags); the pack state stays each record's own.
  VxPassword(const VxPassword& other) = default;
  VxPassword& operator=(const VxPassword& other) = default;
  VxPassword& copyFrom(const VxPassword& other) { return *this = other; }

  // The text reader assigns the plain parsed text, flag and all, so the password is made secure
  // again after it.
  void unpackNamed() override {
    VxRecord<VxPassword>::unpackNamed();
    password_.setSecure(true);
  }

  const VxString& user() const { return user_; }
  const VxString& domain() const { return domain_; }
  const VxString& password() const { return password_; }
  int verified() const { return verified_; }
  int valid() const { return valid_; }
  const VxTime& lastupdate() const { return lastupdate_; }
  void setUser(const VxString& user) { user_ = user; }
  void setDomain(const VxString& domain) { domain_ = domain; }
  // Takes the text and keeps the password secure.
  void setPassword(const VxString& password) {
    password_.assignBytes(password.value(), password.length());
    password_.setSecure(true);
  }
  void setVerified(int verified) { verified_ = verified; }
  void setValid(int valid) { valid_ = valid; }
  void setLastupdate(const VxTime& time) { lastupdate_ = time; }

 private:
  VxString user_;
  VxString domain_;
  VxString password_;
  int verified_ = 0;
  int valid_ = 0;
  VxTime lastupdate_;
};

class VxPasswordList : public VxTypedList<VxPasswordList, VxPassword> {
 public:
  static constexpr int kClassId = 183;
  static constexpr const char* kTypeName = "password_list";
};

// The pack operations of these records are compiled once, in vx_password.cpp (see vx_record_forms.h).
extern template class VxRecord<VxPassword>;
extern template class VxList<VxPassword>;
