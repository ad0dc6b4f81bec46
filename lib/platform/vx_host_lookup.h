// The system's host-name lookup, IPv4 only.
#pragma once

#include <cstdint>

// Looks up a host name (NUL-terminated) and stores the first IPv4 address of the answer in host
// byte order, first dotted group most significant. False, with `address` untouched, when the name
// does not resolve. Runs the lookup set by setHostLookup.
bool lookupHostIPv4(const char* name, uint32_t& address);

// getaddrinfo with AF_INET: the lookup in use unless a test replaced it.
bool systemHostLookup(const char* name, uint32_t& address);

// Replaces the lookup (null restores systemHostLookup) and returns the one it replaced. For tests
// that steer or watch the lookup; not meant to be changed while lookups run on other threads.
using VxHostLookup = bool (*)(const char* name, uint32_t& address);
VxHostLookup setHostLookup(VxHostLookup lookup);
