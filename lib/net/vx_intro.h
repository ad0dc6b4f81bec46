// VxIntro: the answer to a version request (class id 170, "intro"): the version text of the peer
// that answers request 400. Member "values", tag 1, string.
#pragma once

#include "vx_record.h"
#include "vx_string.h"

class VxIntro : public VxRecord<VxIntro> {
 public:
  static constexpr int kClassId = 170;
  static constexpr const char* kTypeName = "intro";
  static const VxMembers<VxIntro>& members() {
    static const VxMembers<VxIntro> m = {vxMember<&VxIntro::values_>("values", 1)};
    return m;
  }

  // Empty values.
  VxIntro() = default;
  explicit VxIntro(const VxString& values) : values_(values) {}
  // Copies the values; the pack state stays each record's own.
  VxIntro(const VxIntro& other) = default;
  VxIntro& operator=(const VxIntro& other) = default;
  VxIntro& copyFrom(const VxIntro& other) { return *this = other; }

  const VxString& values() const { return values_; }
  void setValues(const VxString& values) { values_ = values; }

 private:
  VxString values_;
};

// The pack operations of these records are compiled once, in vx_intro.cpp (see vx_record_forms.h).
extern template class VxRecord<VxIntro>;
