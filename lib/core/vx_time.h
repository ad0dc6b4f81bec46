// VxTime: the farm's time, in seconds since the library epoch (2000-01-01 05:00:00 UTC).
//
// A time of 0 means that no time is set. The same type holds durations. setNow corrects the local
// clock by an offset its caller hands in: the farm clock's (currentClockOffset, vx_farm_clock.h).
#pragma once

#include <cstdint>
#include <ctime>
#include <iosfwd>

#include "vx_record.h"

// Unix time of the library epoch.
constexpr int64_t VX_TIME_EPOCH = 946702800;

class VxTime : public VxRecord<VxTime> {
 public:
  static constexpr int kClassId = 33;
  static constexpr const char* kTypeName = "time";
  static const VxMembers<VxTime>& members() {
    static const VxMembers<VxTime> m = {vxMember<&VxTime::value_>("value", 1)};
    return m;
  }

  VxTime() = default;
  VxTime(const VxTime& other) = default;
  explicit VxTime(int seconds) : value_(seconds) {}
  // `value` is a Unix time when `isUnixTime` is set, else seconds since the epoch.
  VxTime(int64_t value, bool isUnixTime);

  VxTime& operator=(const VxTime& other) = default;
  VxTime& assign(const VxTime& other) { return *this = other; }

  int seconds() const { return value_; }
  VxTime& setSeconds(int seconds) {
    value_ = seconds;
    return *this;
  }
  int64_t unixTime() const { return value_ + VX_TIME_EPOCH; }
  VxTime& setUnixTime(int64_t unixTime) {
    value_ = static_cast<int32_t>(unixTime - VX_TIME_EPOCH);
    return *this;
  }
  // The local clock, uncorrected.
  VxTime& setLocalNow();
  // The local clock plus `clockOffset` seconds: the farm's time when that is currentClockOffset()
  // (vx_farm_clock.h).
  VxTime& setNow(int clockOffset);

  // "None" for 0; else e.g. "Mar 5, 2008 9:07:03" in local time; empty when the time has no
  // local date.
  VxString toString() const;
  // Reads the toString text: month word, day, ",", year, then optionally hour ":" minutes ":"
  // seconds, as local time. A text of three tokens or fewer, or whose third token is not ",",
  // leaves the value as it was.
  void parse(const VxString& text);
  // Hour of the day in local time, 0 to 23 (0 when the time has no local date).
  int hour() const;
  // "Sun", "Mon", "Tues", "Wed", "Thurs", "Fri" or "Sat" in local time (empty when the time has no
  // local date).
  VxString weekdayName() const;
  // The value as a duration: "119 s", "2.5 m", "2.0 h" (tenths cut, not rounded).
  VxString durationString() const;

 private:
  int value_ = 0;
};

std::ostream& operator<<(std::ostream& os, const VxTime& time);

// Local time text shared by VxTime::toString and the log stamp: "Mar 5, 2008 9:07:03". Empty when
// the Unix time has no local date.
VxString localTimeText(int64_t unixTime);
// The local calendar fields of a Unix time; false when it has none.
bool localTimeFields(int64_t unixTime, std::tm& fields);

// The local clock, in Unix seconds. A test may replace the source; setLocalClock returns the one
// it replaces, and a null source restores the system clock.
using VxClockSource = int64_t (*)();
int64_t localClock();
VxClockSource setLocalClock(VxClockSource source);

void sleepSeconds(int seconds);
void sleepMilliseconds(int milliseconds);

// The pack operations of these records are compiled once, in vx_time.cpp (see vx_record_forms.h).
extern template class VxRecord<VxTime>;
