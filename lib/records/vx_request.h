// VxRequest: a subjob paired with a reservation (class id 93, "request"); VxRequestList: a list of
// them (class id 94, "request_list"), which only messages carry.
//
// Both forms carry reservation (tag 1), then subjob (tag 2). The flag lives in memory only: no form
// writes or reads it, so a record read keeps the flag it had; copies carry it.
#pragma once

#include "vx_record.h"
#include "vx_reservation.h"
#include "vx_subjob.h"
#include "vx_typed_list.h"

class VxRequest : public VxRecord<VxRequest> {
 public:
  static constexpr int kClassId = 93;
  static constexpr const char* kTypeName = "request";
  static const VxMembers<VxRequest>& members() {
    static const VxMembers<VxRequest> m = {
        vxMember<&VxRequest::reservation_>("reservation", 1),
        vxMember<&VxRequest::subjob_>("subjob", 2),
    };
    return m;
  }

  // A new subjob and reservation, flag false.
  VxRequest() = default;
  // Copies reservation, subjob and flag; the pack state stays each record's own.
  VxRequest(const VxRequest& other) = default;
  VxRequest& operator=(const VxRequest& other) = default;
  VxRequest& copyFrom(const VxRequest& other) { return *this = other; }

  VxSubjob& subjob() { return subjob_; }
  const VxSubjob& subjob() const { return subjob_; }
  VxReservation& reservation() { return reservation_; }
  const VxReservation& reservation() const { return reservation_; }
  void setSubjob(const VxSubjob& subjob) { subjob_ = subjob; }
  void setReservation(const VxReservation& reservation) { reservation_ = reservation; }
  bool flag() const { return flag_; }
  void setFlag(bool flag) { flag_ = flag; }

 private:
  VxSubjob subjob_;
  VxReservation reservation_;
  bool flag_ = false;
};

class VxRequestList : public VxTypedList<VxRequestList, VxRequest> {
 public:
  static constexpr int kClassId = 94;
  static constexpr const char* kTypeName = "request_list";
};

// The pack operations of these records are compiled once, in vx_request.cpp (see vx_record_forms.h).
extern template class VxRecord<VxRequest>;
extern template class VxList<VxRequest>;
