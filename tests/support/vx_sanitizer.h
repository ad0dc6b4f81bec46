// Test helper: whether the address sanitizer is built in. It reserves its shadow memory in the
// address space and pads every allocation, so a test that lowers the address-space limit or
// bounds the resident memory of a call cannot run under it and says so.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VX_TEST_ADDRESS_SANITIZER 1
#endif

#ifdef VX_TEST_ADDRESS_SANITIZER
constexpr bool kVxAddressSanitizer = true;
#else
constexpr bool kVxAddressSanitizer = false;
#endif
