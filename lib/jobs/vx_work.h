// VxWork: one work item of a job's agenda (class id 14, "work"), the unit of work the farm hands to
// a subjob and on which the running job reports. The plug-in makes one per frame segment, named by
// the segment's range text ("1-10").
//
// A new item has no ids (pid, id and sub_id -1), status none, empty texts, an unset address, an
// empty hardware address and times of 0. data, result, dependency, retry, count and percent are
// carried for the farm and never interpreted here.
#pragma once

#include "vx_address.h"
#include "vx_macaddress.h"
#include "vx_record.h"
#include "vx_status.h"
#include "vx_string.h"
#include "vx_time.h"

class VxWork : public VxRecord<VxWork> {
 public:
  static constexpr int kClassId = 14;
  static constexpr const char* kTypeName = "work";
  // Write order of both forms (tag order, which is not the declaration order).
  static const VxMembers<VxWork>& members() {
    static const VxMembers<VxWork> m = {
        vxMember<&VxWork::name_>("name", 1),
        vxMember<&VxWork::subId_>("sub_id", 2),
        vxMember<&VxWork::host_>("host", 3),
        vxMember<&VxWork::status_>("status", 4),
        vxMember<&VxWork::address_>("address", 5),
        vxMember<&VxWork::pid_>("pid", 6),
        vxMember<&VxWork::data_>("data", 7),
        vxMember<&VxWork::id_>("id", 8),
        vxMember<&VxWork::result_>("result", 9),
        vxMember<&VxWork::retry_>("retry", 10),
        vxMember<&VxWork::count_>("count", 11),
        vxMember<&VxWork::dependency_>("dependency", 12),
        vxMember<&VxWork::percent_>("percent", 13),
        vxMember<&VxWork::lastUpdate_>("last_update", 14),
        vxMember<&VxWork::seq_>("seq", 15),
        vxMember<&VxWork::timeStart_>("time_start", 16),
        vxMember<&VxWork::timeComplete_>("time_complete", 17),
        vxMember<&VxWork::macAddress_>("mac_address", 18),
    };
    return m;
  }

  VxWork() = default;
  VxWork(const VxWork& other) = default;
  // Copies all eighteen fields (texts with their secure flags, the address with its unset flag);
  // the pack state stays this record's own.
  VxWork& operator=(const VxWork& other) = default;
  VxWork& copyFrom(const VxWork& other) { return *this = other; }

  const VxString& name() const { return name_; }
  const VxStatus& status() const { return status_; }
  int subId() const { return subId_; }
  const VxString& host() const { return host_; }
  const VxString& data() const { return data_; }
  const VxString& result() const { return result_; }
  const VxString& dependency() const { return dependency_; }
  VxAddress address() const { return address_; }
  VxMacaddress macAddress() const { return macAddress_; }
  int pid() const { return pid_; }
  int id() const { return id_; }
  int retry() const { return retry_; }
  int seq() const { return seq_; }
  int count() const { return count_; }
  int percent() const { return percent_; }
  const VxTime& lastUpdate() const { return lastUpdate_; }
  const VxTime& timeStart() const { return timeStart_; }
  const VxTime& timeComplete() const { return timeComplete_; }

  // Text setters copy the string, or the byte run (a length of 0 or less empties the text).
  void setName(const VxString& name) { name_ = name; }
  void setName(const char* bytes, int n) { name_.assignBytesOrClear(bytes, n); }
  void setHost(const VxString& host) { host_ = host; }
  void setHost(const char* bytes, int n) { host_.assignBytesOrClear(bytes, n); }
  void setData(const VxString& data) { data_ = data; }
  void setData(const char* bytes, int n) { data_.assignBytesOrClear(bytes, n); }
  void setResult(const VxString& result) { result_ = result; }
  void setResult(const char* bytes, int n) { result_.assignBytesOrClear(bytes, n); }
  void setDependency(const VxString& dependency) { dependency_ = dependency; }
  void setDependency(const char* bytes, int n) { dependency_.assignBytesOrClear(bytes, n); }
  void setStatus(const VxStatus& status) { status_ = status; }
  void setSubId(int subId) { subId_ = subId; }
  void setAddress(const VxAddress& address) { address_ = address; }
  void setMacAddress(const VxMacaddress& macAddress) { macAddress_ = macAddress; }
  void setPid(int pid) { pid_ = pid; }
  void setId(int id) { id_ = id; }
  void setRetry(int retry) { retry_ = retry; }
  void setSeq(int seq) { seq_ = seq; }
  void setCount(int count) { count_ = count; }
  void setPercent(int percent) { percent_ = percent; }
  void setLastUpdate(const VxTime& time) { lastUpdate_ = time; }
  void setTimeStart(const VxTime& time) { timeStart_ = time; }
  void setTimeComplete(const VxTime& time) { timeComplete_ = time; }

  // The identity text: pid ":" name, as 1234:1-10 (-1:1-10 for a new item).
  VxString idString() const;
  // pid % n with the sign of pid; 0 when n is 0.
  int pidModulo(int n) const;

  bool isActive() const { return status_.isActive(); }
  bool isDone() const { return status_.isDone(); }
  bool isAssigned() const { return status_.isAssigned(); }
  bool isKilled() const { return status_.isKilled(); }
  bool isRunning() const { return status_.isRunning(); }
  bool isFailed() const { return status_.isFailed(); }
  bool isSuspended() const { return status_.isSuspended(); }
  bool isComplete() const { return status_.isComplete(); }
  bool isWarning() const { return status_.isWarning(); }
  bool isPending() const { return status_.isPending(); }
  bool isBlocked() const { return status_.isBlocked(); }
  bool isWaiting() const { return status_.isWaiting(); }
  bool hasNoStatus() const { return status_.isNone(); }

 private:
  // Declared for the least padding: the ints first (the first one fills VxPack's last 4 bytes),
  // then the records of 16 bytes, the strings, the rest. The write order lives in members().
  int subId_ = -1;
  int pid_ = -1;
  int id_ = -1;
  int retry_ = 0;
  int seq_ = 0;
  int count_ = 0;
  int percent_ = 0;
  VxStatus status_;
  VxTime lastUpdate_;
  VxTime timeStart_;
  VxTime timeComplete_;
  VxString name_;
  VxString host_;
  VxString data_;
  VxString result_;
  VxString dependency_;
  VxAddress address_;
  VxMacaddress macAddress_;
};

// The pack operations of these records are compiled once, in vx_work.cpp (see vx_record_forms.h).
extern template class VxRecord<VxWork>;
