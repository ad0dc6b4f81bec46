// VxWorkId: a reference to one work item of a job, by job id and work name (class id 59,
// "work_id"); VxWorkIdList: a list of such references (class id 60, "work_id_list").
//
// Commands, results and log reads name the work items they concern with these lists. work_id is
// the item's own id when known. A new reference has id -1, an empty name and work_id -1.
//
// The short text users type and logs print is the id in decimal, then ":" and the name when the
// name is not empty: 12, 12:frame_0001. Names may hold ":" themselves (7:a:b is id 7, name a:b).
#pragma once

#include <iosfwd>

#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_list.h"

class VxLogStream;

class VxWorkId : public VxRecord<VxWorkId> {
 public:
  static constexpr int kClassId = 59;
  static constexpr const char* kTypeName = "work_id";

  static const VxMembers<VxWorkId>& members() {
    static const VxMembers<VxWorkId> m = {
        vxMember<&VxWorkId::id_>("id", 1),
        vxMember<&VxWorkId::name_>("name", 2),
        vxMember<&VxWorkId::workId_>("work_id", 3),
    };
    return m;
  }

  VxWorkId() = default;
  explicit VxWorkId(int id) : id_(id) {}
  VxWorkId(int id, const VxString& name) : id_(id), name_(name) {}
  // setText of the text on a new reference: work_id -1, the name what follows the first ":".
  explicit VxWorkId(const VxString& text) { setText(text); }
  // Copies id, name and work_id; the pack state stays each record's own.
  VxWorkId(const VxWorkId& other) = default;
  VxWorkId& operator=(const VxWorkId& other) = default;
  VxWorkId& copyFrom(const VxWorkId& other) { return *this = other; }

  int id() const { return id_; }
  const VxString& name() const { return name_; }
  int workId() const { return workId_; }
  void setId(int id) { id_ = id; }
  void setName(const VxString& name) { name_ = name; }
  void setWorkId(int workId) { workId_ = workId; }

  // The short text (12, 12:frame_0001).
  VxString text() const;
  // Reads a short text; it never fails. The bytes before the first ":" (all of the text when
  // there is none) give id through VxString::toInt (0 when not numeric); every byte after that
  // ":", further ":" included, becomes the name (empty without a ":"). work_id is left as it is.
  // The text is read by its length, never past it.
  void setText(const VxString& text);

 private:
  int id_ = -1;
  VxString name_;
  int workId_ = -1;
};

class VxWorkIdList : public VxTypedList<VxWorkIdList, VxWorkId> {
 public:
  static constexpr int kClassId = 60;
  static constexpr const char* kTypeName = "work_id_list";
};

// The short text, to a standard stream or to the library log.
std::ostream& operator<<(std::ostream& os, const VxWorkId& id);
VxLogStream& operator<<(VxLogStream& log, const VxWorkId& id);

// The pack operations of these records are compiled once, in vx_work_id.cpp (see vx_record_forms.h).
extern template class VxRecord<VxWorkId>;
extern template class VxList<VxWorkId>;
