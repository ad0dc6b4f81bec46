// The library's own pseudo-random numbers, 0 to 32767, the same on every platform.
// Never seeded, so a process sees the same sequence on every run.
#pragma once

int vxRand();
