// VxJobId: a reference to a job, to one of its subjobs, or to all of them (class id 19,
// "job_id"); VxJobIdList: a list of such references (class id 18, "job_id_list").
//
// Commands, results and log reads name their jobs with these lists; a running job process names
// itself with one. sub_id -1 is the job as a whole, -2 every subjob, 0 and above one subjob. A new
// reference has id -1 and sub_id -1.
//
// The short text users type and logs print is the id in decimal, then ".*" for every subjob or
// "." and the sub id for one subjob: 12, 12.*, 12.3. Any other negative sub id writes like -1.
#pragma once

#include <iosfwd>

#include "vx_record.h"
#include "vx_string.h"
#include "vx_typed_list.h"

class VxLogStream;

class VxJobId : public VxRecord<VxJobId> {
 public:
  static constexpr int kClassId = 19;
  static constexpr const char* kTypeName = "job_id";
  // Sub ids with a meaning of their own.
  static constexpr int kWholeJob = -1;
  static constexpr int kAllSubjobs = -2;

  static const VxMembers<VxJobId>& members() {
    static const VxMembers<VxJobId> m = {
        vxMember<&VxJobId::id_>("id", 1),
        vxMember<&VxJobId::subId_>("sub_id", 2),
    };
    return m;
  }

  VxJobId() = default;
  explicit VxJobId(int id) : id_(id) {}
  VxJobId(int id, int subId) : id_(id), subId_(subId) {}
  // setText of the text.
  explicit VxJobId(const VxString& text) { setText(text); }
  // Copies id and sub_id; the pack state stays each record's own.
  VxJobId(const VxJobId& other) = default;
  VxJobId& operator=(const VxJobId& other) = default;
  VxJobId& copyFrom(const VxJobId& other) { return *this = other; }

  int id() const { return id_; }
  int subId() const { return subId_; }
  void setId(int id) { id_ = id; }
  void setSubId(int subId) { subId_ = subId; }

  // The short text (12, 12.*, 12.3).
  VxString text() const;
  // Reads a short text; it never fails. The bytes before the first "." (all of the text when
  // there is none) give id through VxString::toInt, so an empty or non-numeric start gives 0. The
  // bytes after that "." give sub_id: -1 when there are none, -2 for exactly "*", else their
  // VxString::toInt (0 when not numeric). 12 -> (12, -1), 12.3 -> (12, 3), 12.* -> (12, -2),
  // 12. -> (12, -1), 12.x -> (12, 0). The text is read by its length, never past it.
  void setText(const VxString& text);

  // id % n with the sign of id; 0 when n is 0 (and for -1, where INT_MIN % -1 would overflow and
  // every remainder is 0 anyway).
  int idModulo(int n) const;

 private:
  int id_ = -1;
  int subId_ = kWholeJob;
};

class VxJobIdList : public VxTypedList<VxJobIdList, VxJobId> {
 public:
  static constexpr int kClassId = 18;
  static constexpr const char* kTypeName = "job_id_list";
};

// The short text, to a standard stream or to the library log.
std::ostream& operator<<(std::ostream& os, const VxJobId& id);
VxLogStream& operator<<(VxLogStream& log, const VxJobId& id);

// The pack operations of these records are compiled once, in vx_job_id.cpp (see vx_record_forms.h).
extern template class VxRecord<VxJobId>;
extern template class VxList<VxJobId>;
