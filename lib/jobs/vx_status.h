// VxStatus: the state of a job, a subjob or a work item as one integer code (class id 2, "status").
//
// Every code with the bit VX_STATUS_ACTIVE is active, every other one is done; running, waiting and
// suspended are also assigned. Any code may be set at any time: a code outside the table below is
// kept and written unchanged, prints as "none" and matches "none".
//
// Member "value", tag 1, int: the code.
#pragma once

#include <iosfwd>

#include "vx_record.h"
#include "vx_string.h"

class VxLogStream;

constexpr int VX_STATUS_ACTIVE = 0x100;

constexpr int VX_STATUS_NONE = 0x0;
constexpr int VX_STATUS_SAVED = 0x5;
constexpr int VX_STATUS_COMPLETE = 0x10;
constexpr int VX_STATUS_WARNING = 0x15;
constexpr int VX_STATUS_FAILED = 0x20;
constexpr int VX_STATUS_KILLED = 0x30;
constexpr int VX_STATUS_BLOCKED = 0x110;
constexpr int VX_STATUS_PAUSED = 0x125;
constexpr int VX_STATUS_SUSPENDED = 0x130;
constexpr int VX_STATUS_PENDING = 0x140;
constexpr int VX_STATUS_WAITING = 0x143;
constexpr int VX_STATUS_BADLOGIN = 0x145;
constexpr int VX_STATUS_RUNNING = 0x150;

class VxStatus : public VxRecord<VxStatus> {
 public:
  static constexpr int kClassId = 2;
  static constexpr const char* kTypeName = "status";
  static const VxMembers<VxStatus>& members() {
    static const VxMembers<VxStatus> m = {vxMember<&VxStatus::code_>("value", 1)};
    return m;
  }

  VxStatus() = default;
  explicit VxStatus(int code) : code_(code) {}
  // fromString of the word.
  explicit VxStatus(const VxString& word) { fromString(word); }
  VxStatus(const VxStatus& other) = default;

  // Copies the code; the pack state stays this record's own.
  VxStatus& operator=(const VxStatus& other) = default;
  VxStatus& copyFrom(const VxStatus& other) { return *this = other; }
  // fromString of the word.
  VxStatus& operator=(const VxString& word) {
    fromString(word);
    return *this;
  }
  // A bare 0 would otherwise read as a null word; set codes with setCode.
  VxStatus& operator=(int) = delete;

  int code() const { return code_; }
  void setCode(int code) { code_ = code; }

  // Sets the code of the word: one of the thirteen words of the table, compared exactly (same
  // length, same bytes, same case); any other text sets VX_STATUS_NONE.
  void fromString(const VxString& word);
  // The code's word; "none" for a code outside the table.
  VxString toString() const;
  // True when the word is the status's own word, or "done", "active" or "assigned" and the status is
  // that.
  bool matches(const VxString& word) const;

  bool isActive() const { return (code_ & VX_STATUS_ACTIVE) != 0; }
  bool isDone() const { return !isActive(); }
  bool isAssigned() const {
    return code_ == VX_STATUS_RUNNING || code_ == VX_STATUS_WAITING || code_ == VX_STATUS_SUSPENDED;
  }
  bool isNone() const { return code_ == VX_STATUS_NONE; }
  bool isSaved() const { return code_ == VX_STATUS_SAVED; }
  bool isComplete() const { return code_ == VX_STATUS_COMPLETE; }
  bool isWarning() const { return code_ == VX_STATUS_WARNING; }
  bool isFailed() const { return code_ == VX_STATUS_FAILED; }
  bool isKilled() const { return code_ == VX_STATUS_KILLED; }
  bool isBlocked() const { return code_ == VX_STATUS_BLOCKED; }
  bool isPaused() const { return code_ == VX_STATUS_PAUSED; }
  bool isSuspended() const { return code_ == VX_STATUS_SUSPENDED; }
  bool isPending() const { return code_ == VX_STATUS_PENDING; }
  bool isWaiting() const { return code_ == VX_STATUS_WAITING; }
  bool isBadlogin() const { return code_ == VX_STATUS_BADLOGIN; }
  bool isRunning() const { return code_ == VX_STATUS_RUNNING; }

 private:
  int code_ = VX_STATUS_NONE;
};

// The status's word, to a standard stream or to the library log.
std::ostream& operator<<(std::ostream& os, const VxStatus& status);
VxLogStream& operator<<(VxLogStream& log, const VxStatus& status);

// The pack operations of these records are compiled once, in vx_status.cpp (see vx_record_forms.h).
extern template class VxRecord<VxStatus>;
