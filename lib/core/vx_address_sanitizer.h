// Whether AddressSanitizer is built in (clang says so through __has_feature, gcc through
// __SANITIZE_ADDRESS__): VX_ADDRESS_SANITIZER is defined then, for code that includes the
// sanitizer's own headers, and kVxAddressSanitizer tells the same to code that branches on it.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VX_ADDRESS_SANITIZER)
#define VX_ADDRESS_SANITIZER 1
#endif

#ifdef VX_ADDRESS_SANITIZER
constexpr bool kVxAddressSanitizer = true;
#else
constexpr bool kVxAddressSanitizer = false;
#endif
