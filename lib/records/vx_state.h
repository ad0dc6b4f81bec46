// VxState: the state of a host or a supervisor (class id 8, "state"): none, active, panic or down.
//
// Any value may be set and is written unchanged; one outside the four below prints as "none". The
// activity monitors share the class id and type name, so a state is never rebuilt by class id: it
// is only read as a member of a record that holds one.
//
// Member "value", tag 1, int32.
#pragma once

#include <iosfwd>

#include "vx_record.h"
#include "vx_string.h"

constexpr int VX_STATE_NONE = 0;
constexpr int VX_STATE_ACTIVE = 1;
constexpr int VX_STATE_PANIC = 2;
constexpr int VX_STATE_DOWN = 0x101;

class VxState : public VxRecord<VxState> {
 public:
  static constexpr int kClassId = 8;
  static constexpr const char* kTypeName = "state";
  static const VxMembers<VxState>& members() {
    static const VxMembers<VxState> m = {vxMember<&VxState::value_>("value", 1)};
    return m;
  }

  // VX_STATE_NONE.
  VxState() = default;
  explicit VxState(int value) : value_(value) {}
  // setText of the word.
  explicit VxState(const VxString& word) { setText(word); }
  // Copies the value; the pack state stays each record's own.
  VxState(const VxState& other) = default;
  VxState& operator=(const VxState& other) = default;
  VxState& copyFrom(const VxState& other) { return *this = other; }
  // setText of the word.
  VxState& operator=(const VxString& word) {
    setText(word);
    return *this;
  }
  // A bare 0 would otherwise read as a null word; set values with setValue.
  VxState& operator=(int) = delete;

  int value() const { return value_; }
  void setValue(int value) { value_ = value; }
  // True for VX_STATE_ACTIVE only.
  bool isActive() const { return value_ == VX_STATE_ACTIVE; }

  // "down", "active" or "panic", compared exactly (case matters), set their value; any other text
  // sets VX_STATE_NONE.
  void setText(const VxString& word);
  // The value's word: "active", "panic", "down", or "none" for any other value.
  VxString text() const;

 private:
  int value_ = VX_STATE_NONE;
};

// The state's word, to a standard stream.
std::ostream& operator<<(std::ostream& os, const VxState& state);

// The pack operations of these records are compiled once, in vx_state.cpp (see vx_record_forms.h).
extern template class VxRecord<VxState>;
