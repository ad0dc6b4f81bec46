// VxDomain: a farm domain (class id 62, "domain"): its name, an id and the region.
//
// The content of the supervisor discovery and listing requests (401), the content with which
// supervisors answer them, and the reply content of the domain query (402). Both forms carry name
// (tag 1), id (tag 2) and region (tag 3), in that order.
#pragma once

#include "vx_record.h"
#include "vx_string.h"

class VxDomain : public VxRecord<VxDomain> {
 public:
  static constexpr int kClassId = 62;
  static constexpr const char* kTypeName = "domain";
  static const VxMembers<VxDomain>& members() {
    static const VxMembers<VxDomain> m = {
        vxMember<&VxDomain::name_>("name", 1),
        vxMember<&VxDomain::id_>("id", 2),
        vxMember<&VxDomain::region_>("region", 3),
    };
    return m;
  }

  // Empty name and region, id -1.
  VxDomain() = default;
  explicit VxDomain(const VxString& name) : name_(name) {}
  VxDomain(const VxString& name, const VxString& region) : name_(name), region_(region) {}
  VxDomain(const VxString& name, int id) : name_(name), id_(id) {}
  VxDomain(const VxString& name, const VxString& region, int id) : name_(name), region_(region), id_(id) {}
  // Copies name, id and region; the pack state stays each record's own.
  VxDomain(const VxDomain& other) = default;
  VxDomain& operator=(const VxDomain& other) = default;
  VxDomain& copyFrom(const VxDomain& other) { return *this = other; }

  const VxString& name() const { return name_; }
  const VxString& region() const { return region_; }
  int id() const { return id_; }
  void setName(const VxString& name) { name_ = name; }
  void setRegion(const VxString& region) { region_ = region; }
  void setId(int id) { id_ = id; }

 private:
  VxString name_;
  VxString region_;
  int id_ = -1;
};

// The pack operations of these records are compiled once, in vx_domain.cpp (see vx_record_forms.h).
extern template class VxRecord<VxDomain>;
