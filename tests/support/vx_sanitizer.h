// Test helper: whether the address sanitizer is built in (kVxAddressSanitizer, VX_ADDRESS_SANITIZER).
// It reserves its shadow memory in the address space and pads every allocation, so a test that
// lowers the address-space limit for what allocates from the heap, or bounds the resident memory
// of a call, cannot run under it and says so (a limit on one call that only maps can:
// ScopedAddressRoom, vx_address_limit.h).
#pragma once

#include "vx_address_sanitizer.h"
