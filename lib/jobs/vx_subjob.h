// VxSubjob: one run of a job on a worker host (class id 4, "subjob"). A job keeps its subjobs in a
// VxSubjobList; requests, reports, duties and assignments carry one each, and a running job process
// reports its own state to the local worker as a subjob.
//
// A new subjob has id 0, no job (pid -1), status none, empty texts, an unset address, an empty
// hardware address, counters of 0 and times of 0. data, result, retry, count and seq are carried
// for the farm and never interpreted here.
#pragma once

#include "vx_address.h"
#include "vx_macaddress.h"
#include "vx_record.h"
#include "vx_status.h"
#include "vx_string.h"
#include "vx_time.h"

class VxSubjob : public VxRecord<VxSubjob> {
 public:
  static constexpr int kClassId = 4;
  static constexpr const char* kTypeName = "subjob";
  // Write order of both forms: last_update (tag 6) comes after count (tag 11).
  static const VxMembers<VxSubjob>& members() {
    static const VxMembers<VxSubjob> m = {
        vxMember<&VxSubjob::id_>("id", 1),
        vxMember<&VxSubjob::pid_>("pid", 2),
        vxMember<&VxSubjob::host_>("host", 3),
        vxMember<&VxSubjob::status_>("status", 4),
        vxMember<&VxSubjob::address_>("address", 5),
        vxMember<&VxSubjob::data_>("data", 7),
        vxMember<&VxSubjob::result_>("result", 8),
        vxMember<&VxSubjob::macAddress_>("mac_address", 9),
        vxMember<&VxSubjob::retry_>("retry", 10),
        vxMember<&VxSubjob::count_>("count", 11),
        vxMember<&VxSubjob::lastUpdate_>("last_update", 6),
        vxMember<&VxSubjob::seq_>("seq", 12),
        vxMember<&VxSubjob::timeStart_>("time_start", 13),
        vxMember<&VxSubjob::timeComplete_>("time_complete", 14),
    };
    return m;
  }

  VxSubjob() = default;
  VxSubjob(const VxSubjob& other) = default;
  // Copies all fourteen fields (texts with their secure flags, the address with its unset flag);
  // the pack state stays this record's own.
  VxSubjob& operator=(const VxSubjob& other) = default;
  VxSubjob& copyFrom(const VxSubjob& other) { return *this = other; }

  int id() const { return id_; }
  int pid() const { return pid_; }
  VxAddress address() const { return address_; }
  const VxMacaddress& macAddress() const { return macAddress_; }
  const VxTime& lastUpdate() const { return lastUpdate_; }
  const VxString& host() const { return host_; }
  const VxStatus& status() const { return status_; }
  const VxString& data() const { return data_; }
  const VxString& result() const { return result_; }
  int retry() const { return retry_; }
  int count() const { return count_; }
  int seq() const { return seq_; }
  const VxTime& timeStart() const { return timeStart_; }
  const VxTime& timeComplete() const { return timeComplete_; }

  // Text setters copy the string, or the byte run as VxString::assignBytes takes it (a length of 0
  // or less empties the text, a null pointer leaves it as it was).
  void setId(int id) { id_ = id; }
  void setPid(int pid) { pid_ = pid; }
  void setAddress(const VxAddress& address) { address_ = address; }
  void setMacAddress(const VxMacaddress& macAddress) { macAddress_ = macAddress; }
  void setLastUpdate(const VxTime& time) { lastUpdate_ = time; }
  void setHost(const VxString& host) { host_ = host; }
  void setHost(const char* bytes, int n) { host_.assignBytes(bytes, n); }
  void setStatus(const VxStatus& status) { status_ = status; }
  void setData(const VxString& data) { data_ = data; }
  void setData(const char* bytes, int n) { data_.assignBytes(bytes, n); }
  void setResult(const VxString& result) { result_ = result; }
  void setResult(const char* bytes, int n) { result_.assignBytes(bytes, n); }
  void setRetry(int retry) { retry_ = retry; }
  void setCount(int count) { count_ = count; }
  void setSeq(int seq) { seq_ = seq; }
  void setTimeStart(const VxTime& time) { timeStart_ = time; }
  void setTimeComplete(const VxTime& time) { timeComplete_ = time; }

  // pid % n with the sign of pid; 0 when n is 0.
  int pidModulo(int n) const;

  bool isActive() const { return status_.isActive(); }
  bool isDone() const { return status_.isDone(); }
  bool isAssigned() const { return status_.isAssigned(); }
  bool isNone() const { return status_.isNone(); }
  bool isPending() const { return status_.isPending(); }
  bool isSuspended() const { return status_.isSuspended(); }
  bool isBadlogin() const { return status_.isBadlogin(); }
  bool isWaiting() const { return status_.isWaiting(); }
  bool isRunning() const { return status_.isRunning(); }
  bool isComplete() const { return status_.isComplete(); }
  bool isWarning() const { return status_.isWarning(); }
  bool isBlocked() const { return status_.isBlocked(); }
  bool isFailed() const { return status_.isFailed(); }
  bool isKilled() const { return status_.isKilled(); }

 private:
  int id_ = 0;
  // The owning job's id; -1 until the caller or a read message gives one.
  int pid_ = -1;
  VxAddress address_;
  VxMacaddress macAddress_;
  VxTime lastUpdate_;
  VxString host_;
  VxStatus status_;
  VxString data_;
  VxString result_;
  int retry_ = 0;
  int count_ = 0;
  int seq_ = 0;
  VxTime timeStart_;
  VxTime timeComplete_;
};

// The pack operations of these records are compiled once, in vx_subjob.cpp (see vx_record_forms.h).
extern template class VxRecord<VxSubjob>;
