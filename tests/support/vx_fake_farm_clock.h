// Test helper: for the life of the object the farm clock (VxTime::setNow) reads a settable Unix
// time with no supervisor offset, and the local time zone is UTC. Everything is put back after.
#pragma once

#include <cstdint>

#include "vx_scoped_env.h"
#include "vx_time.h"

class FakeFarmClock {
 public:
  explicit FakeFarmClock(int64_t unixTime) : tz_("TZ", "UTC") {
    now() = unixTime;
    old_ = setLocalClock(read);
    VxTime here;
    setClockOffsetFrom(here.setLocalNow());  // offset 0, known: no cache file is read
  }
  ~FakeFarmClock() {
    resetClockOffset();
    setLocalClock(old_);
  }
  FakeFarmClock(const FakeFarmClock&) = delete;
  FakeFarmClock& operator=(const FakeFarmClock&) = delete;

  void set(int64_t unixTime) { now() = unixTime; }
  void advance(int64_t seconds) { now() += seconds; }
  int64_t unixTime() const { return now(); }

 private:
  static int64_t& now() {
    static int64_t value = 0;
    return value;
  }
  static int64_t read() { return now(); }

  ScopedEnv tz_;
  VxClockSource old_ = nullptr;
};
