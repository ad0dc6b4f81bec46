// VxOption: one named option of a command-line tool (class id 53, "option"), and VxOptionList,
// the owning list of them (class id 54, "option_list").
//
// An option has a kind (a flag or one of three value kinds), a name written without dashes, the
// text given after it on the command line and a flag telling whether it was given. Options live
// only in the tool that parses its command line: none of these members is serialised, so an
// option writes itself as an empty object in both forms and reading one changes nothing.
// The list is the ordinary record list, so a list of n options carries n such objects.
#pragma once

#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_list.h"

// Option kinds; 0 is the kind of a default-constructed option.
enum VxOptionKind {
  VX_OPTION_FLAG = 1,        // no value
  VX_OPTION_STRING = 2,      // takes a text
  VX_OPTION_INT = 3,         // takes an integer
  VX_OPTION_SIGNED_INT = 4,  // takes an integer with an optional leading '+' or '-'
};

class VxOption : public VxRecord<VxOption> {
 public:
  static constexpr int kClassId = 53;
  static constexpr const char* kTypeName = "option";
  // Nothing is written or read: the option's state belongs to one command line.
  static const VxMembers<VxOption>& members() {
    static const VxMembers<VxOption> m = {};
    return m;
  }

  VxOption() = default;
  VxOption(int kind, const VxString& name) : kind_(kind), name_(name) {}
  // Copies take kind, name, value and given flag; the pack state stays each record's own.
  VxOption(const VxOption& other) = default;
  VxOption& operator=(const VxOption& other) = default;

  int kind() const { return kind_; }
  const VxString& name() const { return name_; }
  VxOption& setName(const VxString& name) {
    name_ = name;
    return *this;
  }
  const VxString& value() const { return value_; }
  VxOption& setValue(const VxString& value) {
    value_ = value;
    return *this;
  }
  bool isGiven() const { return given_; }
  VxOption& setGiven(bool given) {
    given_ = given;
    return *this;
  }

  // The length of `text` when it is a non-empty prefix of the name (the whole name included);
  // 0 otherwise.
  int matchLength(const VxString& text) const;

 private:
  int kind_ = 0;
  VxString name_;
  VxString value_;
  bool given_ = false;
};

class VxOptionList : public VxTypedList<VxOptionList, VxOption> {
 public:
  static constexpr int kClassId = 54;
  static constexpr const char* kTypeName = "option_list";
};

// The pack operations of these records are compiled once, in vx_option.cpp (see vx_record_forms.h).
extern template class VxRecord<VxOption>;
extern template class VxList<VxOption>;
