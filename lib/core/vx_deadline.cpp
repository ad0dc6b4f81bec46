/*
 * Rounds a time span up to whole milliseconds, kept within 0 to INT_MAX.
 */
#include "vx_deadline.h"

#include <climits>
#include <cstdint>

int vxMillisecondsUp(std::chrono::nanoseconds span) {
  const int64_t nanoseconds = span.count();
  if (nanoseconds <= 0) return 0;
  constexpr int64_t kPerMillisecond = 1000000;
  // Dividing before adding cannot overflow; 1000001 ns gives 1 + 1 = 2.
  const int64_t milliseconds = nanoseconds / kPerMillisecond + (nanoseconds % kPerMillisecond != 0 ? 1 : 0);
  return milliseconds < INT_MAX ? static_cast<int>(milliseconds) : INT_MAX;
}
