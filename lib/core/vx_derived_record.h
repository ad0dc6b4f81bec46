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

  void packTagged() override {
    Base::packTagged();
    VxTableTagged::write(this->packBuffer(), static_cast<R&>(*this), R::members());
  }
  void unpackTagged() override {
    Base::unpackTagged();
    VxReadCursor* c = this->readCursor();
    if (c == nullptr || c->found) return;
    VxTableTagged::readCurrent(*c, static_cast<R&>(*this), R::members(), VxTagIndex::of<R>());
  }
  void packNamed() override {
    VxPackBuffer& out = this->packBuffer();
    const auto writing = VxPack::writingInto(out);
    Base::packNamed();
    VxTableText::write(out, static_cast<R&>(*this), R::members());
  }
  void unpackNamed() override {
    Base::unpackNamed();
    R& self = static_cast<R&>(*this);
    for (const VxMember<R>& m : R::members()) m.unpackNamed(self, m.name);
  }
};

template <class R, class Base>
struct VxFixedTypeName<VxDerivedRecord<R, Base>> : std::true_type {
  static constexpr const char* kName = R::kTypeName;
};
