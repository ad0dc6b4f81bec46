#include "vx_discovery.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "vx_files.h"
#include "vx_socket.h"

namespace {

VxDiscoveryWaits currentWaits;

}  // namespace

uint32_t discoveryDestination() { return broadcastAddress(); }

uint32_t setDiscoveryDestination(uint32_t address) { return setBroadcastAddress(address); }

VxDiscoveryWaits discoveryWaits() { return currentWaits; }

VxDiscoveryWaits setDiscoveryWaits(const VxDiscoveryWaits& waits) {
  const VxDiscoveryWaits old = currentWaits;
  currentWaits = waits;
  return old;
}

bool readPrivateFile(const VxString& path, VxString& text, int64_t& modTime) {
  if (path.length() == 0 || std::strlen(path.value()) != static_cast<size_t>(path.length()))
    return false;  // empty, or a NUL inside: no such file
  // O_NONBLOCK: a planted FIFO must not hang the open; it is refused by the test below.
  const int fd = ::open(path.value(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  const bool trusted = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                       (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  VxString content;
  bool ok = trusted;
  char chunk[512];
  while (ok) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    content.appendBytes(chunk, static_cast<int>(n));
  }
  ::close(fd);
  if (!ok) return false;
  text = content;
  modTime = static_cast<int64_t>(st.st_mtime);
  return true;
}

bool writePrivateFile(const VxString& path, const VxString& text) {
  if (path.length() == 0 || std::strlen(path.value()) != static_cast<size_t>(path.length())) return false;
  std::vector<char> name(path.value(), path.value() + path.length());
  const char suffix[] = ".XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);  // with its NUL
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);        // a new file of mode 0600
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAllBytes(fd, text.value(), text.length());
  if (::close(fd) != 0) ok = false;
  // rename replaces whatever the name held, a symbolic link included, without following it.
  if (ok && ::rename(name.data(), path.value()) == 0) return true;
  ::unlink(name.data());
  return false;
}
