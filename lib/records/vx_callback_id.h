// VxCallbackId: a reference to a callback (class id 197, "callback_id"): the callback's id and a
// call id, each -1 for none; VxCallbackIdList: a list of them (class id 198, "callback_id_list"),
// carried by results and commands.
//
// The text of a reference is the decimal id, then "^*" for call id -2, or "^" and the decimal call
// id for a call id of 0 or more: 12, 12^*, 12^4. Any other call id writes nothing after the id.
//
// Both forms carry id (tag 1) and callid (tag 2), in that order.
#pragma once

#include <iosfwd>

#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_list.h"

class VxLogStream;

class VxCallbackId : public VxRecord<VxCallbackId> {
 public:
  static constexpr int kClassId = 197;
  static constexpr const char* kTypeName = "callback_id";
  static constexpr int kNone = -1;
  // The call id written "*" in the text.
  static constexpr int kAllCalls = -2;
  static const VxMembers<VxCallbackId>& members() {
    static const VxMembers<VxCallbackId> m = {
        vxMember<&VxCallbackId::id_>("id", 1),
        vxMember<&VxCallbackId::callid_>("callid", 2),
    };
    return m;
  }

  // Id -1, call id -1.
  VxCallbackId() = default;
  explicit VxCallbackId(int id) : id_(id) {}
  VxCallbackId(int id, int callid) : id_(id), callid_(callid) {}
  // setText of the text.
  explicit VxCallbackId(const VxString& text) { setText(text); }
  // Copies id and call id; the pack state stays each record's own.
  VxCallbackId(const VxCallbackId& other) = default;
  VxCallbackId& operator=(const VxCallbackId& other) = default;
  VxCallbackId& copyFrom(const VxCallbackId& other) { return *this = other; }

  int id() const { return id_; }
  int callid() const { return callid_; }
  void setId(int id) { id_ = id; }
  void setCallid(int callid) { callid_ = callid; }

  // The reference's text (12, 12^*, 12^4).
  VxString text() const;
  // Reads a reference's text; it never fails. The bytes before the first "^" (all of them when
  // there is none) give the id through VxString::toInt, so a text that is not a number gives 0.
  // The bytes after it give the call id: -1 when there are none, -2 for exactly "*", else their
  // VxString::toInt. 12 -> (12, -1), 12^ -> (12, -1), 12^* -> (12, -2), 12^4 -> (12, 4).
  void setText(const VxString& text);

 private:
  int id_ = kNone;
  int callid_ = kNone;
};

class VxCallbackIdList : public VxTypedList<VxCallbackIdList, VxCallbackId> {
 public:
  static constexpr int kClassId = 198;
  static constexpr const char* kTypeName = "callback_id_list";
};

// The reference's text, to a standard stream or to the library log.
std::ostream& operator<<(std::ostream& os, const VxCallbackId& id);
VxLogStream& operator<<(VxLogStream& log, const VxCallbackId& id);

// The pack operations of these records are compiled once, in vx_callback_id.cpp (see vx_record_forms.h).
extern template class VxRecord<VxCallbackId>;
extern template class VxList<VxCallbackId>;
