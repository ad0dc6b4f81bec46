// VxDerivedRecord<R, Base>: a record that extends another record with members of its own.
//
// R is one record: its own members follow Base's in the same element run (tagged form) and in the
// same object (text form). R lists only the members it adds, in write order, as a VxRecord does;
// Base keeps its own table:
//
//   class VxBumpCommand : public VxDerivedRecord<VxBumpCommand, VxCommand> {
//    public:
//     static constexpr int kClassId = 69;
//     static constexpr const char* kTypeName = "bump_command";
//     static const VxMembers<VxBumpCommand>& members() { ... diff, direction ... }
//   };
//
// Readers offer each element to Base first and, when Base took nothing, to R's members of that
// tag in table order, so a tag that Base uses with one element type may be reused by R with
// another.
#pragma once

#include <string>

#include "vx_record.h"

template <class R, class Base>
class VxDerivedRecord : public Base {
 public:
  int classId() const override { return R::kClassId; }
  // Sized exactly, so a short name stays inside the string: the text form asks once per object.
  VxString typeName() const override {
    VxString name;
    name.assignExact(R::kTypeName, static_cast<int>(std::char_traits<char>::length(R::kTypeName)));
    return name;
  }

  // Bodies in vx_record_forms.h.
  void packTagged() override;
  void unpackTagged() override;
  void packNamed() override;
  void unpackNamed() override;
};

template <class R, class Base>
struct VxFixedTypeName<VxDerivedRecord<R, Base>> : std::true_type {
  static constexpr const char* kName = R::kTypeName;
};
