#include "vx_deadline.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace vx_deadline_test {

namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Any part of a millisecond counts as a whole one: a system wait told the result never ends before
// the span is over. No time, or less, is none.
TEST(VxMillisecondsUp, Table) {
  const struct {
    const char* label;
    nanoseconds span;
    int up;
  } cases[] = {
      {"no time", nanoseconds(0), 0},
      {"a nanosecond past", nanoseconds(-1), 0},
      {"5 ms past", milliseconds(-5), 0},
      {"a nanosecond", nanoseconds(1), 1},
      {"just under 1 ms", nanoseconds(999999), 1},
      {"1 ms", milliseconds(1), 1},
      {"a nanosecond over 1 ms", milliseconds(1) + nanoseconds(1), 2},
      {"299.48 ms", nanoseconds(299480000), 300},
      {"299.83 ms", nanoseconds(299830000), 300},
      {"300 ms", milliseconds(300), 300},
      {"the largest int of ms", milliseconds(INT_MAX), INT_MAX},
      {"a nanosecond over that", milliseconds(INT_MAX) + nanoseconds(1), INT_MAX},
      {"a hundred years", hours(24 * 365 * 100), INT_MAX},
      {"the largest span", nanoseconds(INT64_MAX), INT_MAX},
      {"the smallest span", nanoseconds(INT64_MIN), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(vxMillisecondsUp(c.span), c.up) << c.label;
}

TEST(VxDeadline, PassedAtOnceForNoTimeOrLess) {
  for (int ms : {0, -1, -30000, INT_MIN}) {
    const VxDeadline deadline(ms);
    EXPECT_TRUE(deadline.passed()) << ms;
    EXPECT_EQ(deadline.millisecondsLeft(), 0) << ms;
  }
  const VxDeadline started(VxDeadline::Clock::now() - milliseconds(7), milliseconds(7));
  EXPECT_TRUE(started.passed());
  EXPECT_EQ(started.millisecondsLeft(), 0);
}

TEST(VxDeadline, CountsFromItsStart) {
  const auto start = VxDeadline::Clock::now();
  const VxDeadline deadline(start, hours(1));
  EXPECT_EQ(deadline.at(), start + hours(1));
  EXPECT_FALSE(deadline.passed());
  // The time left is at most the hour, and less only by what this test has taken (never 10 s).
  const int left = deadline.millisecondsLeft();
  EXPECT_LE(left, 3600000);
  EXPECT_GT(left, 3590000);
  const VxDeadline fromNow(3600000);
  EXPECT_GE(fromNow.at(), deadline.at());
  EXPECT_FALSE(fromNow.passed());
}

}  // namespace

}  // namespace vx_deadline_test
