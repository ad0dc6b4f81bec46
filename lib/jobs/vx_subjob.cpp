#include "vx_subjob.h"

int VxSubjob::pidModulo(int n) const {
  // n of -1 is left out as well: INT_MIN % -1 overflows, and every remainder by -1 is 0.
  if (n == 0 || n == -1) return 0;
  return pid_ % n;
}
