// VxFilter: the selector of queries, commands and orders (class id 20, "filter"); VxFilterList: a
// list of them (class id 21, "filter_list").
//
// A name (the attribute selected on, as "address", "name", "pos" or "len"), a negation flag, the
// values as a list of fields (each with a sign of its own) and the filter's comparison character,
// "=" by default. The supervisor gives a filter its meaning; a reader takes a filter's value as the
// name of its first field.
//
// Both forms carry name (tag 1), neg (tag 3), fields (tag 4) and sign (tag 5, a char), in that
// order; tag 2 is not used.
#pragma once

#include "vx_field.h"
#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_list.h"

class VxFilter : public VxRecord<VxFilter> {
 public:
  static constexpr int kClassId = 20;
  static constexpr const char* kTypeName = "filter";
  static constexpr char kDefaultSign = '=';
  static const VxMembers<VxFilter>& members() {
    static const VxMembers<VxFilter> m = {
        vxMember<&VxFilter::name_>("name", 1),
        vxMember<&VxFilter::neg_>("neg", 3),
        vxMember<&VxFilter::fields_>("fields", 4),
        vxMember<&VxFilter::sign_>("sign", 5),
    };
    return m;
  }

  // Empty name, not negated, no fields, sign "=".
  VxFilter() = default;
  explicit VxFilter(const VxString& name) : name_(name) {}
  // One field made from `fieldText` (VxField's text rule: a leading sign character becomes the
  // field's sign).
  VxFilter(const VxString& name, const VxString& fieldText) : VxFilter(name, kDefaultSign, fieldText) {}
  VxFilter(const VxString& name, char sign, const VxString& fieldText);
  // Copies name, neg, the fields (deep) and sign; the pack state stays each record's own.
  VxFilter(const VxFilter& other) = default;
  VxFilter& operator=(const VxFilter& other) = default;
  VxFilter& copyFrom(const VxFilter& other) { return *this = other; }

  const VxString& name() const { return name_; }
  bool neg() const { return neg_; }
  char sign() const { return sign_; }
  void setName(const VxString& name) { name_ = name; }
  void setNeg(bool neg) { neg_ = neg; }
  void setSign(char sign) { sign_ = sign; }
  // The values, for reading and appending.
  VxFieldList& fields() { return fields_; }
  const VxFieldList& fields() const { return fields_; }

 private:
  VxString name_;
  bool neg_ = false;
  VxFieldList fields_;
  char sign_ = kDefaultSign;
};

class VxFilterList : public VxTypedList<VxFilterList, VxFilter> {
 public:
  static constexpr int kClassId = 21;
  static constexpr const char* kTypeName = "filter_list";
};

// The pack operations of these records are compiled once, in vx_filter.cpp (see vx_record_forms.h).
extern template class VxRecord<VxFilter>;
extern template class VxList<VxFilter>;
