// VxField: one value of a filter, or one field of a query or a modify command (class id 22,
// "field"); VxFieldList: a list of them (class id 23, "field_list").
//
// A name and an operator character taken from the front of a text ("~", "=", ">", "<", "%" or
// "*"; 0 for none). The record carries the sign and never interprets it. A new field has an empty
// name and sign 0, so a field written without a sign ever set writes 0.
//
// Both forms carry name (tag 1) and sign (tag 2, a char), in that order.
#pragma once

#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_list.h"

class VxField : public VxRecord<VxField> {
 public:
  static constexpr int kClassId = 22;
  static constexpr const char* kTypeName = "field";
  // The characters that setText takes from the front of a text as the sign.
  static constexpr const char* kSigns = "~=><%*";
  static const VxMembers<VxField>& members() {
    static const VxMembers<VxField> m = {
        vxMember<&VxField::name_>("name", 1),
        vxMember<&VxField::sign_>("sign", 2),
    };
    return m;
  }

  // Empty name, sign 0.
  VxField() = default;
  // Sign 0, then setText of the text.
  explicit VxField(const VxString& text) { setText(text); }
  // Copies name and sign; the pack state stays each record's own.
  VxField(const VxField& other) = default;
  VxField& operator=(const VxField& other) = default;
  VxField& copyFrom(const VxField& other) { return *this = other; }

  const VxString& name() const { return name_; }
  char sign() const { return sign_; }
  void setSign(char sign) { sign_ = sign; }

  // A text that starts with one of kSigns: that character becomes the sign and the rest the name
  // ("~render" -> sign '~', name "render"; "==x" -> '=', "=x"). Any other text, the empty one
  // included, becomes the name whole and the sign stays as it was.
  void setText(const VxString& text);

 private:
  VxString name_;
  char sign_ = 0;
};

class VxFieldList : public VxTypedList<VxFieldList, VxField> {
 public:
  static constexpr int kClassId = 23;
  static constexpr const char* kTypeName = "field_list";
};

// The pack operations of these records are compiled once, in vx_field.cpp (see vx_record_forms.h).
extern template class VxRecord<VxField>;
extern template class VxList<VxField>;
