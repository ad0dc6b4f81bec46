// VxStatusTally: eleven counters of items per status (class id 32, "status_tally").
//
// Each status code counts under one counter; a code without a counter of its own (none, saved,
// paused and every code outside the status table) counts as unknown. Both forms write the counters
// as int members with tags from 0, in the order running, blocked, complete, pending, suspended,
// failed, killed, waiting, unknown, warning, badlogin; the blank-separated text of toString uses
// the same order.
//
// Counter arithmetic wraps around at the 32-bit limits instead of overflowing.
#pragma once

#include "vx_record.h"
#include "vx_string.h"

class VxStatusTally : public VxRecord<VxStatusTally> {
 public:
  static constexpr int kClassId = 32;
  static constexpr const char* kTypeName = "status_tally";
  static const VxMembers<VxStatusTally>& members() {
    static const VxMembers<VxStatusTally> m = {
        vxMember<&VxStatusTally::running_>("running", 0),     vxMember<&VxStatusTally::blocked_>("blocked", 1),
        vxMember<&VxStatusTally::complete_>("complete", 2),   vxMember<&VxStatusTally::pending_>("pending", 3),
        vxMember<&VxStatusTally::suspended_>("suspended", 4), vxMember<&VxStatusTally::failed_>("failed", 5),
        vxMember<&VxStatusTally::killed_>("killed", 6),       vxMember<&VxStatusTally::waiting_>("waiting", 7),
        vxMember<&VxStatusTally::unknown_>("unknown", 8),     vxMember<&VxStatusTally::warning_>("warning", 9),
        vxMember<&VxStatusTally::badlogin_>("badlogin", 10),
    };
    return m;
  }

  VxStatusTally() = default;
  VxStatusTally(const VxStatusTally& other) = default;
  // Copies the eleven counters; the pack state stays this record's own.
  VxStatusTally& operator=(const VxStatusTally& other) = default;
  VxStatusTally& copyFrom(const VxStatusTally& other) { return *this = other; }
  // Every counter 0.
  void clear();

  int complete() const { return complete_; }
  int failed() const { return failed_; }
  int killed() const { return killed_; }
  int blocked() const { return blocked_; }
  int waiting() const { return waiting_; }
  int suspended() const { return suspended_; }
  int pending() const { return pending_; }
  int running() const { return running_; }
  int unknown() const { return unknown_; }
  int warning() const { return warning_; }
  int badlogin() const { return badlogin_; }
  void setComplete(int n) { complete_ = n; }
  void setFailed(int n) { failed_ = n; }
  void setKilled(int n) { killed_ = n; }
  void setBlocked(int n) { blocked_ = n; }
  void setWaiting(int n) { waiting_ = n; }
  void setSuspended(int n) { suspended_ = n; }
  void setPending(int n) { pending_ = n; }
  void setRunning(int n) { running_ = n; }
  void setUnknown(int n) { unknown_ = n; }
  void setWarning(int n) { warning_ = n; }
  void setBadlogin(int n) { badlogin_ = n; }

  // Adds the other tally counter by counter.
  void add(const VxStatusTally& other);
  // Adds n (negative to take away) to the counter of the status code.
  void addCount(int code, int n);
  // The counter of the status code.
  int countOf(int code) const;

  // complete + failed + killed + warning.
  int doneCount() const;
  // blocked + waiting + suspended + pending + running (badlogin is not among them).
  int activeCount() const;
  // waiting + suspended + running.
  int assignedCount() const;
  // All eleven counters.
  int total() const;

  // The eleven counters in decimal, one blank between two: running 2 and complete 5 give
  // "2 0 5 0 0 0 0 0 0 0 0".
  VxString toString() const;
  // Reads the toString text into all eleven counters. The first number starts at the first
  // character; blanks (spaces only) come before each later one. A number is a run of decimal digits,
  // with a minus sign before it at the start of the text or after a blank; a run beyond the int
  // range saturates. A missing number is 0, and any other character ends the reading: every later
  // counter is 0. "3 4" gives running 3 and blocked 4, "3 x 4" running 3 only.
  void fromString(const VxString& text);

 private:
  static constexpr int kCounters = 11;
  // The counters by tag: the order of both forms and of the text.
  static int VxStatusTally::*const kTagOrder[kCounters];

  // Where a status code counts.
  static int VxStatusTally::*counterOf(int code);

  int complete_ = 0;
  int failed_ = 0;
  int killed_ = 0;
  int blocked_ = 0;
  int waiting_ = 0;
  int suspended_ = 0;
  int pending_ = 0;
  int running_ = 0;
  int unknown_ = 0;
  int warning_ = 0;
  int badlogin_ = 0;
};

// The pack operations of these records are compiled once, in vx_status_tally.cpp (see vx_record_forms.h).
extern template class VxRecord<VxStatusTally>;
