// VxTypedList: a named list class. It adds its own class id and type name to the template and
// nothing else:
//
//   class VxFileList : public VxTypedList<VxFileList, VxFile> {
//    public:
//     static constexpr int kClassId = 119;
//     static constexpr const char* kTypeName = "file_list";
//   };
#pragma once

#include "vx_list.h"

template <class Self, class T>
class VxTypedList : public VxList<T> {
 public:
  int classId() const override { return Self::kClassId; }
  VxString typeName() const override { return VxString(Self::kTypeName); }
};

template <class Self, class T>
struct VxFixedTypeName<VxTypedList<Self, T>> : std::true_type {
  static constexpr const char* kName = Self::kTypeName;
};
