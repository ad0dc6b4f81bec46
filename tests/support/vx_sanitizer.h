// Test helper: whether the address sanitizer is built in (kVxAddressSanitizer, VX_ADDRESS_SANITIZER).
// It reserves its shadow memory in the address space and pads every allocation, so a test that
// lowers the address-space limit or bounds the resident memory of a call cannot run under it and
// says so.
#pragma once

#include "vx_address_sanitizer.h"
