#include "vx_remainder.h"

#include <gtest/gtest.h>

#include <climits>

namespace vx_remainder_test {

namespace {

// The remainder takes the sign of the value, as the bare operator's does; the two divisors
// that fault the bare operator, 0 and -1, give 0, whatever the value.
TEST(VxRemainder, Table) {
  const struct {
    int value, n, remainder;
  } cases[] = {
      {1234, 10, 4},
      {-1234, 10, -4},
      {1234, -10, 4},
      {-1234, -10, -4},
      {17, 5, 2},
      {-17, 5, -2},
      {17, -5, 2},
      {-1, 3, -1},
      {0, 3, 0},
      {6, 3, 0},
      {4, 4, 0},
      {INT_MAX, 7, 1},
      {INT_MIN, 7, -2},
      {5, INT_MIN, 5},
      {INT_MAX, INT_MIN, INT_MAX},
      {INT_MIN, INT_MIN, 0},
      {INT_MIN, INT_MAX, -1},
      // A divisor of 0: no division at all.
      {7, 0, 0},
      {1234, 0, 0},
      {INT_MIN, 0, 0},
      // A divisor of -1: INT_MIN % -1 overflows; every remainder by -1 is 0.
      {7, -1, 0},
      {INT_MAX, -1, 0},
      {INT_MIN, -1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vxRemainder(c.value, c.n), c.remainder) << c.value << " % " << c.n;
  }
}

}  // namespace

}  // namespace vx_remainder_test
