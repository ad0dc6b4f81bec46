// VxErr: an error as a number and named values (class id 175, "err").
//
// The number is a key of the message catalogue; `message` gives its text with the "$NAME"
// placeholders filled from the values, and "general error" for a number without a text. A record
// is usually reused: setting a number keeps the values stored before, and values stay until
// replaced or until the record is assigned from another.
//
// Also here: the process-wide last error of the client calls, and the two fatal exits.
#pragma once

#include "vx_catalogue.h"
#include "vx_macro.h"
#include "vx_record.h"

class VxErr : public VxRecord<VxErr> {
 public:
  static constexpr int kClassId = 175;
  static constexpr const char* kTypeName = "err";
  static const VxMembers<VxErr>& members() {
    static const VxMembers<VxErr> m = {
        vxMember<&VxErr::number_>("number", 1),
        vxMember<&VxErr::values_>("values", 2),
    };
    return m;
  }

  VxErr() = default;
  explicit VxErr(int number) : number_(number) {}
  VxErr(const VxErr& other) = default;  // the number and the values
  VxErr& operator=(const VxErr& other) { return assign(other); }
  // Copies the number and the values; the pack state stays this record's own.
  VxErr& assign(const VxErr& other);

  int number() const { return number_; }
  VxErr& setNumber(int number) {
    number_ = number;
    return *this;
  }
  // Stores a copy of `value` under `name`, replacing an earlier value of that name.
  void setValue(const VxString& name, const VxString& value) { values_.setValue(name, value); }
  const VxMacro& values() const { return values_; }
  VxMacro& values() { return values_; }

  // The catalogue text of the number, expanded over the values.
  VxString message() const;

 private:
  int number_ = 0;
  VxMacro values_;
};

// The last error of the client calls: one record for the whole process, number 0 and no values
// until a call fails. No lock guards it.
VxErr& vxLastError();

// Write "Error: " and the number, or "OldError: " and the text, and a line end to standard error,
// then end the process with exit status 1.
[[noreturn]] void errorExit(int number);
[[noreturn]] void oldError(const char* text);
[[noreturn]] void oldError(const VxString& text);

// The pack operations of these records are compiled once, in vx_err.cpp (see vx_record_forms.h).
extern template class VxRecord<VxErr>;
