// vxRemainder: value % n without the two faults of the bare operator: a divisor of 0 gives 0,
// and so does -1 (INT_MIN % -1 overflows; every remainder by -1 is 0).
#pragma once

inline int vxRemainder(int value, int n) { return (n == 0 || n == -1) ? 0 : value % n; }
