// VxError: an error text as a record (class id 52, "error"); a supervisor sends one as the
// content of an error reply. Member "value", tag 1, string.
#pragma once

#include "vx_record.h"

class VxError : public VxRecord<VxError> {
 public:
  static constexpr int kClassId = 52;
  static constexpr const char* kTypeName = "error";
  static const VxMembers<VxError>& members() {
    static const VxMembers<VxError> m = {vxMember<&VxError::value_>("value", 1)};
    return m;
  }

  VxError() = default;
  VxError(const VxError& other) = default;
  explicit VxError(const VxString& value);
  VxError& operator=(const VxError& other) { return assign(other); }
  // Copies the text; the pack state stays this record's own.
  VxError& assign(const VxError& other);

  const VxString& value() const { return value_; }
  void setValue(const VxString& value);

 private:
  VxString value_;
};

// The pack operations of these records are compiled once, in vx_error.cpp (see vx_record_forms.h).
extern template class VxRecord<VxError>;
