// VxQuery: a set of filters with a list of fields (class id 24, "query").
//
// Both forms write field_list (tag 2) before filter_list (tag 1); readers take them in either
// order.
#pragma once

#include "vx_field.h"
#include "vx_filter.h"
#include "vx_record.h"

class VxQuery : public VxRecord<VxQuery> {
 public:
  static constexpr int kClassId = 24;
  static constexpr const char* kTypeName = "query";
  static const VxMembers<VxQuery>& members() {
    static const VxMembers<VxQuery> m = {
        vxMember<&VxQuery::fieldList_>("field_list", 2),
        vxMember<&VxQuery::filterList_>("filter_list", 1),
    };
    return m;
  }

  // No filters, no fields.
  VxQuery() = default;
  // Deep copies of both lists; the pack state stays each record's own.
  VxQuery(const VxQuery& other) = default;
  VxQuery& operator=(const VxQuery& other) = default;
  VxQuery& copyFrom(const VxQuery& other) { return *this = other; }

  VxFilterList& filterList() { return filterList_; }
  const VxFilterList& filterList() const { return filterList_; }
  VxFieldList& fieldList() { return fieldList_; }
  const VxFieldList& fieldList() const { return fieldList_; }

 private:
  VxFilterList filterList_;
  VxFieldList fieldList_;
};

// The pack operations of these records are compiled once, in vx_query.cpp (see vx_record_forms.h).
extern template class VxRecord<VxQuery>;
