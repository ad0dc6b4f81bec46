// VxStringList: a list of strings (class id 55, "string_list").
#pragma once

#include "vx_typed_list.h"

class VxStringList : public VxTypedList<VxStringList, VxString> {
 public:
  static constexpr int kClassId = 55;
  static constexpr const char* kTypeName = "string_list";

  // The items in order with `separator` between each two; empty for an empty list.
  VxString join(const VxString& separator) const;
  // Sorts the items in place (quicksort, the moving item compared first, the pivot second).
  void sortWith(int (*compare)(const VxString* a, const VxString* b));
  // Empty strings first, then byte order.
  void sort() { sortWith(compareStrings); }
  static int compareStrings(const VxString* a, const VxString* b);

 private:
  void quicksort(int low, int high, int (*compare)(const VxString*, const VxString*));
};

// The pack operations of these records are compiled once, in vx_string_list.cpp (see vx_record_forms.h).
extern template class VxList<VxString>;
