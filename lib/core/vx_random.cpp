/*
 * A linear congruential generator: from state 1, the first call returns 41.
 */
#include "vx_random.h"

#include <cstdint>

namespace {
uint32_t state = 1;
}

int vxRand() {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7fff);
}
