/*
 * Resolves host names to IPv4 addresses through a function pointer that starts at the getaddrinfo
 * lookup and can be swapped.
 */
#include "vx_host_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace {
VxHostLookup currentLookup = systemHostLookup;
}

bool systemHostLookup(const char* name, uint32_t& address) {
  if (name == nullptr || name[0] == '\0') return false;
  addrinfo hints;
  std::memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;  // one entry per address instead of one per socket type
  addrinfo* answer = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &answer) != 0 || answer == nullptr) return false;
  bool found = false;
  for (const addrinfo* a = answer; a != nullptr; a = a->ai_next) {
    if (a->ai_family != AF_INET || a->ai_addr == nullptr || a->ai_addrlen < sizeof(sockaddr_in)) continue;
    sockaddr_in in;
    // Copied out rather than read through a cast pointer, which avoids alignment and aliasing
    // trouble.
    std::memcpy(&in, a->ai_addr, sizeof in);
    address = ntohl(in.sin_addr.s_addr);
    found = true;
    break;
  }
  // Reached with or without a usable entry, so the list is released on both outcomes.
  freeaddrinfo(answer);
  return found;
}

bool lookupHostIPv4(const char* name, uint32_t& address) { return currentLookup(name, address); }

VxHostLookup setHostLookup(VxHostLookup lookup) {
  const VxHostLookup previous = currentLookup;
  currentLookup = lookup ? lookup : systemHostLookup;
  return previous;
}
