// What the supervisor discovery needs of the platform: where its broadcast goes, how long each of
// its rounds waits for an answer, and the private file in which the last supervisor found is kept.
//
// Destination. A datagram to "everyone" goes to the limited broadcast 255.255.255.255; tests point
// it at 127.255.255.255 so that nothing leaves the machine. This is the socket layer's broadcast
// destination (broadcastAddress in vx_socket.h), so the connection and the discovery always agree.
//
// Waits. A discovery round waits 5000 ms for an answer, a listing round 50 ms. Tests shorten them so
// that the round limits can be run through quickly.
//
// The cache file sits in a temporary directory that every user may write. It is therefore read only
// when it is a regular file (not a symbolic link), owned by the effective user and writable by no
// one else, and written as a new file of mode 0600 that is then renamed over the old name, so a
// planted link or file is replaced, never followed.
#pragma once

#include <cstdint>

#include "vx_string.h"

// The broadcast destination (host-order IPv4), and its replacement; the setter returns the one it
// replaced. Not meant to be changed while other threads send.
uint32_t discoveryDestination();
uint32_t setDiscoveryDestination(uint32_t address);

// Milliseconds a round of the discovery, and of the listing, waits for an answer.
struct VxDiscoveryWaits {
  int discover = 5000;
  int list = 50;
};
VxDiscoveryWaits discoveryWaits();
// Replaces the waits and returns the ones it replaced.
VxDiscoveryWaits setDiscoveryWaits(const VxDiscoveryWaits& waits);

// Reads the whole file into `text` and its modification time (seconds since 1970) into `modTime`
// when the file is trustworthy as described above. False, with both unchanged, when it is missing,
// is not such a file, or cannot be read.
bool readPrivateFile(const VxString& path, VxString& text, int64_t& modTime);
// Writes the text as a new file of mode 0600 beside `path` and renames it to `path`. False, with
// nothing left behind, when that fails.
bool writePrivateFile(const VxString& path, const VxString& text);
