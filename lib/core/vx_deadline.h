// VxDeadline: the end of a bounded wait, as a point on the monotonic clock (std::chrono::steady_clock,
// which no change of the wall clock moves and which never runs back).
//
// A wait of N milliseconds takes its deadline once, when it starts, and lasts until the deadline has
// passed: each system wait it makes is told the time left rounded up to whole milliseconds
// (millisecondsLeft), and a system wait that comes back with nothing while the deadline has not
// passed (a signal, a clock coarser than ours) is made again for what is left. So a time-out of N ms
// never ends less than N ms after its start by this clock; it ends up to a millisecond later, and as
// late again as the system wakes the thread. Times cut to whole milliseconds would not do: a start
// read as 1000 ms at 1000.9 ms ends the wait 0.9 ms early.
#pragma once

#include <chrono>

// A span as whole milliseconds rounded up, as a system wait that counts milliseconds takes it: 0 for
// a span of no time or less, at most INT_MAX.
int vxMillisecondsUp(std::chrono::nanoseconds span);

class VxDeadline {
 public:
  using Clock = std::chrono::steady_clock;

  // `milliseconds` from now; 0 or less: passed at once.
  explicit VxDeadline(int milliseconds) : VxDeadline(Clock::now(), std::chrono::milliseconds(milliseconds)) {}
  // `after` past `start`.
  VxDeadline(Clock::time_point start, std::chrono::nanoseconds after)
      : at_(start + std::chrono::duration_cast<Clock::duration>(after)) {}

  Clock::time_point at() const { return at_; }
  bool passed() const { return Clock::now() >= at_; }
  // The time left, rounded up to whole milliseconds; 0 once the deadline has passed, and only then.
  int millisecondsLeft() const { return vxMillisecondsUp(at_ - Clock::now()); }

 private:
  Clock::time_point at_;
};
